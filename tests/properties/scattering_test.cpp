#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fixture.hpp"
#include "properties/scattering.hpp"

using namespace vardolin;

namespace {

using Scattering = vardolin::testing::PropsTest;

constexpr double PI = 3.14159265358979323846;

ScatteringVectors& vectors() {
    static ScatteringVectors q;
    return q;
}

// Nodes and weights of n-point Gauss-Legendre quadrature on [-1, 1] (Newton on P_n).
void gauss_legendre(int n, std::vector<double>& x, std::vector<double>& w) {
    x.assign(n, 0.0);
    w.assign(n, 0.0);
    for (int i = 0; i < n; ++i) {
        double z = std::cos(PI * (i + 0.75) / (n + 0.5));
        double dp = 0;
        for (int it = 0; it < 100; ++it) {
            double p0 = 1, p1 = z;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2.0 * k - 1) * z * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            dp = n * (z * p1 - p0) / (z * z - 1);
            const double dz = p1 / dp;
            z -= dz;
            if (std::fabs(dz) < 1e-15) break;
        }
        x[i] = z;
        w[i] = 2.0 / ((1 - z * z) * dp * dp);
    }
}

TEST_F(Scattering, DebyeSumOfADimerAndOfOneBead) {
    // Two beads d = 3 nm apart: P = (2 + 2 sin(qd)/(qd))/4; P(0) = 1.
    units.UNITL = 1.0e-7f;
    beads({{0, 0, 0, 1}, {0, 3, 0, 1}});
    const std::vector<float> q = {0.0f, 1.0e5f, 1.0e6f, 5.0e6f, 1.0e7f, 3.0e7f};
    std::vector<float> p(q.size(), -1.0f);
    debye(q.data(), static_cast<int>(q.size()), p.data());
    for (std::size_t n = 0; n < q.size(); ++n) {
        const double x = q[n] * 3.0e-7;
        const double exact = x == 0 ? 1.0 : (2 + 2 * std::sin(x) / x) / 4;
        EXPECT_NEAR(p[n], exact, 2e-6) << "q = " << q[n];
    }
    // q = pi/d: the half-way point, 0.5.
    beads({{0, 0, 0, 1}, {1.0e7f, 0, 0, 1}});  // 1 cm apart
    const float qpi = static_cast<float>(PI);
    float pp = 0;
    debye(&qpi, 1, &pp);
    EXPECT_NEAR(pp, 0.5, 1e-6);
    // One bead: no pairs, P = 1 for every vector, by either kernel.
    beads({{5, 6, 7, 1}});
    debye(q.data(), static_cast<int>(q.size()), p.data());
    for (float v : p) EXPECT_EQ(v, 1.0f);
    vectors()(1, 1) = 1.0e7f;
    vectors()(2, 3) = -2.0e6f;
    formfactor(vectors(), 2, p.data());
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[1], 1.0f);
}

TEST_F(Scattering, FormFactorAtZeroVectorIsOneAndNoBeadsGiveZero) {
    units.UNITL = 1.0e-7f;
    beads({{0, 0, 0, 1}, {1, 2, 3, 1}, {-4, 0.5f, 2, 1}, {1, 2, 3, 1}});  // two beads coincide
    ScatteringVectors& q = vectors();
    for (int c = 1; c <= 3; ++c) q(1, c) = 0.0f;
    float p = -1;
    formfactor(q, 1, &p);
    EXPECT_FLOAT_EQ(p, 1.0f);
    pos.N = 0;
    formfactor(q, 1, &p);
    EXPECT_EQ(p, 0.0f);
    float pd = -1, zero = 0;
    debye(&zero, 1, &pd);
    EXPECT_EQ(pd, 0.0f);
}

TEST_F(Scattering, OrientationAverageOfTheFormFactorIsTheDebyeSum) {
    // Five beads in nm; the form factor averaged over the directions of q by a product rule
    // (Gauss-Legendre in cos theta, equal steps in phi, exact far beyond q r = 6) equals the
    // Debye sum at |q|, within the cosine table's step of pi/18000.
    units.UNITL = 1.0e-7f;
    beads({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {1, 1, 1, 1}, {2, 1.5f, 0.5f, 1}});
    const std::vector<float> qmag = {1.0e6f, 5.0e6f, 1.0e7f, 2.0e7f};
    std::vector<double> mu, wmu;
    constexpr int NMU = 24, NPHI = 48;
    gauss_legendre(NMU, mu, wmu);
    ScatteringVectors& q = vectors();
    int nq = 0;
    for (float qm : qmag) {
        for (int a = 0; a < NMU; ++a) {
            const double s = std::sqrt(1 - mu[a] * mu[a]);
            for (int b = 0; b < NPHI; ++b) {
                const double phi = 2 * PI * b / NPHI;
                ++nq;
                q(nq, 1) = static_cast<float>(qm * s * std::cos(phi));
                q(nq, 2) = static_cast<float>(qm * s * std::sin(phi));
                q(nq, 3) = static_cast<float>(qm * mu[a]);
            }
        }
    }
    std::vector<float> p(nq);
    formfactor(q, nq, p.data());
    std::vector<float> pd(qmag.size());
    debye(qmag.data(), static_cast<int>(qmag.size()), pd.data());
    // The Debye sum from the pair distances, in double precision.
    for (std::size_t m = 0; m < qmag.size(); ++m) {
        double avg = 0;
        for (int a = 0; a < NMU; ++a) {
            for (int b = 0; b < NPHI; ++b) avg += wmu[a] / 2 / NPHI * p[m * NMU * NPHI + a * NPHI + b];
        }
        double exact = 5;
        for (int i = 1; i <= 5; ++i) {
            for (int j = i + 1; j <= 5; ++j) {
                double r2 = 0;
                for (int k = 1; k <= 3; ++k) r2 += std::pow(pos.X(k, j) - pos.X(k, i), 2);
                const double x = qmag[m] * std::sqrt(r2) * 1e-7;
                exact += 2 * std::sin(x) / x;
            }
        }
        exact /= 25;
        EXPECT_NEAR(pd[m], exact, 2e-6) << "|q| = " << qmag[m];
        EXPECT_NEAR(avg, exact, 3e-4) << "|q| = " << qmag[m];
    }
    EXPECT_LT(pd.back(), 0.5f);  // the test reaches well into the decay
}

