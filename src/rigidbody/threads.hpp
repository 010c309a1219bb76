// Threads of the rigid-body hydrodynamics: how many cores a conformation's work may take, the
// thread count of the BLAS library, and short-lived helper threads for work that is not an
// ordered sum.
//
// OpenBLAS keeps a pool of worker threads that spin for a while after every threaded call (and
// after the library starts). The program therefore runs BLAS on one thread and with its workers
// stopped, except for the duration of an inversion large enough to gain from more threads (and,
// below 600 beads, of the fill of the lower triangle that follows it, on cores of their own);
// nothing spins while the program does anything else.
#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace vardolin::rigid {

// Cores the hydrodynamics of one conformation may use: hydropar.NTHREADS when set, otherwise
// the count the BLAS library started with (OPENBLAS_NUM_THREADS, or every core; 1 with a BLAS
// library other than OpenBLAS). A thread that
// works on one conformation among several concurrent ones gets 1.
int thread_budget();

// For the life of the object, thread_budget() on this thread is 1.
class SingleThreaded {
  public:
    SingleThreaded();
    ~SingleThreaded();
    SingleThreaded(const SingleThreaded&) = delete;
    SingleThreaded& operator=(const SingleThreaded&) = delete;

  private:
    int saved_;
};

// BLAS threads for a Cholesky factorisation and inversion of the given order: one below a
// threshold order, the whole budget from it on. Defined with the plan of the direct method
// (direct_plan.cpp), where the threshold is named.
int blas_threads_for_order(int order, int budget);

// BLAS on n threads from now on (the library's workers are started as needed); the caller
// stops them with quiet_blas() when the threaded work is done.
void set_blas_threads(int n);

// The BLAS library's current thread count (1 with a library other than OpenBLAS, whose
// threads the program does not steer), and whether the program steers them.
int blas_threads();
bool blas_thread_controls();

// BLAS on one thread and its worker threads stopped. Called at the start of a run (the
// library's workers spin from its start) and after every threaded inversion.
void quiet_blas();

// BLAS on n threads from now on, keeping the library's workers: a count above the number of
// workers started starts the missing ones (once), a lower count leaves the others idle (they
// spin for a while and then sleep inside the library until a threaded call wakes them). For a
// run of threaded calls, such as the refreshes of a Brownian-dynamics run, which would start
// every worker anew at each call after quiet_blas().
void keep_blas_threads(int n);

// For the life of the object BLAS runs on n threads (n > 1 only on a thread that owns the
// library, i.e. outside concurrent conformations); then quiet_blas().
class BlasThreads {
  public:
    explicit BlasThreads(int n);
    ~BlasThreads();
    BlasThreads(const BlasThreads&) = delete;
    BlasThreads& operator=(const BlasThreads&) = delete;

  private:
    bool threaded_;
};

// The floating-point control state of the calling thread (flush-to-zero, denormals-are-zero),
// to be set on a helper thread so that it rounds as its creator does.
unsigned fp_state();
void set_fp_state(unsigned state);

// Runs task(0) .. task(n-1), task(0) on the calling thread and the others on helper threads
// created for the call, and returns when all are done. Every helper takes the caller's
// floating-point state. Tasks must not throw.
template <class Task>
void fork_join(int n, Task&& task) {
    if (n <= 1) {
        task(0);
        return;
    }
    const unsigned fp = fp_state();
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(n - 1));
    for (int t = 1; t < n; ++t)
        helpers.emplace_back([&task, fp, t] {
            set_fp_state(fp);
            task(t);
        });
    task(0);
    for (std::thread& h : helpers) h.join();
}

// A team of helper threads kept for the life of the program, for work split among cores many
// times a second (the refreshes of a Brownian-dynamics run), where creating threads at each call
// (fork_join) would cost as much as the work. team_run(n, task) runs task(0) .. task(n-1) once
// each, task(0) on the calling thread and the others on the team's threads (started as needed,
// with the caller's floating-point state at every call), and returns when all are done. A
// task that its thread has not begun when task(0) returns, the calling thread runs itself (so
// task(0) must not wait for another task). Between calls the team's threads spin for a few
// microseconds and then sleep. A call made while another thread's call is running takes
// fork_join. Tasks must not throw.
void team_run_erased(int n, void (*call)(void*, int), void* task);
template <class Task>
void team_run(int n, Task&& task) {
    if (n <= 1) {
        task(0);
        return;
    }
    using T = std::remove_reference_t<Task>;
    team_run_erased(
        n, [](void* p, int t) { (*static_cast<T*>(p))(t); }, const_cast<void*>(static_cast<const void*>(&task)));
}

// Waits until ready() holds, spinning, for waits of microseconds to a few milliseconds on
// another thread's work, which a thread put to sleep would outlast in waking up. Between polls
// the core is offered to any other thread that may run on it, so that a spinning thread that
// shares a core with one of the library's workers does not hold that worker off for whole time
// slices.
void spin_pause();
template <class Ready>
void spin_until(Ready&& ready) {
    while (!ready()) spin_pause();
}

// One helper thread for part of a call: it runs task() at once, with the caller's
// floating-point state; the destructor waits (spin_until) until the task has returned. The
// thread is detached: it ends on its own once the task has returned, and its last access to
// the caller's objects is the flag that says so (joining it would put the caller to sleep
// until the thread has ended). Tasks must not throw; a task that
// waits on the caller must be released before the helper goes out of scope.
class Helper {
  public:
    template <class Task>
    explicit Helper(Task& task) : fp_(fp_state()) {
        std::thread([this, &task] {
            set_fp_state(fp_);
            task();
            done_.store(true, std::memory_order_release);
        }).detach();
    }
    ~Helper() {
        spin_until([this] { return done_.load(std::memory_order_acquire); });
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

  private:
    unsigned fp_;
    std::atomic<bool> done_{false};
};

// A float work array kept from call to call and grown as needed, on huge pages where the system
// grants them on request: the sweeps over a large matrix read across its columns, and with
// 4 KB pages nearly every such read would miss the address-translation cache.
class WorkArray {
  public:
    WorkArray() = default;
    ~WorkArray();
    WorkArray(const WorkArray&) = delete;
    WorkArray& operator=(const WorkArray&) = delete;
    // At least n floats; the contents are unspecified after a growth.
    float* get(std::size_t n);
    float* data() const { return p_; }

  private:
    float* p_ = nullptr;
    std::size_t cap_ = 0;
};

}  // namespace vardolin::rigid
