// The Brownian step with hydrodynamic interaction in full storage: the diffusion matrix built
// there has the bits of the packed one, the displacements of several steps made at once are
// those of one step at a time, and a block follows the step-by-step scheme with the packed
// routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "dynamics/dynamics.hpp"
#include "dynamics/dynamics_case.hpp"
#include "records/records.hpp"
#include "rigidbody/threads.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/ranuni.hpp"
#include "sampling/stops.hpp"
#include "support/console.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// n beads of radii 0.5 to 1.5 at random in a box of side `side` (small enough for overlaps),
// and, when `twin` is set, bead 3 put on bead 1 (coincident beads).
void random_beads(int n, float side, bool twin) {
    start_model();
    std::mt19937 gen(42);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < n; ++i) bead(side * u(gen), side * u(gen), side * u(gen), 0.5f + u(gen));
    if (twin)
        for (int a = 1; a <= 3; ++a) pos.X(a, 3) = pos.X(a, 1);
}

// Element (p, q), 0-based, p <= q, of a packed upper matrix.
float packed(const std::vector<float>& S, int p, int q) { return S[p + std::size_t(q) * (q + 1) / 2]; }

// 2 DELTAT D (packed) and DELTAT div D of the current beads, pair by pair in single precision,
// each coefficient computed as the formula reads (a = 0.75 sigma1 / r, t = (sj^2 + si^2) / r^2,
// ...) and the whole matrix scaled by 2 DELTAT at the end.
void reference_matrix(std::vector<float>& S, std::vector<float>& G) {
    const int n = pos.N, inter = bddata.INTER;
    const float s1 = pos.SIGMA(1), dt = bddata.DELTAT;
    std::fill(G.begin(), G.end(), 0.0f);
    for (int i = 1; i <= n; ++i) {
        const float si = pos.SIGMA(i);
        for (int j = 1; j <= i; ++j) {
            float blk[3][3] = {};
            if (i == j) {
                for (int a = 0; a < 3; ++a) blk[a][a] = s1 / si;
            } else {
                const float sj = pos.SIGMA(j);
                float d[3];
                for (int a = 0; a < 3; ++a) d[a] = pos.X(a + 1, j) - pos.X(a + 1, i);
                const float r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2], r = std::sqrt(r2), s = si + sj;
                float c1, c2;
                if (inter == 1 && s > r) {
                    c1 = c2 = 0.75f * s1 / s;
                } else if (inter == 1) {
                    c1 = c2 = 0.75f * s1 / r;
                } else if (s > r) {
                    c1 = (1.0f - 9.0f * r / (16.0f * s)) * 2.0f * s1 / s;
                    c2 = r * 0.375f * s1 / (s * s);
                } else {
                    const float a = 0.75f * s1 / r, t = (sj * sj + si * si) / r2;
                    c1 = a * (1.0f + t / 3.0f);
                    c2 = a * (1.0f - t);
                }
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b)
                        blk[a][b] = (a == b ? c1 : 0.0f) + (r2 > 0.0f ? c2 / r2 : 0.0f) * d[a] * d[b];
                if (inter == 1 && s > r)
                    for (int a = 0; a < 3; ++a) {
                        const float g = 1.5f * s1 * d[a] / (r2 * s);
                        G[3 * (i - 1) + a] += g;
                        G[3 * (j - 1) + a] -= g;
                    }
            }
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b) {
                    const int p = 3 * (j - 1) + a, q = 3 * (i - 1) + b;
                    if (p <= q) S[p + std::size_t(q) * (q + 1) / 2] = 2.0f * dt * blk[a][b];
                }
        }
    }
    if (inter == 1)
        for (float& g : G) g = dt * g;
}
}  // namespace

