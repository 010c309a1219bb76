#include "rigidbody/threads.hpp"

#include <sched.h>
#include <sys/mman.h>

#include <cstdlib>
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
