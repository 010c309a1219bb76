#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fixture.hpp"
#include "properties/further_kernels.hpp"

using namespace vardolin;

namespace {

using FurtherKernels = vardolin::testing::PropsTest;

TEST_F(FurtherKernels, HistogramBinsAndEdges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float v, vmin, vmax;
        int nbin, iflag, ibin;  // ibin -7: left as it was
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 10, 0, 1},    // the lower end opens bin 1
        {0.5f, 0.0f, 1.0f, 10, 0, 5},    // an interior edge belongs to the bin below it
        {1.0f, 0.0f, 1.0f, 10, 0, 10},   // the upper end stays in the last bin
        {1.01f, 0.0f, 1.0f, 10, 2, -7},  // above the range
        {-0.1f, 0.0f, 1.0f, 10, 1, -7},  // below the range
        {2.0f, 0.0f, 8.0f, 8, 0, 2},     // bins of width 1: edge 2 closes bin 2
        {2.001f, 0.0f, 8.0f, 8, 0, 3},
        {1.999f, 0.0f, 8.0f, 8, 0, 2},
        {-3.5f, -4.0f, -2.0f, 4, 0, 1},  // bin of width 0.5 from -4
        {3.0f, 3.0f, 3.0f, 5, 0, 1},     // a one-point range: its point in bin 1
        {3.1f, 3.0f, 3.0f, 5, 2, -7},
        {nan, 0.0f, 1.0f, 10, 2, -7},                   // not a number: in no bin
        {0.5f, 0.0f, 1.0f, 0, 2, -7},                   // no bins
        {1.0f, 0.0f, 1.0f, 1 << 26, 0, (1 << 26) - 7},  // 2^26 (1 - 2^-23) = 2^26 - 8
    };
    for (const Case& c : cases) {
        int ibin = -7, iflag = -1;
        intdistr(c.v, c.vmin, c.vmax, c.nbin, ibin, iflag);
        EXPECT_EQ(iflag, c.iflag) << c.v << " in " << c.vmin << ".." << c.vmax;
        EXPECT_EQ(ibin, c.ibin) << c.v << " in " << c.vmin << ".." << c.vmax;
    }
    // distr: a one in the bin, zeros elsewhere; all zeros outside the range.
    std::vector<float> h(5, 9.0f);
    int iflag = -1;
    distr(0.65f, 0.0f, 1.0f, 5, h.data(), iflag);
    EXPECT_EQ(iflag, 0);
    EXPECT_EQ(h, (std::vector<float>{0, 0, 0, 1, 0}));
    distr(7.0f, 0.0f, 1.0f, 5, h.data(), iflag);
    EXPECT_EQ(iflag, 2);
    EXPECT_EQ(h, (std::vector<float>(5, 0.0f)));
}

TEST_F(FurtherKernels, CentreAndRadiusOfGyrationByBothFormulas) {
    // Two beads 2 units apart: Rg^2 = 1.
    beads({{0, 0, 0, 1}, {0, 2, 0, 1}});
    float a = 0, b = 0;
    squagyr(a);
    squagyrdobsum(b);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 1.0f);
    // A right triangle 3-4-5, in nm: centre (1, 4/3, 0), Rg^2 = (9 + 16 + 25)/9 from the pairs.
    units.UNITL = 1.0e-7f;
    beads({{0, 0, 0, 1}, {3, 0, 0, 1}, {0, 4, 0, 1}});
    FArray<float, 3> rc;
    poscm(rc);
    EXPECT_FLOAT_EQ(rc(1), 1.0e-7f);
    EXPECT_FLOAT_EQ(rc(2), 4.0e-7f / 3.0f);
    EXPECT_EQ(rc(3), 0.0f);
    squagyr(a);
    squagyrdobsum(b);
    EXPECT_NEAR(a, 50.0 / 9.0 * 1e-14, 1e-20);
    EXPECT_NEAR(b, 50.0 / 9.0 * 1e-14, 1e-20);
    // No beads: zero, not a division by zero.
    pos.N = 0;
    squagyr(a);
    squagyrdobsum(b);
    poscm(rc);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(rc(1), 0.0f);
}