// The packed and the full build against the formulas in single precision, bit for bit (the
// pairs of a bead are taken several at a time, and the lanes must round as single pairs do),
// with overlapping beads of several sizes.
TEST(HydroStorage, FullBuildHasTheBitsOfThePackedOne) {
    struct Case {
        int inter;
        bool twin;   // coincident beads, which only Rotne-Prager-Yamakawa interaction takes
        float side;  // of the box the beads are strewn in: crowded (most groups of pairs hold
                     // an overlapping one) or sparse (most hold none, and take the far forms)
    };
    const float sentinel = 12345.0f;
    for (const Case c : {Case{1, false, 8.0f}, Case{2, false, 8.0f}, Case{2, true, 8.0f}, Case{1, false, 40.0f},
                         Case{2, false, 40.0f}}) {
        SCOPED_TRACE(::testing::Message() << "INTER " << c.inter << ", side " << c.side);
        const int n = 70, m = 3 * n;
        random_beads(n, c.side, c.twin);
        bddata.INTER = c.inter;
        bddata.DELTAT = 0.013f;
        std::vector<float> P(m * (m + 1) / 2), G(m), R(P), RG(G);
        reference_matrix(R, RG);
        diften(P.data(), G.data());
        EXPECT_EQ(std::memcmp(P.data(), R.data(), P.size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(G.data(), RG.data(), G.size() * sizeof(float)), 0);
        const std::vector<float> rij(parfue.RIJ.data(), parfue.RIJ.data() + 3 * n * (n - 1) / 2);
        // On the calling thread, on four, and on the team beside other work (which runs once).
        struct Build {
            int threads;
            bool beside;
        };
        for (const Build b : {Build{1, false}, Build{4, false}, Build{1, true}, Build{3, true}}) {
            SCOPED_TRACE(::testing::Message() << b.threads << (b.beside ? " beside other work" : ""));
            std::vector<float> S(std::size_t(m) * m, sentinel), T(S), GF(m, sentinel);
            parfue.RIJ(1, 1) = sentinel;
            int beside = 0;
            if (b.beside)
                diften_full(S.data(), T.data(), m, GF.data(), b.threads, [&] { ++beside; });
            else
                diften_full(S.data(), T.data(), m, GF.data(), b.threads);
            EXPECT_EQ(beside, b.beside ? 1 : 0);
            int wrong = 0;
            for (int q = 0; q < m; ++q)
                for (int p = 0; p < m; ++p) {
                    const std::size_t o = p + std::size_t(q) * m;
                    if (p > q) {
                        wrong += S[o] != sentinel || T[o] != sentinel;  // the lower triangle untouched
                    } else {
                        wrong += bits(S[o]) != bits(packed(P, p, q)) || bits(T[o]) != bits(S[o]);
                    }
                }
            EXPECT_EQ(wrong, 0);
            for (int k = 0; k < m; ++k) EXPECT_EQ(bits(GF[k]), bits(G[k])) << k;
            EXPECT_EQ(std::memcmp(rij.data(), parfue.RIJ.data(), rij.size() * sizeof(float)), 0);
        }
    }
    // Oseen interaction stops on coincident beads in both forms.
    random_beads(8, 8.0f, true);
    bddata.INTER = 1;
    bddata.DELTAT = 0.01f;
    std::vector<float> S(24 * 24), G(24);
    const vardolin::testing::ConsoleCapture console;
    EXPECT_TRUE(stops([&] { diften_full(S.data(), nullptr, 24, G.data(), 2); }));
    EXPECT_NE(console.screen().find("beads    1 and    3 coincide"), std::string::npos) << console.screen();
}

TEST(HydroStorage, DisplacementsOfSeveralStepsAreThoseOfOneAtATime) {
    // An odd and an even order: each column holds the deviates of one call of gau11 (an odd
    // order draws one more), times the factor, and the generator ends where the calls leave it.
    for (int n : {5, 6}) {
        SCOPED_TRACE(n);
        const int k = 3, ldz = n + 1;
        // C = B B^T + n I, positive definite.
        std::mt19937 gen(5);
        std::uniform_real_distribution<double> u(-1.0, 1.0);
        std::vector<double> B(n * n), C(n * n);
        for (double& b : B) b = u(gen);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double s = i == j ? n : 0.0;
                for (int l = 0; l < n; ++l) s += B[i * n + l] * B[j * n + l];
                C[i * n + j] = s;
            }
        // The lower Cholesky factor L (C = L L^T) in double: the expected U^T is L.
        std::vector<double> L(n * n, 0.0);
        for (int j = 0; j < n; ++j) {
            double d = C[j * n + j];
            for (int l = 0; l < j; ++l) d -= L[j * n + l] * L[j * n + l];
            L[j * n + j] = std::sqrt(d);
            for (int i = j + 1; i < n; ++i) {
                double s = C[i * n + j];
                for (int l = 0; l < j; ++l) s -= L[i * n + l] * L[j * n + l];
                L[i * n + j] = s / L[j * n + j];
            }
        }
        reset_records();
        std::vector<float> z(std::size_t(ldz) * k);
        for (int c = 0; c < k; ++c) gau11(3, n, z.data() + c * ldz);
        float next_one[2];
        gau11(3, 2, next_one);

        reset_records();
        std::vector<float> U(n * n, 0.0f), x(std::size_t(ldz) * k, 0.0f);
        for (int q = 0; q < n; ++q)
            for (int p = 0; p <= q; ++p) U[p + q * n] = static_cast<float>(C[p * n + q]);
        gaussian_columns(3, n, k, x.data(), ldz);
        cholesky_full(U.data(), n);
        factor_times(U.data(), n, k, x.data(), ldz);
        float next_all[2];
        gau11(3, 2, next_all);
        EXPECT_EQ(next_all[0], next_one[0]);
        EXPECT_EQ(next_all[1], next_one[1]);
        for (int c = 0; c < k; ++c)
            for (int i = 0; i < n; ++i) {
                double e = 0.0;
                for (int l = 0; l <= i; ++l) e += L[i * n + l] * z[c * ldz + l];
                EXPECT_NEAR(x[c * ldz + i], e, 2e-6 * n) << c << " " << i;
            }
    }
    // A matrix that is not positive definite stops the run with the factorisation's message.
    float A[4] = {1.0f, 0.0f, 2.0f, 1.0f};
    const vardolin::testing::ConsoleCapture console;
    EXPECT_TRUE(stops([&] { cholesky_full(A, 2); }));
    EXPECT_NE(console.screen().find("Fail in Cholesky decomposition. INFO="), std::string::npos);
}

