/*
 * Tests the geometric kernels of the property step. They cover square distances and unit vectors
 * between beads scaled into centimetres by the unit of length, the radius of gyration corrected
 * for bead volume, the extent of the beads along one axis, and the transposing copy of coordinates
 * into the rigid-body work arrays. Each test places beads through the fixture and reads the
 * out-arguments or the captured screen.
 */
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "properties/kernels.hpp"

using namespace vardolin;

namespace {

using KernelsTest = vardolin::testing::PropsTest;

TEST_F(KernelsTest, SquareDistanceAndUnitVectorInCm) {
    units.UNITL = 1.0e-8f;
    beads({{1, 1, 1, 1}, {4, 5, 1, 1}});
    float r2 = 0, r2back = 0, r2u = 0;
    squadist(1, 2, r2);
    squadist(2, 1, r2back);
    // The beads differ by (3, 4, 0), so the square distance is 25, times UNITL squared (1e-16).
    EXPECT_FLOAT_EQ(r2, 25.0e-16f);
    EXPECT_EQ(r2, r2back);
    FArray<float, 3> u{};
    unitaryb(1, 2, r2u, u);
    EXPECT_FLOAT_EQ(r2u, 25.0e-16f);
    // (3, 4, 0) divided by the distance 5.
    EXPECT_FLOAT_EQ(u(1), 0.6f);
    EXPECT_FLOAT_EQ(u(2), 0.8f);
    EXPECT_FLOAT_EQ(u(3), 0.0f);
    unitaryb(2, 1, r2u, u);
    EXPECT_FLOAT_EQ(u(1), -0.6f);
}

TEST_F(KernelsTest, CoincidentBeadsLeaveUnitVectorAndWarn) {
    beads({{2, 2, 2, 1}});
    FArray<float, 3> u{};
    u(1) = 7.0f;
    u(2) = 8.0f;
    u(3) = 9.0f;
    float r2 = 5.0f;
    // A bead paired with itself gives zero square distance, so only the warning is written and the
    // vector keeps its old values.
    unitaryb(1, 1, r2, u);
    EXPECT_EQ(r2, 0.0f);
    EXPECT_EQ(u(1), 7.0f);
    EXPECT_EQ(u(2), 8.0f);
    EXPECT_EQ(u(3), 9.0f);
    EXPECT_EQ(screen(),
              "****  CAUTION SQUARE DISTANCE EQUAL (OR SMALLER?"
              "?) THAN ZERO\n"
              " I,J:   1   1 R2=   0.0000E+00\n");
}

TEST_F(KernelsTest, VolumeCorrectedRadiusOfGyration) {
    // One bead: only its own extent, 0.6 sigma^2; two equal beads at distance 2 add (d/2)^2.
    beads({{3, 4, 5, 2}});
    float r2g = 0;
    squagyrcorr(r2g);
    // A single bead of radius 2 gives 0.6 x 2^2 = 2.4.
    EXPECT_FLOAT_EQ(r2g, 2.4f);
    units.UNITL = 1.0e-8f;
    beads({{0, 0, 0, 1}, {0, 2, 0, 1}});
    squagyrcorr(r2g);
    // The spread of the two beads about their centre is 1, plus 0.6 x 1^2, giving 1.6, times
    // 1e-16.
    EXPECT_FLOAT_EQ(r2g, 1.6e-16f);
    // A straight rod of five beads of radius 0.5, spacing 1: 2 + 0.15.
    units.UNITL = 1.0f;
    beads({{0, 0, 0, 0.5f}, {0, 0, 1, 0.5f}, {0, 0, 2, 0.5f}, {0, 0, 3, 0.5f}, {0, 0, 4, 0.5f}});
    squagyrcorr(r2g);
    // Positions 0 to 4 have a mean square deviation of (4+1+0+1+4)/5 = 2, plus 0.6 x 0.5^2.
    EXPECT_FLOAT_EQ(r2g, 2.15f);
}

TEST_F(KernelsTest, Extension) {
    units.UNITL = 1.0e-7f;
    beads({{0, 0, 3, 1}, {1, 0, -1, 1}, {0, 2, 5, 1}});
    float ext = 0;
    exten(3, ext);
    // The extension is the spread of the coordinate on the given axis: z runs from -1 to 5, giving
    // 6, times 1e-7.
    EXPECT_FLOAT_EQ(ext, 6.0e-7f);
    exten(1, ext);
    EXPECT_FLOAT_EQ(ext, 1.0e-7f);
    beads({{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 1, 0, 1}});  // planar in xy
    exten(3, ext);
    EXPECT_EQ(ext, 0.0f);
    beads({{4, 5, 6, 1}});
    exten(2, ext);
    EXPECT_EQ(ext, 0.0f);
}

TEST_F(KernelsTest, CopyForRigidBodyMethodsTransposes) {
    beads({{1, 2, 3, 0.5f}, {4, 5, 6, 0.7f}});
    static HydCoords xx;
    static HydRadii e;
    brotohyd(2, xx, e);
    EXPECT_EQ(xx(2, 1), 4.0f);
    EXPECT_EQ(xx(1, 3), 3.0f);
    EXPECT_EQ(xx.data()[NDIMHYD], 2.0f);  // all x first, then all y
    EXPECT_EQ(e(2), 0.7f);
}

TEST_F(KernelsTest, TooManyBeadsForTheWorkArraysStop) {
    static HydCoords xx;
    static HydRadii e;
    in_.str("\n");  // the answer resumes the pause, but the copy cannot go on
    EXPECT_THROW(brotohyd(1001, xx, e), RunStop);
    const std::string s = screen();
    EXPECT_NE(s.find("ERROR IN BROTOHYD (proper_x). NUMBER OF BEADS N="), std::string::npos);
    EXPECT_NE(s.find("EXCEEDS MAXIMUM DIMENSION="), std::string::npos);
    EXPECT_NE(s.find("PRESS ANY KEY AND PROGRAM WILL STOP"), std::string::npos);
}

}  // namespace
