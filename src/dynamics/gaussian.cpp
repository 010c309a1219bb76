// Standard Gaussian deviates by the polar method, and correlated displacements through the
// Cholesky factor of their covariance matrix.
#include <cmath>

#include "dynamics/blas.hpp"
#include "dynamics/dynamics.hpp"
#include "rigidbody/linear_algebra.hpp"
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

void vecvaco_lapack(const std::int32_t& ISEED, float* COV, const std::int32_t& /*NDIM*/,
                    const std::int32_t& N, const std::int32_t& IMAT, float* X) {
    if (IMAT == 1) {
        int INFO = 0;
        rigid::cholesky_packed(COV, N, INFO);
        if (INFO != 0) {
            fio::write_list(fio::SCREEN, "Fail in Cholesky decomposition. INFO=", INFO);
            stop_run();
        }
    }
    gau11(ISEED, N, X);
    if (N < 1) return;
    const int n = N;
    const int inc = 1;
    stpmv_("U", "T", "N", &n, COV, X, &inc, 1, 1, 1);
}

}  // namespace vardolin
