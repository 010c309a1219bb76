// The single-precision BLAS products of the Brownian step, declared with the Fortran calling
// convention (every argument by address, a hidden length per character argument).
#pragma once

#include <cstddef>

extern "C" {
// x := op(A) x, A triangular in packed storage.
void stpmv_(const char* uplo, const char* trans, const char* diag, const int* n, const float* ap, float* x,
            const int* incx, std::size_t uplo_len, std::size_t trans_len, std::size_t diag_len);
// y := alpha A x + beta y, A symmetric in packed storage.
void sspmv_(const char* uplo, const int* n, const float* alpha, const float* ap, const float* x, const int* incx,
            const float* beta, float* y, const int* incy, std::size_t uplo_len);
// y := alpha A x + beta y, A symmetric in full storage (the triangle uplo is read).
void ssymv_(const char* uplo, const int* n, const float* alpha, const float* a, const int* lda, const float* x,
            const int* incx, const float* beta, float* y, const int* incy, std::size_t uplo_len);
// x := op(A) x, A triangular in full storage.
void strmv_(const char* uplo, const char* trans, const char* diag, const int* n, const float* a, const int* lda,
            float* x, const int* incx, std::size_t uplo_len, std::size_t trans_len, std::size_t diag_len);
// B := alpha op(A) B (side "L"), A triangular in full storage.
void strmm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m, const int* n,
            const float* alpha, const float* a, const int* lda, float* b, const int* ldb, std::size_t side_len,
            std::size_t uplo_len, std::size_t transa_len, std::size_t diag_len);
}