namespace {

// A chain of n beads on Gaussian springs (a zigzag of bonds about 1.3 long), first order with
// Rotne-Prager-Yamakawa interaction; or, with `overlap`, bonds of 1 to 1.1 between beads of
// radius 0.55 (every bonded pair overlaps) under Oseen interaction, whose divergence term is
// then not zero.
void bead_chain(int n, std::int64_t steps, int npadif, bool overlap = false) {
    start_model();
    const float dx = overlap ? 0.8f : 1.2f, radius = overlap ? 0.55f : 0.5f;
    for (int i = 0; i < n; ++i) bead(dx * i, 0.5f * (i % 2), 0.3f * (i % 3), radius);
    for (int i = 1; i < n; ++i) add_spring(i, i + 1, 2, {3.0f});
    dynamics_case(overlap ? 1 : 2, 1, 0.01f, steps, npadif);
    bddata.ISEED = 77;
}

// The block step by step with the packed routines: at a refresh the packed matrix and its
// factor (vecvaco_lapack), then R0 + 0.5 S F + U^T Z per step, the drift summed in double.
void packed_block() {
    const int n3 = 3 * pos.N;
    std::vector<float> S(n3 * (n3 + 1) / 2), C(S), G(n3), z(n3 + 1);
    for (std::int64_t n = 1; n <= bddata.NPASOS; ++n) {
        const bool refresh = n == 1 || (bddata.NPADIF != 0 && (n - 1) % bddata.NPADIF == 0);
        forces();
        if (refresh) {
            diften(S.data(), G.data());
            C = S;
        }
        vecvaco_lapack(bddata.ISEED, C.data(), NSIGMX, n3, refresh ? 1 : 0, z.data());
        for (int q = 0; q < n3; ++q) {
            double drift = 0.0;
            for (int p = 0; p < n3; ++p)
                drift += (p <= q ? packed(S, p, q) : packed(S, q, p)) * double(parfue.FUER.data()[p]);
            float& xq = pos.X.data()[q];
            xq = xq + static_cast<float>(0.5 * drift) + z[q] + G[q];
        }
    }
}

}  // namespace

