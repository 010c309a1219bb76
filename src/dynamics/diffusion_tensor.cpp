// The packed diffusion matrix 2 DELTAT D of the Brownian step, and its divergence term.
#include <cmath>

#include "dynamics/dynamics.hpp"
#include "records/dynamics_records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Two coincident beads have no direction between them: with Oseen interaction their block stays
// positive definite, so the factorisation does not fail, and the forces along their bond come out
// not a number. The run stops here instead, naming them, on the screen as a failed factorisation
// does.
[[noreturn]] void coincident_beads(int j, int i) {
    fio::write(fio::SCREEN,
               "('*** ERROR: beads', I5, ' and', I5, ' coincide (distance 0) under Oseen interaction:', /, "
               "'    Fail in Cholesky decomposition. Move them apart or use Rotne-Prager-Yamakawa (INTER 2)')",
               j, i);
    stop_run();
}

}  // namespace

void diften(float* S, float* G) {
    const int N = pos.N;
    if (N > MAXBEADS) stop_run();
    const std::int64_t NSIG = static_cast<std::int64_t>(3 * N) * (3 * N + 1) / 2;
    if (NSIG > NSIGMX) {
        fio::write(fio::SCREEN, "(' NSIG=', I6, '  IS GREATER THAN NSIGMX=', I6)", NSIG, NSIGMX);
        stop_run();
    }
    const int inter = bddata.INTER;
    const float deltat = bddata.DELTAT;
    const float sigma1 = pos.SIGMA(1);
    for (int c = 0; c < 3 * N; ++c) G[c] = 0.0f;

    int k = 0;
    for (int i = 1; i <= N; ++i) {
        const float si = pos.SIGMA(i);
        const float xi = pos.X(1, i), yi = pos.X(2, i), zi = pos.X(3, i);
        for (int j = 1; j < i; ++j) {
            const float sj = pos.SIGMA(j);
            const float d[3] = {pos.X(1, j) - xi, pos.X(2, j) - yi, pos.X(3, j) - zi};
            const float r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (inter == 1 && r2 == 0.0f) coincident_beads(j, i);
            const float r = std::sqrt(r2);
            ++k;
            for (int a = 1; a <= 3; ++a) parfue.RIJ(a, k) = d[a - 1];
            parfue.DIJ(k) = r;
            const float s = si + sj;
            const bool overlap = s > r;
            float c1;
            float c2;
            if (inter == 1) {
                c1 = overlap ? 0.75f * sigma1 / s : 0.75f * sigma1 / r;
                c2 = c1;
            } else if (!overlap) {
                const float a = 0.75f * sigma1 / r;
                const float t = (sj * sj + si * si) / r2;
                c1 = a * (1.0f + t / 3.0f);
                c2 = a * (1.0f - t);
            } else {
                c1 = (1.0f - 9.0f * r / (16.0f * s)) * 2.0f * sigma1 / s;
                c2 = r * 0.375f * sigma1 / (s * s);
            }
            // Coincident beads have no pair direction: their block keeps the isotropic part.
            const float w = r2 > 0.0f ? c2 / r2 : 0.0f;
            for (int b = 1; b <= 3; ++b) {
                float* col = S + packed_offset(1, 3 * (i - 1) + b);
                for (int a = 1; a <= 3; ++a) {
                    float v = w * d[a - 1] * d[b - 1];
                    if (a == b) v = c1 + v;
                    col[3 * (j - 1) + a - 1] = v;
                }
            }
            if (overlap && inter == 1 && r2 > 0.0f) {
                for (int a = 0; a < 3; ++a) {
                    const float g = 1.5f * sigma1 * d[a] / (r2 * s);
                    G[3 * (i - 1) + a] += g;
                    G[3 * (j - 1) + a] -= g;
                }
            }
        }
        const float diag = sigma1 / si;
        for (int b = 1; b <= 3; ++b) {
            float* col = S + packed_offset(1, 3 * (i - 1) + b);
            for (int a = 1; a <= b; ++a) col[3 * (i - 1) + a - 1] = a == b ? diag : 0.0f;
        }
    }
    if (inter == 1)
        for (int c = 0; c < 3 * N; ++c) G[c] = deltat * G[c];
    const float twodt = 2.0f * deltat;
    for (std::int64_t m = 0; m < NSIG; ++m) S[m] = twodt * S[m];
}

}  // namespace vardolin
