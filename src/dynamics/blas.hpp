// The single-precision BLAS products of the Brownian step, declared with the Fortran calling
// convention (every argument by address, a hidden length per character argument).
#pragma once

#include <cstddef>

extern "C" {
// x := op(A) x, A triangular in packed storage.
void stpmv_(const char* uplo, const char* trans, const char* diag, const int* n, const float* ap,
            float* x, const int* incx, std::size_t uplo_len, std::size_t trans_len,
            std::size_t diag_len);
// y := alpha A x + beta y, A symmetric in packed storage.
void sspmv_(const char* uplo, const int* n, const float* alpha, const float* ap, const float* x,
            const int* incx, const float* beta, float* y, const int* incy, std::size_t uplo_len);
}

// OpenBLAS thread control, when the library provides it (weak: absent from other BLAS).
extern "C" {
void openblas_set_num_threads(int) __attribute__((weak));
int openblas_get_num_threads() __attribute__((weak));
}

namespace vardolin {

// Runs the BLAS and LAPACK calls of one block on a single thread when the order is small: for
// matrices of a few hundred rows the threads cost more than they save, and on a loaded machine
// they spin in the scheduler (seen as a slowdown by a factor of 50 and more). Restores the
// library's thread count on leaving.
class SmallOrderBlasThreads {
public:
    explicit SmallOrderBlasThreads(int order) {
        if (order < 1200 && openblas_set_num_threads && openblas_get_num_threads) {
            saved_ = openblas_get_num_threads();
            if (saved_ > 1) openblas_set_num_threads(1);
        }
    }
    ~SmallOrderBlasThreads() {
        if (saved_ > 1) openblas_set_num_threads(saved_);
    }
    SmallOrderBlasThreads(const SmallOrderBlasThreads&) = delete;
    SmallOrderBlasThreads& operator=(const SmallOrderBlasThreads&) = delete;

private:
    int saved_ = 0;
};

}  // namespace vardolin