TEST_F(FurtherKernels, GyrationTensorOfARodHasOneEigenvalueAndAsphericityOne) {
    // Five beads on a line along (1, 2, 2)/3, spacing 3 units of 1 nm: one eigenvalue
    // (N^2 - 1)/12 x spacing^2 = 2 x 9 = 18 nm^2, two zero.
    units.UNITL = 1.0e-7f;
    beads({{0, 0, 0, 1}, {1, 2, 2, 1}, {2, 4, 4, 1}, {3, 6, 6, 1}, {4, 8, 8, 1}});
    FArray2<float, 3, 3> t;
    float rg2 = 0, sq = 0;
    tengyr(t, rg2);
    squagyr(sq);
    EXPECT_NEAR(rg2, 18.0e-14, 1e-19);
    EXPECT_NEAR(rg2, sq, 1e-19);
    EXPECT_NEAR(t(1, 2), 4.0e-14, 1e-19);  // (1/N) sum x y = 2 x 18/9
    EXPECT_EQ(t(1, 2), t(2, 1));
    FArray<float, 3> eig;
    float emean = 0, spread = 0, trace2 = 0, spread2 = 0;
    aspher(t, eig, emean, spread, trace2, spread2);
    EXPECT_NEAR(eig(1), 0.0, 1e-18);
    EXPECT_NEAR(eig(2), 0.0, 1e-18);
    EXPECT_NEAR(eig(3), 18.0e-14, 1e-18);
    EXPECT_NEAR(emean, 6.0e-14, 1e-19);
    EXPECT_NEAR(trace2, 324.0, 0.01);  // (18 nm^2)^2 in the unit of length
    EXPECT_NEAR(spread2 / trace2, 1.0, 1e-4);
    EXPECT_NEAR(spread, 18.0e-14, 1e-18);
}

TEST_F(FurtherKernels, GyrationTensorOfARegularTetrahedronIsIsotropic) {
    // Vertices of a cube's alternate corners, 1 unit of 2 nm: every eigenvalue 1 (unit^2).
    units.UNITL = 2.0e-7f;
    beads({{1, 1, 1, 1}, {1, -1, -1, 1}, {-1, 1, -1, 1}, {-1, -1, 1, 1}});
    FArray2<float, 3, 3> t;
    float rg2 = 0;
    tengyr(t, rg2);
    EXPECT_NEAR(rg2, 12.0e-14, 1e-19);
    FArray<float, 3> eig;
    float emean = 0, spread = 0, trace2 = 0, spread2 = 0;
    aspher(t, eig, emean, spread, trace2, spread2);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(eig(k), 4.0e-14, 1e-19) << k;
    EXPECT_NEAR(trace2, 9.0, 1e-5);
    EXPECT_NEAR(spread2, 0.0, 1e-5);
    EXPECT_NEAR(emean, 4.0e-14, 1e-19);
}

TEST_F(FurtherKernels, AsphericityOfGivenTensors) {
    struct Case {
        const char* name;
        float t[3][3];
        float eig[3], spread2, trace2;
    };
    const Case cases[] = {
        // I + 3 n n^T with n = (1, 2, 2)/3: eigenvalues 1, 1, 4, a double root.
        {"1, 1, 4",
         {{4.f / 3, 2.f / 3, 2.f / 3}, {2.f / 3, 7.f / 3, 4.f / 3}, {2.f / 3, 4.f / 3, 7.f / 3}},
         {1, 1, 4},
         9,
         36},
        // Three distinct roots: 1, 3, 5; 35 - 23 = 12.
        {"1, 3, 5", {{2, 1, 0}, {1, 2, 0}, {0, 0, 5}}, {1, 3, 5}, 12, 81},
        // The zero tensor (one bead): a triple root at 0, no undefined number.
        {"zero", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}, 0, 0},
    };
    units.UNITL = 0.5f;  // T is in cm^2: the kernel works on T/0.25
    for (const Case& c : cases) {
        FArray2<float, 3, 3> t;
        for (int l = 0; l < 3; ++l) {
            for (int k = 0; k < 3; ++k) t(l + 1, k + 1) = 0.25f * c.t[l][k];
        }
        FArray<float, 3> eig;
        float emean = -1, spread = -1, trace2 = -1, spread2 = -1;
        aspher(t, eig, emean, spread, trace2, spread2);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(eig(k + 1), 0.25 * c.eig[k], 1e-5) << c.name << k;
        EXPECT_NEAR(spread2, c.spread2, 1e-4) << c.name;
        EXPECT_NEAR(trace2, c.trace2, 1e-4) << c.name;
        EXPECT_NEAR(spread, 0.25 * std::sqrt(c.spread2), 1e-5) << c.name;
        EXPECT_NEAR(emean, 0.25 * (c.eig[0] + c.eig[1] + c.eig[2]) / 3, 1e-6) << c.name;
    }
}

