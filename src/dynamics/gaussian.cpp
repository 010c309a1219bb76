// Standard Gaussian deviates by the polar method, and correlated displacements through the
// Cholesky factor of their covariance matrix.
#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dynamics/blas.hpp"
#include "dynamics/dynamics.hpp"
#include "rigidbody/lapack.hpp"
#include "rigidbody/linear_algebra.hpp"
#include "runtime/fio.hpp"
#include "records/sampling_records.hpp"
#include "sampling/ranuni.hpp"

namespace vardolin {

void gau11(const std::int32_t& ISEED, const std::int32_t& N, float* X) {
    // The pairs of uniforms are taken from the pool of ranuni as ranuni(ISEED, 2, u) hands them
    // out (the call itself only where the pool needs a refill), and the accepted pairs are
    // gathered first: the logarithms, roots and products that follow run without the
    // rejections' branches between them.
    constexpr int CHUNK = 256;
    float a[CHUNK], b[CHUNK], s[CHUNK], f[CHUNK];
    auto& st = samplingstate;
    const float* pool = st.POOL.data();
    for (std::int32_t k = 1; k <= N; k += 2 * CHUNK) {
        const int pairs = static_cast<int>(std::min<std::int32_t>(CHUNK, (N - k) / 2 + 1));
        int got = 0;
        // The pool's position in a local while the loop reads the pool, written back around
        // a refill and at the end.
        std::int32_t ipool = st.IPOOL;
        while (got < pairs) {
            float u[2];
            if (ipool + 2 > NPOOL) {
                st.IPOOL = ipool;
                const std::int32_t two = 2;
                ranuni(ISEED, two, u);
                ipool = st.IPOOL;
            } else {
                u[0] = pool[ipool];
                u[1] = pool[ipool + 1];
                ipool += 2;
            }
            const float x = 2.0f * u[0] - 1.0f;
            const float y = 2.0f * u[1] - 1.0f;
            const float r = x * x + y * y;
            // A pair at the centre of the square (s = 0) has no direction; it is drawn again,
            // like a pair outside the unit circle.
            a[got] = x;
            b[got] = y;
            s[got] = r;
            got += !(r >= 1.0f || r == 0.0f);
        }
        st.IPOOL = ipool;
        for (int p = 0; p < pairs; ++p) f[p] = std::log(s[p]);
        int p = 0;
#if defined(__SSE2__)
        for (; p + 4 <= pairs; p += 4) {
            const __m128 sv = _mm_loadu_ps(s + p);
            const __m128 fv = _mm_sqrt_ps(_mm_div_ps(_mm_mul_ps(_mm_set1_ps(-2.0f), _mm_loadu_ps(f + p)), sv));
            _mm_storeu_ps(f + p, fv);
        }
#endif
        for (; p < pairs; ++p) f[p] = std::sqrt(-2.0f * f[p] / s[p]);
        float* out = X + (k - 1);
        for (int q = 0; q < pairs; ++q) {
            out[2 * q] = b[q] * f[q];
            out[2 * q + 1] = a[q] * f[q];
        }
    }
}

namespace {

[[noreturn]] void factorisation_failed(int INFO) {
    fio::write_list(fio::SCREEN, "Fail in Cholesky decomposition. INFO=", INFO);
    stop_run();
}

}  // namespace

void vecvaco_lapack(const std::int32_t& ISEED, float* COV, const std::int32_t& /*NDIM*/, const std::int32_t& N,
                    const std::int32_t& IMAT, float* X) {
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

int cholesky_full_info(float* U, int n) {
    int INFO = 0;
    if (n >= 1) spotrf_("U", &n, U, &n, &INFO, 1);
    return INFO;
}

void cholesky_full(float* U, int n) { cholesky_failed(cholesky_full_info(U, n)); }

void cholesky_failed(int INFO) {
    if (INFO != 0) factorisation_failed(INFO);
}

void gaussian_columns(const std::int32_t& ISEED, int n, int k, float* Z, int ldz) {
    for (int c = 0; c < k; ++c) gau11(ISEED, n, Z + static_cast<std::size_t>(c) * ldz);
}

void factor_times(const float* U, int n, int k, float* Z, int ldz) {
    if (n < 1 || k < 1) return;
    const float one = 1.0f;
    strmm_("L", "U", "T", "N", &n, &k, &one, U, &n, Z, &ldz, 1, 1, 1, 1);
}

}  // namespace vardolin
