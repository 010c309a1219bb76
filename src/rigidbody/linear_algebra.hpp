// The dense linear algebra of the hydrodynamics that other parts of the program use: symmetric
// matrices in packed and full storage, one into the other, their Cholesky factor and their
// inverse, through LAPACK in full storage. Packed storage holds the upper triangle column by
// column (packed_offset, packed_size in rigidbody.hpp).
#pragma once

namespace vardolin::rigid {

// Inverts in place the symmetric positive-definite matrix of order n whose upper triangle
// (full storage, leading dimension n) A holds: SPOTRF + SPOTRI, INFO2 written only after a
// successful factorisation. The strict lower triangle is neither read nor written. BLAS takes
// blas_threads_for_order(n, thread_budget()) threads for the call.
void invert_full(float* A, int n, int& INFO1, int& INFO2);

// The same SPOTRF + SPOTRI on the BLAS thread count already set, for a caller that sets the
// count and stops the library's workers itself.
void factor_and_invert(float* A, int n, int& INFO1, int& INFO2);

// A packed upper matrix B of order n and the upper triangle of its full-storage form A (leading
// dimension n), one into the other: column q, rows 1..q, is contiguous in both layouts. The
// strict lower triangle of A is neither read nor written.
void unpack_upper(const float* B, int n, float* A);
void pack_upper(const float* A, int n, float* B);

// invsto_d, returning also the inverse in full storage: its upper triangle, column by column
// with leading dimension N3, valid until the next call. The strict lower triangle holds
// whatever the work matrix held before; the caller may overwrite it.
float* invert_packed(float* B, int N3, int& INFO1, int& INFO2);

// The upper Cholesky factor U (B = U^T U) of the packed upper matrix B of order n, in place,
// through the full-storage routine on an unpacked copy. INFO as the LAPACK routine returns it.
void cholesky_packed(float* B, int n, int& INFO);

// Copies the upper triangle of the n x n matrix A (leading dimension n) into its lower one.
void fill_lower(float* A, int n);

}  // namespace vardolin::rigid