TEST_F(FurtherKernels, BondOrientationOrder) {
    beads({{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 2.5f, 1}, {0, 0, 3, 1}});
    float p = 0;
    p2mean(3, p);
    EXPECT_FLOAT_EQ(p, 1.0f);
    p2mean(1, p);
    EXPECT_FLOAT_EQ(p, -0.5f);
    p2bond(2, 3, p);
    EXPECT_FLOAT_EQ(p, 1.0f);
    // A bond at 45 degrees to x: 1.5/2 - 0.5.
    beads({{0, 0, 0, 1}, {1, 1, 0, 1}});
    p2bond(1, 1, p);
    EXPECT_FLOAT_EQ(p, 0.25f);
    // No bond: p2mean gives 0; p2bond of a bond that does not exist refuses.
    beads({{0, 0, 0, 1}});
    p = 7.0f;
    p2mean(3, p);
    EXPECT_EQ(p, 0.0f);
    p = 7.0f;
    p2bond(1, 3, p);
    EXPECT_EQ(p, 7.0f);
    beads({{0, 0, 0, 1}, {1, 1, 0, 1}});
    p2bond(1, 4, p);
    EXPECT_EQ(p, 7.0f);
    EXPECT_EQ(screen(),
              " ERROR IN P2BOND: BOND I=      1 AXIS K=      3 NOT VALID (N=    1)\n"
              " ERROR IN P2BOND: BOND I=      1 AXIS K=      4 NOT VALID (N=    2)\n");
}

TEST_F(FurtherKernels, ZeroLengthBondKeepsTheUnitVectorBeforeIt) {
    beads({{0, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}});
    float p = 0;
    p2mean(3, p);
    EXPECT_FLOAT_EQ(p, 1.0f);
    EXPECT_NE(screen().find(" I,J:   2   3"), std::string::npos);
}

TEST_F(FurtherKernels, BondAnisotropyAndBirefringenceTerms) {
    // Two bonds of 2 units along x, in the case's unit (not converted).
    units.UNITL = 1.0e-7f;
    beads({{0, 0, 0, 1}, {2, 0, 0, 1}, {4, 0, 0, 1}});
    float a = 0;
    anisgaus(1, a);
    EXPECT_FLOAT_EQ(a, 8.0f);
    anisgaus(2, a);
    EXPECT_FLOAT_EQ(a, -4.0f);
    a = 5.0f;
    anisgaus(0, a);
    EXPECT_EQ(a, 0.0f);
    // Bonds of 2 nm with A = 2 nm: x = 1, 0.6 + 0.2 + 0.2 = 1; with A = 1 nm: x^2 = 4.
    float b = 0;
    birbeta1(1, 2.0e-7f, b);
    EXPECT_FLOAT_EQ(b, 1.0f);
    birbeta1(3, 2.0e-7f, b);
    EXPECT_FLOAT_EQ(b, -0.5f);
    birbeta2(1, 1.0e-7f, b);
    EXPECT_FLOAT_EQ(b, 4.0f);
    birbeta2(2, 1.0e-7f, b);
    EXPECT_FLOAT_EQ(b, -2.0f);
    // x = 2 in birbeta1: 0.6 x 4 + 0.2 x 16 + 0.2 x 64 = 18.4.
    birbeta1(1, 1.0e-7f, b);
    EXPECT_FLOAT_EQ(b, 18.4f);
    // A length A of 0 has no meaning: message, B unchanged.
    b = 3.0f;
    birbeta2(1, 0.0f, b);
    EXPECT_EQ(b, 3.0f);
    EXPECT_EQ(screen(), " ERROR IN BIRBETA2: REDUCING LENGTH A= 0.0000E+00 NOT VALID\n");
}

