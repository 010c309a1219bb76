#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "bead_models.hpp"
#include "records/records.hpp"
#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/threads.hpp"

using namespace vardolin;
using vardolin::testing::BeadModel;
using vardolin::testing::random_chain;

namespace {

struct Result {
    float RG, VOL, DT, VIS, SMP, FACV;
    float DROT[3];
    float XCD[3], XCV[3];
};

Result run(BeadModel& m, float facg = 1.0f, float facr = 1.0f, float facv = FACV_ESTIMATE) {
    std::vector<float> B(packed_size(3 * m.N));
    trv_vol(facg, facr, facv, 0, m.NDIM, m.N, m.X.data(), m.E.data(), static_cast<int>(B.size()), B.data());
    Result r{other.RG, other.VOL, travis.DT, travis.VIS, travis.SMP, facv, {}, {}, {}};
    for (int k = 0; k < 3; ++k) {
        r.DROT[k] = rot.DROT(k + 1);
        r.XCD[k] = travis.XCD(k + 1);
        r.XCV[k] = travis.XCV(k + 1);
    }
    return r;
}

}  // namespace

// A sphere of radius sigma: Stokes translation 1/sigma, rotation 3/(4 sigma^3) (from the
// volume correction), centres at the bead, and the estimated viscosity factor of one bead.
TEST(TrvVol, OneBeadExactValues) {
    for (float sigma : {1.0f, 2.5f}) {
        SCOPED_TRACE(sigma);
        reset_records();
        BeadModel m;
        m.add(1.0f, -2.0f, 0.5f, sigma);
        const Result r = run(m);
        const float vol = 4.18879f * sigma * sigma * sigma;
        EXPECT_NEAR(r.DT, 1.0f / sigma, 1e-6f / sigma);
        EXPECT_NEAR(travis.FT, sigma, 1e-6f * sigma);
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) EXPECT_NEAR(tens.DTT(a, b), a == b ? 1.0f / sigma : 0.0f, 2e-6f / sigma);
        const float drot = 0.75f / (sigma * sigma * sigma);
        for (float d : r.DROT) EXPECT_NEAR(d, drot, 2e-5f * drot);
        EXPECT_NEAR(rot.DEL, 0.0f, 1e-5f * drot);
        EXPECT_NEAR(r.RG, std::sqrt(0.6f) * sigma, 1e-6f * sigma);
        EXPECT_NEAR(r.VOL, vol, 1e-5f * vol);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(r.XCD[k], m.x(1, k + 1), 1e-5f);
            EXPECT_NEAR(r.XCV[k], m.x(1, k + 1), 1e-5f);
        }
        // One bead: AREAC 0.5, DIFANIS 0, FVOLV = 1 + (1/3)(-0.542 - 0.298/3).
        const float fvolv = 1.0f + (-0.542f - 0.298f / 3.0f) / 3.0f;
        EXPECT_NEAR(estimfvolv.AREAC, 0.5f, 1e-6f);
        EXPECT_NEAR(estimfvolv.DIFANIS, 0.0f, 1e-5f);
        EXPECT_NEAR(estimfvolv.FVOLV, fvolv, 1e-5f);
        EXPECT_EQ(r.FACV, estimfvolv.FVOLV);  // the caller's factor is replaced by the estimate
        EXPECT_NEAR(r.VIS, 2.5f * vol * fvolv, 1e-4f * r.VIS);
        if (sigma == 1.0f) {
            EXPECT_NEAR(r.VIS, 8.233f, 1e-3f);
        }
        EXPECT_NEAR(r.SMP, std::cbrt(r.VIS * 6.023e23f / 100.0f) / sigma / 18.849541f, 1e-5f * r.SMP);
    }
}

