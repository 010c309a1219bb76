#include "rigidbody/threads.hpp"

#include <sched.h>
#include <sys/mman.h>

#include <cstdlib>
#include <new>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "records/rigidbody_records.hpp"

// OpenBLAS's own thread controls (the Debian header is not on every include path).
// blas_thread_shutdown_ stops the library's worker threads; the next threaded call starts them
// again (they are started with the caller's floating-point state).
extern "C" {
void openblas_set_num_threads(int num_threads);
int openblas_get_num_threads(void);
int blas_thread_shutdown_(void);
}

namespace vardolin::rigid {

namespace {

// The thread count the library started with, read before the program first changes it.
int library_threads() {
    static const int n = openblas_get_num_threads();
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

int blas_threads_for_order(int order, int budget) {
    const int n = order < 400 ? 1 : budget;
    return n < 1 ? 1 : n;
}

void quiet_blas() {
    library_threads();
    // Setting a count starts the library's workers again when they are stopped: only when
    // needed.
    if (openblas_get_num_threads() != 1) openblas_set_num_threads(1);
    blas_thread_shutdown_();
}

void set_blas_threads(int n) { openblas_set_num_threads(n); }

void keep_blas_threads(int n) {
    library_threads();
    if (openblas_get_num_threads() != n) set_blas_threads(n);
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