TEST(HydroStorage, BlockFollowsTheStepByStepScheme) {
    // Refreshes inside the block, at every step, at its first step only, a block shorter than
    // the refresh interval, and intervals longer than the steps whose displacements are made
    // at once (BROWNIAN_BATCH): the displacements of each step are its own and the generator
    // ends where the step-by-step scheme leaves it.
    struct Case {
        int beads;
        std::int64_t steps;
        int npadif, budget;
        bool overlap = false;
    };
    // Five beads; and 210 beads (order 630) on four cores, whose factorisation is threaded and
    // whose deviates, drift matrix and pair vectors are made on a helper thread meanwhile (with
    // overlapping Oseen beads, the divergence term from those pair vectors).
    for (const Case c : {Case{5, 8, 3, 1}, Case{5, 5, 1, 1}, Case{5, 6, 0, 1}, Case{5, 4, 10, 1}, Case{5, 70, 0, 1},
                         Case{5, 300, 200, 1}, Case{210, 5, 2, 4}, Case{210, 4, 2, 4, true}}) {
        SCOPED_TRACE(::testing::Message() << c.beads << " beads, " << c.steps << " steps, refresh every " << c.npadif
                                          << (c.overlap ? ", Oseen" : ""));
        bead_chain(c.beads, c.steps, c.npadif, c.overlap);
        hydropar.NTHREADS = c.budget;
        browdyn();
        EXPECT_EQ(rigid::blas_threads(), 1);  // the rest of the program runs BLAS on one thread
        const auto got = pos.X;
        float next_got;
        ranuni(bddata.ISEED, 1, &next_got);

        bead_chain(c.beads, c.steps, c.npadif, c.overlap);
        packed_block();
        float next_expected;
        ranuni(bddata.ISEED, 1, &next_expected);
        EXPECT_EQ(next_got, next_expected);
        int far = 0;
        for (int i = 1; i <= c.beads; ++i)
            for (int a = 1; a <= 3; ++a)
                far += std::fabs(got(a, i) - pos.X(a, i)) > 2e-5f * (1.0f + std::fabs(pos.X(a, i)));
        EXPECT_EQ(far, 0);
    }
}

// Second order on threads (210 beads, order 630, on four cores): on a refresh step the
// displacements of the later steps of the batch are made beside the build of the corrector's
// matrix; every step still takes its own, and the block ends where the one-thread block ends,
// within the rounding of the library's products, with the generator in the same state.
TEST(HydroStorage, SecondOrderOnThreadsFollowsTheOneThreadBlock) {
    for (const int npadif : {3, 1, 0}) {
        SCOPED_TRACE(npadif);
        bead_chain(210, 7, npadif);
        bddata.IORDER = 2;
        hydropar.NTHREADS = 1;
        browdyn();
        const auto expected = pos.X;
        float next_expected;
        ranuni(bddata.ISEED, 1, &next_expected);

        bead_chain(210, 7, npadif);
        bddata.IORDER = 2;
        hydropar.NTHREADS = 4;
        browdyn();
        hydropar.NTHREADS = 0;
        float next_got;
        ranuni(bddata.ISEED, 1, &next_got);
        EXPECT_EQ(next_got, next_expected);
        int far = 0;
        for (int i = 1; i <= 210; ++i)
            for (int a = 1; a <= 3; ++a)
                far += std::fabs(pos.X(a, i) - expected(a, i)) > 2e-5f * (1.0f + std::fabs(expected(a, i)));
        EXPECT_EQ(far, 0);
    }
}