// Two touching beads: translation 0.75/sigma; rotation about a perpendicular axis
// 1/(32/9 + 8/3) = 9/56 per sigma^3, about the axis of the pair 1/(8/3) = 3/8 per sigma^3.
TEST(TrvVol, TwoTouchingBeadsExactValues) {
    for (float sigma : {1.0f, 0.5f}) {
        SCOPED_TRACE(sigma);
        reset_records();
        BeadModel m;
        m.add(0.0f, 0.0f, 0.0f, sigma);
        m.add(2.0f * sigma, 0.0f, 0.0f, sigma);
        const Result r = run(m);
        const float s3 = sigma * sigma * sigma;
        EXPECT_NEAR(r.DT, 0.75f / sigma, 1e-6f / sigma);
        EXPECT_NEAR(tens.DTT(1, 1), 0.8125f / sigma, 1e-6f / sigma);
        EXPECT_NEAR(tens.DTT(2, 2), 0.71875f / sigma, 1e-6f / sigma);
        EXPECT_NEAR(r.DROT[0], 9.0f / 56.0f / s3, 2e-6f / s3);
        EXPECT_NEAR(r.DROT[1], 9.0f / 56.0f / s3, 2e-6f / s3);
        EXPECT_NEAR(r.DROT[2], 3.0f / 8.0f / s3, 2e-6f / s3);
        EXPECT_NEAR(r.XCD[0], sigma, 1e-5f * sigma);
        EXPECT_NEAR(r.XCV[0], sigma, 1e-5f * sigma);
        EXPECT_NEAR(r.RG, std::sqrt(1.0f + 0.6f) * sigma, 1e-6f * sigma);
        // Equal radii and isotropic-enough DTT enter the estimate through AREAC = N/2.
        EXPECT_NEAR(estimfvolv.AREAC, 1.0f, 1e-6f);
    }
}

// Moving or turning the model moves its centres with it and changes none of its values, also
// a hundred model sizes away from the origin.
TEST(TrvVol, TranslationAndRotationChangeNothing) {
    reset_records();
    BeadModel m = random_chain(30, 5u, 1.0f, true);
    const Result base = run(m);
    double q[3][3];
    vardolin::testing::rotation(1.1, q);
    for (int variant = 0; variant < 2; ++variant) {
        BeadModel moved = m;
        if (variant == 0)
            moved.translate(1000.0f, -800.0f, 500.0f);
        else
            moved.rotate(q);
        const Result r = run(moved);
        SCOPED_TRACE(variant);
        EXPECT_NEAR(r.RG, base.RG, 2e-5f * base.RG);
        EXPECT_NEAR(r.DT, base.DT, 2e-5f * base.DT);
        EXPECT_NEAR(r.VIS, base.VIS, 2e-5f * base.VIS);
        EXPECT_NEAR(r.FACV, base.FACV, 2e-5f);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(r.DROT[k], base.DROT[k], 2e-5f * base.DROT[2]);
        if (variant == 0) {
            EXPECT_NEAR(r.XCD[0], base.XCD[0] + 1000.0f, 1e-3f);
            EXPECT_NEAR(r.XCV[2], base.XCV[2] + 500.0f, 1e-3f);
        }
    }
}

TEST(TrvVol, CoordinatesAreLeftAsTheyCame) {
    reset_records();
    BeadModel m = random_chain(12, 3u);
    m.translate(3.3f, -7.1f, 0.9f);
    const std::vector<float> before = m.X;
    run(m);
    EXPECT_EQ(m.X, before);
}

