// Standard Gaussian deviates by the polar method, and correlated displacements through the
// Cholesky factor of their covariance matrix.
#include <cmath>
#include <cstddef>

#include "dynamics/blas.hpp"
#include "dynamics/dynamics.hpp"
#include "rigidbody/internal.hpp"
#include "rigidbody/lapack.hpp"
#include "runtime/fio.hpp"
#include "sampling/ranuni.hpp"

namespace vardolin {

void gau11(const std::int32_t& ISEED, const std::int32_t& N, float* X) {
    const std::int32_t two = 2;
    float u[2];
    for (std::int32_t k = 1; k <= N; k += 2) {
        float a;
        float b;
        float s;
        do {
            ranuni(ISEED, two, u);
            a = 2.0f * u[0] - 1.0f;
            b = 2.0f * u[1] - 1.0f;
            s = a * a + b * b;
            // A pair at the centre of the square (s = 0) has no direction; it is drawn again,
            // like a pair outside the unit circle.
        } while (s >= 1.0f || s == 0.0f);
        const float f = std::sqrt(-2.0f * std::log(s) / s);
        X[k - 1] = b * f;
        X[k] = a * f;
    }
}

namespace {

[[noreturn]] void factorisation_failed(int INFO) {
    fio::write_list(fio::SCREEN, "Fail in Cholesky decomposition. INFO=", INFO);
    stop_run();
}

}  // namespace

void vecvaco_lapack(const std::int32_t& ISEED, float* COV, const std::int32_t& /*NDIM*/,
                    const std::int32_t& N, const std::int32_t& IMAT, float* X) {
    if (IMAT == 1) {
        int INFO = 0;
        rigid::cholesky_packed(COV, N, INFO);
        if (INFO != 0) factorisation_failed(INFO);
    }
    gau11(ISEED, N, X);
    if (N < 1) return;
    const int n = N;
    const int inc = 1;
    stpmv_("U", "T", "N", &n, COV, X, &inc, 1, 1, 1);
}

void cholesky_full(float* U, int n) {
    if (n < 1) return;
    int INFO = 0;
    spotrf_("U", &n, U, &n, &INFO, 1);
    if (INFO != 0) factorisation_failed(INFO);
}

void correlated_deviates(const std::int32_t& ISEED, const float* U, int n, int k, float* Z, int ldz) {
    for (int c = 0; c < k; ++c) gau11(ISEED, n, Z + static_cast<std::size_t>(c) * ldz);
    if (n < 1 || k < 1) return;
    const float one = 1.0f;
    strmm_("L", "U", "T", "N", &n, &k, &one, U, &n, Z, &ldz, 1, 1, 1, 1);
}

}  // namespace vardolin