TEST_F(Scattering, TabulatedCosineFilledBeforeItsFirstUseAndIndexedInRange) {
    // Before any form factor: the table is filled on first use (cos 0 = 1, not 0).
    float arg = 0.0f;
    EXPECT_EQ(coseno(arg), 1.0f);
    // -1 reads entry int(18000/3.1415925) = 5729 and leaves ARG = 1.
    arg = -1.0f;
    const float c = coseno(arg);
    EXPECT_EQ(arg, 1.0f);
    EXPECT_NEAR(c, std::cos(5729 * 3.1415925 / 18000), 1e-7);
    // Arguments past one turn come back by whole turns; huge ones still index the table.
    struct Case {
        float arg;
        double reduced;  // the argument less whole turns of 6.283185, by hand
    };
    const Case cases[] = {{7.0f, 7.0 - 6.283185}, {-20.0f, 20.0 - 3 * 6.283185}, {1.0e10f, -1}, {3.0e38f, -1}};
    for (const Case& k : cases) {
        float a = k.arg;
        const float v = coseno(a);
        EXPECT_GE(a, 0.0f) << k.arg;
        EXPECT_LE(a, 6.283185f) << k.arg;
        if (k.reduced >= 0) {
            EXPECT_NEAR(a, k.reduced, 2e-6) << k.arg;
        }
        EXPECT_NEAR(v, std::cos(static_cast<double>(a)), 2e-4) << k.arg;
    }
    arg = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(coseno(arg)));
    // In the form factor: vectors far beyond the table's span, and one not a number.
    units.UNITL = 1.0f;
    beads({{0, 0, 0, 1}, {1, 0, 0, 1}});
    ScatteringVectors& q = vectors();
    q(1, 1) = 1.0e12f;
    q(2, 1) = 3.0e38f;
    q(3, 1) = std::numeric_limits<float>::quiet_NaN();
    float p[3];
    formfactor(q, 3, p);
    EXPECT_GE(p[0], 0.0f);  // (1 + cos)/2
    EXPECT_LE(p[0], 1.0f);
    EXPECT_GE(p[1], 0.0f);
    EXPECT_TRUE(std::isnan(p[2]));
}

TEST_F(Scattering, TooManyVectorsLeavePUntouched) {
    beads({{0, 0, 0, 1}, {1, 0, 0, 1}});
    float p = -3.0f;
    formfactor(vectors(), 40001, &p);
    EXPECT_EQ(p, -3.0f);
    EXPECT_EQ(screen(), "NUMBER OF CASES=  40001 EXCEEDED MAXIMUM DIMENSION OF 40000\n");
}

TEST_F(Scattering, StressTermsFromPositionsAndForces) {
    // Beads at x = 1 and 3 nm (centre 2 nm) pulled apart by 2 dyn along x, 5 dyn along y on
    // the second: S_xx = UNITE (1e-7 x 2 + 1e-7 x 2), S_xy = UNITE (1e-7 x 5 - 1e-7 x 0).
    units.UNITL = 1.0e-7f;
    units.UNITE = 4.0e-14f;
    beads({{1, 7, 0, 1}, {3, 7, 0, 1}});
    parfue.FUER(1, 1) = -2.0f;
    parfue.FUER(1, 2) = 2.0f;
    parfue.FUER(2, 2) = 5.0f;
    float s = 0;
    stressc2(1, 1, s);
    EXPECT_FLOAT_EQ(s, 4.0e-14f * 4.0e-7f);
    stressc2(1, 2, s);
    EXPECT_FLOAT_EQ(s, 4.0e-14f * 5.0e-7f);
    stressc2(2, 1, s);  // both beads at the centre's y
    EXPECT_EQ(s, 0.0f);
    // The second force array is never written: always 0.
    stressc1(1, 1, s);
    EXPECT_EQ(s, 0.0f);
    s = 9.0f;
    stressc2(1, 4, s);
    EXPECT_EQ(s, 9.0f);
    EXPECT_EQ(screen(), " ERROR IN STRESSC2: AXES K=      1 M=      4 NOT VALID\n");
}

}  // namespace