TEST(TrvVol, VolumeCorrectionFactors) {
    reset_records();
    BeadModel m;
    m.add(0.0f, 0.0f, 0.0f, 1.0f);
    const float vol = 4.18879f;

    // No viscosity volume term: a single bead at its viscosity centre has no other.
    Result r = run(m, 1.0f, 1.0f, 0.0f);
    EXPECT_NEAR(r.VIS, 0.0f, 1e-5f);
    EXPECT_EQ(r.FACV, 0.0f);
    r = run(m, 1.0f, 1.0f, 1.0f);
    EXPECT_NEAR(r.VIS, 2.5f * vol, 1e-4f);

    // FACR above 0.01 scales the sphere's rotational friction; at 0.01 the small regularising
    // term 1e-4 of the trace takes over (zero for one bead at the origin: no rotation).
    r = run(m, 1.0f, 0.02f, 1.0f);
    EXPECT_NEAR(r.DROT[0], 0.75f / 0.02f, 1e-3f);
    BeadModel pair;  // centred on the origin, where the friction step takes the trace
    pair.add(-1.0f, 0.0f, 0.0f, 1.0f);
    pair.add(1.0f, 0.0f, 0.0f, 1.0f);
    run(pair, 1.0f, 0.01f, 1.0f);
    // The trace is 2 x 32/9 (the axis of the pair has no friction of its own), so the axial
    // friction is the term alone and each perpendicular axis has 32/9 (1 + 1e-4 * 2). The
    // diffusion tensor rather than its eigenvalues: with a spread of 5000 between them the
    // closed-form eigenvalues carry an error of a few 1e-5 on the small ones.
    EXPECT_NEAR(tens.DRR(1, 1), 1.0f / (1e-4f * 64.0f / 9.0f), 1e-5f * 1406.25f);
    EXPECT_NEAR(tens.DRR(2, 2), 9.0f / 32.0f / (1.0f + 2e-4f), 1e-6f);
    EXPECT_NEAR(tens.DRR(3, 3), 9.0f / 32.0f / (1.0f + 2e-4f), 1e-6f);

    // FACG 0: the radius of gyration of the bead centres.
    r = run(pair, 0.0f, 1.0f, 1.0f);
    EXPECT_NEAR(r.RG, 1.0f, 1e-6f);
}

// The viscosity-factor estimate on models of up to 1000 beads.
TEST(Fvis, SizeSpreadAndAnisotropy) {
    Mat3 iso{};
    iso(1, 1) = iso(2, 2) = iso(3, 3) = 0.3f;
    std::vector<float> radii(1000, 1.0f);
    float difanis = -1, areac = -1, fvolv = -1;

    fvis(nullptr, radii.data(), 2, 1000, iso, difanis, areac, fvolv);
    EXPECT_FLOAT_EQ(areac, 1.0f);
    EXPECT_FLOAT_EQ(fvolv, 0.6545f);
    EXPECT_EQ(difanis, 0.0f);

    fvis(nullptr, radii.data(), 1000, 1000, iso, difanis, areac, fvolv);
    EXPECT_NEAR(areac, 500.0f, 0.05f);
    const float x = 500.0f / 501.0f;
    EXPECT_NEAR(fvolv, 1.0f + x * (-0.542f - 0.298f * x), 1e-4f);

    // One large bead among many small ones behaves as one bead; the order of the radii is free.
    std::vector<float> mixed(400, 0.01f);
    mixed[217] = 3.0f;
    fvis(nullptr, mixed.data(), 400, 400, iso, difanis, areac, fvolv);
    EXPECT_NEAR(areac, 0.5f, 0.01f);
    const float first = fvolv;
    std::swap(mixed[217], mixed[0]);
    fvis(nullptr, mixed.data(), 400, 400, iso, difanis, areac, fvolv);
    EXPECT_EQ(fvolv, first);

    // Elongation raises the factor by 1.5 x DIFANIS.
    Mat3 aniso{};
    aniso(1, 1) = 1.0f, aniso(2, 2) = 2.0f, aniso(3, 3) = 3.0f;
    fvis(nullptr, radii.data(), 2, 1000, aniso, difanis, areac, fvolv);
    EXPECT_NEAR(difanis, std::sqrt(3.0f) / 2.0f, 1e-6f);
    EXPECT_NEAR(fvolv, 0.6545f + 0.5f * 1.5f * difanis, 1e-5f);
}

