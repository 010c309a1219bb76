// Inversion of the packed supermatrix (mobilities into frictions) and of the small dense
// matrices of the friction, diffusion and viscosity steps.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "rigidbody/internal.hpp"
#include "rigidbody/lapack.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/threads.hpp"
#include "runtime/farray.hpp"

namespace vardolin {

void rigid::factor_and_invert(float* A, int n, int& INFO1, int& INFO2) {
    const char UPLO = 'U';
    const int lda = std::max(1, n);
    spotrf_(&UPLO, &n, A, &lda, &INFO1, 1);
    if (INFO1 == 0) spotri_(&UPLO, &n, A, &lda, &INFO2, 1);
    if (INFO1 != 0 || INFO2 != 0) ++invinfo.NFAILED;
}

void rigid::invert_full(float* A, int n, int& INFO1, int& INFO2) {
    const BlasThreads threads(blas_threads_for_order(n, thread_budget()));
    factor_and_invert(A, n, INFO1, INFO2);
}

namespace {

// The full-storage copy of a packed upper matrix of order n, allocated once per thread at the
// largest order met and reused.
float* unpacked_copy(const float* B, int n) {
    thread_local std::vector<float> full;
    const std::size_t nn = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    if (full.size() < nn) full.resize(nn);
    rigid::unpack_upper(B, n, full.data());
    return full.data();
}

}  // namespace

void rigid::unpack_upper(const float* B, int n, float* A) {
    for (int q = 1; q <= n; ++q)
        std::memcpy(A + static_cast<std::size_t>(q - 1) * n, B + packed_offset(1, q),
                    static_cast<std::size_t>(q) * sizeof(float));
}

void rigid::pack_upper(const float* A, int n, float* B) {
    for (int q = 1; q <= n; ++q)
        std::memcpy(B + packed_offset(1, q), A + static_cast<std::size_t>(q - 1) * n,
                    static_cast<std::size_t>(q) * sizeof(float));
}

// The matrix keeps its packed upper layout for every caller; the work itself runs through the
// blocked full-storage Cholesky routines on an unpacked copy, which the library serves much
// faster than its packed routines, and the result is packed back.
float* rigid::invert_packed(float* B, int N3, int& INFO1, int& INFO2) {
    float* A = unpacked_copy(B, N3);
    invert_full(A, N3, INFO1, INFO2);
    pack_upper(A, N3, B);
    return A;
}

void rigid::cholesky_packed(float* B, int n, int& INFO) {
    const char UPLO = 'U';
    const int lda = std::max(1, n);
    float* A = unpacked_copy(B, n);
    {
        const BlasThreads threads(blas_threads_for_order(n, thread_budget()));
        spotrf_(&UPLO, &n, A, &lda, &INFO, 1);
    }
    pack_upper(A, n, B);
}

void invsto_d(float* B, int /*NBDIM*/, int N3, int& INFO1, int& INFO2) { rigid::invert_packed(B, N3, INFO1, INFO2); }

void spin_d(float* Ap, int NA, int N, int& KDET) {
    thread_local FArray<int, 100> IPIVOT;
    thread_local FArray2<int, 100, 2> INDEX;
    auto A = [Ap, NA](int i, int j) -> float& {
        return Ap[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * NA];
    };

    for (int j = 1; j <= N; ++j) IPIVOT(j) = 0;
    for (int i = 1; i <= N; ++i) {
        float AMAX = 0.0f;
        int IROW = 0, ICOLUM = 0;
        for (int j = 1; j <= N; ++j) {
            if (IPIVOT(j) >= 1) continue;
            for (int k = 1; k <= N; ++k) {
                if (IPIVOT(k) >= 1) continue;
                if (std::fabs(A(j, k)) > AMAX) {
                    IROW = j;
                    ICOLUM = k;
                    AMAX = std::fabs(A(j, k));
                }
            }
        }
        if (AMAX == 0.0f) {
            KDET = 1;
            return;
        }
        IPIVOT(ICOLUM) += 1;
        if (IROW != ICOLUM)
            for (int l = 1; l <= N; ++l) std::swap(A(IROW, l), A(ICOLUM, l));
        INDEX(i, 1) = IROW;
        INDEX(i, 2) = ICOLUM;
        const float PIVOT = A(ICOLUM, ICOLUM);
        A(ICOLUM, ICOLUM) = 1.0f;
        for (int l = 1; l <= N; ++l) A(ICOLUM, l) /= PIVOT;
        for (int l = 1; l <= N; ++l) {
            if (l == ICOLUM) continue;
            const float T = A(l, ICOLUM);
            A(l, ICOLUM) = 0.0f;
            for (int m = 1; m <= N; ++m) A(l, m) -= A(ICOLUM, m) * T;
        }
    }
    for (int l = N; l >= 1; --l)
        if (INDEX(l, 1) != INDEX(l, 2))
            for (int k = 1; k <= N; ++k) std::swap(A(k, INDEX(l, 1)), A(k, INDEX(l, 2)));
    KDET = 0;
}

}  // namespace vardolin
