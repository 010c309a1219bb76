// The BLAS and LAPACK routines of the Brownian step beyond those of the rigid-body methods
// (rigidbody/lapack.hpp), declared with the Fortran calling convention (every argument by
// address, a hidden length per character argument).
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
// C := alpha op(A)^T op(A) + beta C ("T": A^T A with A k x n), the triangle uplo of C.
void ssyrk_(const char* uplo, const char* trans, const int* n, const int* k, const float* alpha, const float* a,
            const int* lda, const float* beta, float* c, const int* ldc, std::size_t uplo_len, std::size_t trans_len);
// B := alpha op(A)^-1 B (side "L"), A triangular in full storage, double precision.
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m, const int* n,
            const double* alpha, const double* a, const int* lda, double* b, const int* ldb, std::size_t side_len,
            std::size_t uplo_len, std::size_t transa_len, std::size_t diag_len);
// The Cholesky factor of a symmetric positive definite matrix in full storage, double precision.
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, std::size_t uplo_len);
}