// The friction and viscosity steps work about the centre of the beads. Here their sums are
// recomputed pair by pair, as ordered pairs (i, j) about the caller's origin, in double
// precision from the friction supermatrix the method leaves in its work matrix.
TEST(TrvVol, PairSumsAgreeWithOrderedPairDefinition) {
    reset_records();
    BeadModel m = random_chain(20, 9u, 1.0f, true);
    m.translate(2.0f, -1.0f, 3.0f);
    std::vector<float> B(packed_size(3 * m.N));
    float facv = 1.0f;
    trv_vol(1.0f, 1.0f, facv, 0, m.NDIM, m.N, m.X.data(), m.E.data(), static_cast<int>(B.size()), B.data());
    const int N = m.N;
    double sum_s3 = 0;  // the sum of the cubed radii
    for (int i = 0; i < N; ++i) sum_s3 += static_cast<double>(m.E[i]) * m.E[i] * m.E[i];
    auto block = [&](int i, int j, double bb[3][3]) {
        Mat3 b;
        rigid::friction_block(i, j, b);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) bb[r][c] = b(r + 1, c + 1);
    };
    auto skew = [](const double r[3], double U[3][3]) {
        const double u[3][3] = {{0, -r[2], r[1]}, {r[2], 0, -r[0]}, {-r[1], r[0], 0}};
        std::memcpy(U, u, sizeof u);
    };

    // Friction about a point o: FRI, COU, FRR, with the sphere's rotational friction, inverted
    // into the diffusion matrix about o.
    auto diffusion_about = [&](const double o[3], double Inv[6][6]) {
        double F[6][6] = {};
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= N; ++j) {
                double bb[3][3], UI[3][3], UJ[3][3];
                const double ri[3] = {m.x(i, 1) - o[0], m.x(i, 2) - o[1], m.x(i, 3) - o[2]};
                const double rj[3] = {m.x(j, 1) - o[0], m.x(j, 2) - o[1], m.x(j, 3) - o[2]};
                block(i, j, bb);
                skew(ri, UI);
                skew(rj, UJ);
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b) {
                        double cou = 0, frr = 0;
                        for (int c = 0; c < 3; ++c) {
                            cou += UI[a][c] * bb[c][b];
                            for (int d = 0; d < 3; ++d) frr += UI[a][c] * bb[c][d] * UJ[d][b];
                        }
                        F[a][b] += bb[a][b];
                        F[3 + a][b] += cou;
                        F[b][3 + a] += cou;
                        F[3 + a][3 + b] -= frr;
                    }
            }
        // Each bead's own rotational friction 8 pi eta sigma^3, in units of 6 pi eta.
        for (int a = 3; a < 6; ++a) F[a][a] += 4.0 / 3.0 * sum_s3;
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c) Inv[r][c] = r == c ? 1 : 0;
        for (int p = 0; p < 6; ++p) {  // Gauss-Jordan in double
            const double piv = F[p][p];
            for (int c = 0; c < 6; ++c) F[p][c] /= piv, Inv[p][c] /= piv;
            for (int r = 0; r < 6; ++r)
                if (r != p) {
                    const double f = F[r][p];
                    for (int c = 0; c < 6; ++c) F[r][c] -= f * F[p][c], Inv[r][c] -= f * Inv[p][c];
                }
        }
    };
    double Inv[6][6];
    const double origin[3] = {0, 0, 0};
    diffusion_about(origin, Inv);
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b)
            EXPECT_NEAR(tens.DRR(a, b), Inv[2 + a][2 + b], 1e-4 * std::fabs(Inv[3][3])) << a << b;
    // About the centre of diffusion the coupling is symmetric, and the blocks are DTT and DTR.
    const double xcd[3] = {travis.XCD(1), travis.XCD(2), travis.XCD(3)};
    diffusion_about(xcd, Inv);
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) {
            EXPECT_NEAR(Inv[2 + a][b - 1], Inv[2 + b][a - 1], 1e-4 * std::fabs(Inv[3][3])) << a << b;
            EXPECT_NEAR(tens.DTT(a, b), Inv[a - 1][b - 1], 2e-5 * Inv[0][0]) << a << b;
            EXPECT_NEAR(tens.DTR(a, b), Inv[2 + a][b - 1], 1e-4 * std::fabs(Inv[3][3])) << a << b;
        }

    // Viscosity: the first pass, the centre, the second pass about it.
    double SUM1[3][3] = {}, TIN[3] = {};
    for (int k = 1; k <= N; ++k)
        for (int l = 1; l <= N; ++l) {
            double bb[3][3];
            block(k, l, bb);
            for (int a = 0; a < 3; ++a) {
                double t = 4 * bb[a][a];
                for (int b = 0; b < 3; ++b) {
                    SUM1[a][b] += bb[a][b];
                    if (b != a) t += 3 * bb[b][b];
                }
                TIN[a] += t * (m.x(k, a + 1) + m.x(l, a + 1));
                for (int b = 0; b < 3; ++b)
                    if (b != a)
                        TIN[a] += m.x(k, b + 1) * (3 * bb[a][b] - 2 * bb[b][a]) +
                                  m.x(l, b + 1) * (3 * bb[b][a] - 2 * bb[a][b]);
            }
        }
    double C[3][3];
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            C[a][b] = a == b ? 8 * SUM1[a][a] + 6 * (SUM1[0][0] + SUM1[1][1] + SUM1[2][2] - SUM1[a][a])
                             : SUM1[a][b] + SUM1[b][a];
    // XCV = C^-1 TIN by Cramer's rule.
    auto det3 = [](const double M[3][3]) {
        return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
               M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
    };
    double xcv[3];
    for (int a = 0; a < 3; ++a) {
        double Ca[3][3];
        std::memcpy(Ca, C, sizeof C);
        for (int r = 0; r < 3; ++r) Ca[r][a] = TIN[r];
        xcv[a] = det3(Ca) / det3(C);
        EXPECT_NEAR(travis.XCV(a + 1), xcv[a], 1e-4);
    }
    double S1 = 0, S2 = 0, S3 = 0, S4 = 0;
    for (int k = 1; k <= N; ++k)
        for (int l = 1; l <= N; ++l) {
            double bb[3][3];
            block(k, l, bb);
            double rk[3], rl[3];
            for (int a = 0; a < 3; ++a) rk[a] = m.x(k, a + 1) - xcv[a], rl[a] = m.x(l, a + 1) - xcv[a];
            for (int a = 0; a < 3; ++a) {
                S1 += bb[a][a] * rk[a] * rl[a];
                for (int b = 0; b < 3; ++b)
                    if (b != a) {
                        S2 += bb[b][a] * rk[a] * rl[b];
                        S3 += bb[a][b] * rk[a] * rl[b];
                        S4 += rk[a] * rl[a] * bb[b][b];
                    }
            }
        }
    // Einstein's 2.5 V for the beads' volume 4/3 pi sum(sigma^3) (factor 1), and 6 pi times the
    // pair sums.
    const double vis = 2.5 * (4.0 / 3.0 * M_PI * sum_s3) + 6.0 * M_PI * (S1 / 15 + S2 / 20 - S3 / 30 + S4 / 20);
    EXPECT_NEAR(travis.VIS, vis, 2e-5 * vis);
}

