#include "rigidbody/threads.hpp"

#include <sched.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "records/rigidbody_records.hpp"

#ifndef VARDOLIN_OPENBLAS_THREADS
#define VARDOLIN_OPENBLAS_THREADS 1
#endif

#if VARDOLIN_OPENBLAS_THREADS
// OpenBLAS's own thread controls (the Debian header is not on every include path).
// blas_thread_shutdown_ stops the library's worker threads; the next threaded call starts them
// again (they are started with the caller's floating-point state).
extern "C" {
void openblas_set_num_threads(int num_threads);
int openblas_get_num_threads(void);
int blas_thread_shutdown_(void);
}
#endif

namespace vardolin::rigid {

namespace {

#if VARDOLIN_OPENBLAS_THREADS
int library_get_threads() { return openblas_get_num_threads(); }
void library_set_threads(int n) { openblas_set_num_threads(n); }
void library_stop_workers() { blas_thread_shutdown_(); }
#else
// Another BLAS library: the program does not steer its threads and takes one core itself.
int library_get_threads() { return 1; }
void library_set_threads(int) {}
void library_stop_workers() {}
#endif

// The thread count the library started with, read before the program first changes it.
int library_threads() {
    static const int n = library_get_threads();
    return n > 0 ? n : 1;
}

// Budget forced on this thread (0: none).
thread_local int forced_budget = 0;

}  // namespace

int thread_budget() {
    if (forced_budget > 0) return forced_budget;
    if (hydropar.NTHREADS > 0) return hydropar.NTHREADS;
    return library_threads();
}

SingleThreaded::SingleThreaded() : saved_(forced_budget) { forced_budget = 1; }
SingleThreaded::~SingleThreaded() { forced_budget = saved_; }

void quiet_blas() {
    library_threads();
    // Setting a count starts the library's workers again when they are stopped: only when
    // needed.
    if (library_get_threads() != 1) library_set_threads(1);
    library_stop_workers();
}

void set_blas_threads(int n) { library_set_threads(n); }

int blas_threads() { return library_get_threads(); }

bool blas_thread_controls() { return VARDOLIN_OPENBLAS_THREADS != 0; }

void keep_blas_threads(int n) {
    library_threads();
    if (library_get_threads() != n) set_blas_threads(n);
}

BlasThreads::BlasThreads(int n) : threaded_(n > 1) {
    if (threaded_) set_blas_threads(n);
}
BlasThreads::~BlasThreads() {
    if (threaded_) quiet_blas();
}

void spin_pause() {
#if defined(__SSE__)
    _mm_pause();
#endif
    sched_yield();
}

unsigned fp_state() {
#if defined(__SSE__)
    return _mm_getcsr();
#else
    return 0;
#endif
}

void set_fp_state(unsigned state) {
#if defined(__SSE__)
    _mm_setcsr(state);
#else
    (void)state;
#endif
}

namespace {

// The team behind team_run. Each thread has a ticket and a state of its own: a call that gives
// it a share publishes the task, marks the share posted and advances the ticket; the thread
// takes the share (posted to running) when it wakes, runs it and marks itself idle. A share
// that its thread has not taken by the time the caller has run its own, the caller takes back
// and runs itself: a thread that wakes late (tens of microseconds on a busy machine) then holds
// nobody up. Threads a call does not use are not disturbed.
class Team {
  public:
    ~Team() {
        stop_.store(true);
        for (auto& m : members_) {
            m->ticket.fetch_add(1);
            m->ticket.notify_one();
        }
        for (auto& m : members_) m->thread.join();
    }

    // False when another call holds the team.
    bool run(int n, void (*call)(void*, int), void* task) {
        std::unique_lock<std::mutex> lock(busy_, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        while (static_cast<int>(members_.size()) < n - 1) {
            members_.push_back(std::make_unique<Member>());
            Member& m = *members_.back();
            const int index = static_cast<int>(members_.size());
            m.thread = std::thread([this, &m, index] { work(m, index); });
        }
        call_ = call;
        task_ = task;
        fp_ = fp_state();
        for (int t = 1; t < n; ++t) {
            Member& m = member(t);
            m.state.store(POSTED);
            m.ticket.fetch_add(1);
            if (m.sleeping.load()) m.ticket.notify_one();
        }
        call(task, 0);
        for (int t = 1; t < n; ++t) {
            int posted = POSTED;
            if (member(t).state.compare_exchange_strong(posted, IDLE)) call(task, t);
        }
        for (int t = 1; t < n; ++t) {
            Member& m = member(t);
            spin_until([&m] { return m.state.load(std::memory_order_acquire) == IDLE; });
        }
        return true;
    }

  private:
    enum { IDLE, POSTED, RUNNING };
    struct Member {
        std::thread thread;
        alignas(64) std::atomic<std::uint64_t> ticket{0};
        std::atomic<int> state{IDLE};
        std::atomic<bool> sleeping{false};
    };
    Member& member(int t) { return *members_[static_cast<std::size_t>(t - 1)]; }

    void work(Member& m, int index) {
        std::uint64_t seen = 0;
        for (;;) {
            // A short spin first: the calls of a refresh follow one another within microseconds.
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(SPIN_US);
            while (m.ticket.load() == seen && std::chrono::steady_clock::now() < until) {
#if defined(__SSE__)
                _mm_pause();
#endif
            }
            while (m.ticket.load() == seen) {
                m.sleeping.store(true);
                m.ticket.wait(seen);
                m.sleeping.store(false);
            }
            seen = m.ticket.load();
            if (stop_.load()) return;
            int posted = POSTED;
            if (!m.state.compare_exchange_strong(posted, RUNNING, std::memory_order_acquire)) continue;  // taken back
            set_fp_state(fp_);
            call_(task_, index);
            m.state.store(IDLE, std::memory_order_release);
        }
    }

    static constexpr int SPIN_US = 20;
    std::mutex busy_;
    std::vector<std::unique_ptr<Member>> members_;
    std::atomic<bool> stop_{false};
    void (*call_)(void*, int) = nullptr;
    void* task_ = nullptr;
    unsigned fp_ = 0;
};

}  // namespace

void team_run_erased(int n, void (*call)(void*, int), void* task) {
    static Team team;
    if (!team.run(n, call, task)) fork_join(n, [&](int t) { call(task, t); });
}

WorkArray::~WorkArray() { std::free(p_); }

float* WorkArray::get(std::size_t n) {
    if (n <= cap_) return p_;
    constexpr std::size_t HUGE_PAGE = 2u << 20;
    const std::size_t bytes = (n * sizeof(float) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
    std::free(p_);
    p_ = static_cast<float*>(std::aligned_alloc(HUGE_PAGE, bytes));
    if (p_ == nullptr) {
        cap_ = 0;
        throw std::bad_alloc();
    }
#if defined(MADV_HUGEPAGE)
    madvise(p_, bytes, MADV_HUGEPAGE);  // a request: without huge pages nothing changes
#endif
    cap_ = bytes / sizeof(float);
    return p_;
}

}  // namespace vardolin::rigid