TEST_F(FurtherKernels, DisplacementsOfTheCentreEachFromItsOwnReference) {
    units.UNITL = 1.0e-7f;
    beads({{0, 0, 0, 1}, {2, 0, 0, 1}});
    float d2 = -1, d2b = -1;
    FArray2<float, 3, 3> dd;
    displcm(0, d2);
    EXPECT_EQ(d2, -1.0f);  // storing leaves D2 alone
    displace(0, dd, d2b);
    for (int i = 1; i <= 2; ++i) pos.X(1, i) += 1.0f;  // move by (1, 0, 0)
    displcm(1, d2);
    EXPECT_NEAR(d2, 1.0e-14, 1e-20);
    for (int i = 1; i <= 2; ++i) {
        pos.X(2, i) += 2.0f;  // then by (0, 2, 2)
        pos.X(3, i) += 2.0f;
    }
    displcm(1, d2);
    EXPECT_NEAR(d2, 8.0e-14, 1e-20);
    // displace measures from its own reference: (1, 2, 2) in all.
    displace(1, dd, d2b);
    EXPECT_NEAR(d2b, 9.0e-14, 1e-20);
    EXPECT_NEAR(dd(1, 2), 2.0e-14, 1e-20);
    EXPECT_NEAR(dd(3, 3), 4.0e-14, 1e-20);
    EXPECT_EQ(dd(2, 1), dd(1, 2));
    d2 = -1;
    displcm(2, d2);
    displace(-1, dd, d2);
    EXPECT_EQ(d2, -1.0f);
    EXPECT_EQ(screen(),
              " ERROR IN SUBROUTINE DISPLACE: IFLAG NOT 0 OR 1\n"
              " ERROR IN SUBROUTINE DISPLACE: IFLAG NOT 0 OR 1\n");
}

TEST_F(FurtherKernels, BeadCoordinatesAndCopyBackFromRigidBodyArrays) {
    units.UNITL = 1.0e-7f;
    beads({{1, 2, 3, 1}, {4, 5, 6, 1}});
    FArray<float, 3> xb{};
    coorbead(2, xb);
    EXPECT_FLOAT_EQ(xb(1), 4.0e-7f);
    EXPECT_FLOAT_EQ(xb(3), 6.0e-7f);
    coorbead(3, xb);
    EXPECT_FLOAT_EQ(xb(1), 4.0e-7f);
    EXPECT_EQ(screen(), " ERROR IN COORBEAD: BEAD I=      3 NOT BETWEEN 1 AND N=    2\n");

    static HydCoords xw;
    static HydRadii e;
    for (int i = 1; i <= 3; ++i) {
        e(i) = 0.1f * static_cast<float>(i);
        for (int k = 1; k <= 3; ++k) xw(i, k) = static_cast<float>(10 * i + k);
    }
    hydtobro(3, xw, e);
    EXPECT_EQ(pos.N, 3);
    EXPECT_EQ(pos.X(1, 3), 31.0f);
    EXPECT_EQ(pos.X(2, 1), 12.0f);
    EXPECT_EQ(pos.SIGMA(2), 0.2f);
}

TEST_F(FurtherKernels, CopyBackOfTooManyBeadsStops) {
    static HydCoords xw;
    static HydRadii e;
    in_.str("\n");
    EXPECT_THROW(hydtobro(1001, xw, e), RunStop);
    const std::string s = screen();
    EXPECT_NE(s.find("ERROR IN HYDTOBRO (proper_x). NUMBER OF BEADS N="), std::string::npos);
    EXPECT_NE(s.find("EXCEEDS MAXIMUM DIMENSION="), std::string::npos);
    EXPECT_NE(s.find("PRESS ANY KEY AND PROGRAM WILL STOP"), std::string::npos);
    EXPECT_EQ(pos.N, 0);
}

}  // namespace