// Two touching beads of radius sigma on the x axis, worked by hand. Their Rotne-Prager-Yamakawa
// coupling at R = 2 sigma, in units of 1/(6 pi eta), is 5/(8 sigma) along the axis and
// 7/(16 sigma) across it, so the friction blocks (the inverse of [[1, c], [c, 1]] / sigma) are
// along x: self 64/39 sigma, cross -40/39 sigma; across: self 256/207 sigma, cross -112/207 sigma.
// About the viscosity centre (the midpoint) only x_1 = -sigma and x_2 = sigma are not zero, the
// blocks are diagonal, and the pair sums are
//   S1 = 2 sigma^2 (64/39 + 40/39) sigma = 16/3 sigma^3,   S2 = S3 = 0,
//   S4 = 2 sigma^2 x 2 (256/207 + 112/207) sigma = 64/9 sigma^3,
// so the bead-model term is 6 pi (S1/15 + S4/20) = 64 pi/15 sigma^3, and the volume term with
// factor 1 adds 2.5 x 8 pi/3 sigma^3 = 100 pi/15 sigma^3. The viscosity goes as sigma^3.
TEST(TrvVol, TwoTouchingBeadsViscosityByHand) {
    for (float sigma : {1.0f, 0.5f, 3.0f}) {
        SCOPED_TRACE(sigma);
        const double s3 = static_cast<double>(sigma) * sigma * sigma;
        for (float facv : {0.0f, 1.0f}) {
            reset_records();
            BeadModel m;
            m.add(0.0f, 0.0f, 0.0f, sigma);
            m.add(2.0f * sigma, 0.0f, 0.0f, sigma);
            const Result r = run(m, 1.0f, 1.0f, facv);
            const double vis = (64.0 + 100.0 * facv) * M_PI / 15.0 * s3;
            EXPECT_NEAR(r.VIS, vis, 2e-6 * vis) << facv;
            EXPECT_NEAR(r.XCV[0], sigma, 1e-6 * sigma);
        }
    }
}

// A model scaled by a power of two (coordinates and radii) has the same reduced values scaled
// exactly: length for the centres and the radius of gyration, 1/length for translation,
// 1/length^3 for rotation, length^3 for the volume and the viscosity.
TEST(TrvVol, ScalingAModelScalesItsValuesByTheirDimension) {
    reset_records();
    BeadModel small = random_chain(25, 17u, 1.0f, true);
    const Result a = run(small);
    reset_records();
    BeadModel big = random_chain(25, 17u, 4.0f, true);
    for (int i = 1; i <= small.N; ++i)
        for (int k = 1; k <= 3; ++k) ASSERT_EQ(big.x(i, k), 4.0f * small.x(i, k));
    const Result b = run(big);
    EXPECT_NEAR(b.VIS, 64.0f * a.VIS, 1e-5f * b.VIS);
    EXPECT_NEAR(b.VOL, 64.0f * a.VOL, 1e-6f * b.VOL);
    EXPECT_NEAR(b.RG, 4.0f * a.RG, 1e-6f * b.RG);
    EXPECT_NEAR(b.DT, a.DT / 4.0f, 1e-5f * a.DT);
    EXPECT_NEAR(b.FACV, a.FACV, 1e-5f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(b.DROT[k], a.DROT[k] / 64.0f, 1e-4f * a.DROT[k] / 64.0f) << k;
        EXPECT_NEAR(b.XCV[k], 4.0f * a.XCV[k], 1e-4f) << k;
    }
}

// The supermatrix built in full storage (its columns shared among helper threads, which the
// method takes from 600 beads on), inverted there and completed, holds the bits of the packed
// build and inversion of the same model with the same cores; and every result of the method
// is the same with two cores, four and eight (where the first sweep runs on seven threads).
// Below 600 beads, four and eight cores build, invert and sum with one helper thread beside
// one BLAS thread less, two cores on the calling thread alone: the same bits again.
TEST(TrvVol, HelperThreadsChangeNoBit) {
    for (const int beads : {611, 230}) {
        reset_records();
        BeadModel m = random_chain(beads, 8u, 1.0f, true);
        const int N = m.N, N3 = 3 * N;
        std::vector<float> B(packed_size(N3));
        // (One core also runs the inversion on one BLAS thread, whose rounding differs from the
        // threaded library's, so it cannot be compared bit for bit at these orders.)
        Result two{}, four{}, eight{};
        std::vector<float> blocks_four;
        for (int threads : {8, 4, 2}) {
            hydropar.NTHREADS = threads;
            const Result r = run(m);
            (threads == 2 ? two : threads == 4 ? four : eight) = r;
            if (threads == 4)
                for (int i = 1; i <= N; ++i)
                    for (int j = 1; j <= N; ++j) {
                        Mat3 b;
                        rigid::friction_block(i, j, b);
                        blocks_four.insert(blocks_four.end(), b.data(), b.data() + 9);
                    }
        }
        EXPECT_EQ(std::memcmp(&two, &four, sizeof two), 0) << beads;
        EXPECT_EQ(std::memcmp(&two, &eight, sizeof two), 0) << beads;

        // The packed route about the same centre (on two cores).
        BeadModel exact = m;  // coordinates relative to the centre, formed as the method forms them
        for (int i = 1; i <= N; ++i)
            for (int a = 1; a <= 3; ++a) exact.x(i, a) = m.x(i, a) - other.XCM(a);
        build_d(B.data(), static_cast<int>(B.size()), HI_RPY, exact.NDIM, N, exact.X.data(), exact.E.data());
        int info1 = -1, info2 = -1;
        invsto_d(B.data(), static_cast<int>(B.size()), N3, info1, info2);
        ASSERT_EQ(info1, 0);
        ASSERT_EQ(info2, 0);
        std::size_t k = 0;
        int differing = 0;
        for (int i = 1; i <= N; ++i)
            for (int j = 1; j <= N; ++j) {
                Mat3 b;
                pick_d(i, j, b, B.data(), static_cast<int>(B.size()));
                for (int e = 0; e < 9; ++e, ++k) differing += b.data()[e] != blocks_four[k];
            }
        EXPECT_EQ(differing, 0) << beads;
    }
    hydropar.NTHREADS = 0;
}

// After a threaded conformation the library is back on one thread, and no thread the call
// started is left once its helper has ended: neither the library's workers nor the helper.
TEST(TrvVol, ThreadedConformationLeavesNoThreadRunning) {
    auto threads = [] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
        return n;
    };
    rigid::quiet_blas();
    const std::size_t before = threads();
    for (const int beads : {230, 611}) {
        reset_records();
        hydropar.NTHREADS = 8;
        BeadModel m = random_chain(beads, 3u, 1.0f, true);
        run(m);
        EXPECT_EQ(rigid::blas_threads(), 1) << beads;
        // A detached helper may still be on its way out for a moment.
        for (int k = 0; k < 2000 && threads() > before; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(threads(), before) << beads;
    }
    hydropar.NTHREADS = 0;
}

// The fill of the lower triangle is a plain copy: every word below the diagonal becomes its
// mirror above it, the upper triangle and the diagonal stay, for orders around the tile and
// register-block edges, on one core and (order 600 and more) on helper threads.
TEST(TrvVol, LowerTriangleFillIsTheMirrorOfTheUpper) {
    for (int threads : {1, 4})
        for (int n : {1, 2, 3, 4, 5, 7, 63, 64, 65, 67, 129, 131, 603}) {
            hydropar.NTHREADS = threads;
            const std::size_t ld = static_cast<std::size_t>(n);
            std::vector<float> A(ld * ld);
            for (std::size_t q = 0; q < ld; ++q)
                for (std::size_t p = 0; p < ld; ++p)
                    A[p + q * ld] = p <= q ? static_cast<float>(1 + p + 1000 * q) : -1.0f;
            rigid::fill_lower(A.data(), n);
            int wrong = 0;
            for (std::size_t q = 0; q < ld; ++q)
                for (std::size_t p = 0; p < ld; ++p) {
                    const std::size_t lo = std::min(p, q), hi = std::max(p, q);
                    wrong += A[p + q * ld] != static_cast<float>(1 + lo + 1000 * hi);
                }
            EXPECT_EQ(wrong, 0) << "order " << n << ", " << threads << " threads";
        }
    hydropar.NTHREADS = 0;
}
