#include <gtest/gtest.h>

#include <cmath>

#include "records/records.hpp"
#include "sampling/recentre.hpp"
#include "sampling/vectors.hpp"

using namespace vardolin;

namespace {

void place(int bead, float x, float y, float z) {
    pos.X(1, bead) = x;
    pos.X(2, bead) = y;
    pos.X(3, bead) = z;
}

}  // namespace

TEST(Torsangl, CisTransAndRightAngles) {
    struct Case {
        float p4[3];
        float phi, phip;
    };
    const Case cases[] = {
        {{1, -1, 0}, 0.0f, -180.0f},  // trans
        {{1, 1, 0}, 180.0f, 0.0f},    // cis
        {{1, 0, 1}, 90.0f, -90.0f},  {{1, 0, -1}, 270.0f, 90.0f},
        {{1, 1, 1}, 135.0f, -45.0f},  // between cis and the +z quarter
        {{1, 1, -1}, 225.0f, 45.0f},  // its mirror image through the plane of P1, P2, P3
    };
    for (const auto& c : cases) {
        FArray2<float, 4, 3> coor{};
        const float pts[4][3] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {c.p4[0], c.p4[1], c.p4[2]}};
        for (int m = 1; m <= 4; ++m)
            for (int k = 1; k <= 3; ++k) coor(m, k) = pts[m - 1][k - 1];
        float phi = -1, phip = -1;
        torsangl(coor, phi, phip);
        EXPECT_NEAR(phi, c.phi, 2e-4f) << c.p4[0] << " " << c.p4[1] << " " << c.p4[2];
        EXPECT_NEAR(phip, c.phip, 2e-4f);
    }
}

TEST(Torsangl, CollinearPointsGiveNaN) {
    FArray2<float, 4, 3> coor{};
    const float pts[4][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 1, 0}};
    for (int m = 1; m <= 4; ++m)
        for (int k = 1; k <= 3; ++k) coor(m, k) = pts[m - 1][k - 1];
    float phi = 0, phip = 0;
    torsangl(coor, phi, phip);
    EXPECT_TRUE(std::isnan(phi));
    EXPECT_TRUE(std::isnan(phip));
}

TEST(PairVectors, PlainAndPeriodicImages) {
    reset_records();
    pos.N = 2;
    place(1, 1, 2, 2);
    place(2, 9, 5, 6);
    FArray<float, 3> u;
    float q;
    // No periodic axis: the plain difference; the bond's image shifts are not looked at.
    periodic.IMGX(1) = 5;
    distijbond(1, 1, 2, q, u);
    EXPECT_FLOAT_EQ(q, std::sqrt(64.0f + 9.0f + 16.0f));
    EXPECT_FLOAT_EQ(u(1), 8.0f / q);
    distijnonbond(1, 2, q, u);
    EXPECT_FLOAT_EQ(q, std::sqrt(89.0f));

    // Box length 10 along x only.
    walldata.BOX(1) = 10.0f;
    periodic.IMGX(3) = -1;
    periodic.IMGY(3) = 7;       // y is not periodic: ignored
    distijnonbond(1, 2, q, u);  // dx = 8 -> -2
    EXPECT_FLOAT_EQ(q, std::sqrt(4.0f + 9.0f + 16.0f));
    EXPECT_FLOAT_EQ(u(1), -2.0f / q);
    distijbond(3, 1, 2, q, u);  // 8 + 10 x (-1) = -2
    EXPECT_FLOAT_EQ(q, std::sqrt(29.0f));
    EXPECT_FLOAT_EQ(u(1), -2.0f / q);
    EXPECT_FLOAT_EQ(u(2), 3.0f / q);

    // Halves round away from zero: dx = 5 gives -5, dx = -5 gives 5.
    place(2, 6, 2, 2);
    distijnonbond(1, 2, q, u);
    EXPECT_FLOAT_EQ(q, 5.0f);
    EXPECT_FLOAT_EQ(u(1), -1.0f);
    distijnonbond(2, 1, q, u);
    EXPECT_FLOAT_EQ(u(1), 1.0f);
}

TEST(Recentre, RadiusWeightedCentreToOrigin) {
    reset_records();
    pos.N = 2;
    pos.SIGMA(1) = 1.0f;
    pos.SIGMA(2) = 3.0f;
    place(1, 0, 1, -2);
    place(2, 4, 1, 2);
    reducecdm();
    EXPECT_FLOAT_EQ(pos.X(1, 1), -3.0f);
    EXPECT_FLOAT_EQ(pos.X(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(pos.X(2, 1), 0.0f);
    EXPECT_FLOAT_EQ(pos.X(3, 1), -3.0f);
    EXPECT_FLOAT_EQ(pos.X(3, 2), 1.0f);
}

TEST(PotenNum, StepLookupWithoutInterpolation) {
    reset_records();
    potnum.NNUM = 4;
    for (int i = 1; i <= 4; ++i) {
        potnum.QNUM(i) = static_cast<float>(i);
        potnum.VNUM(i) = 10.0f * i;
        potnum.FNUM(i) = -1.0f * i;
    }
    struct Case {
        float q, f, v;
    };
    const Case cases[] = {{0.5f, -2, 20}, {1.5f, -2, 20},    {2.0f, -3, 30},
                          {2.5f, -3, 30}, {3.0f, -4, 1e32f}, {10.0f, -4, 1e32f}};
    for (const auto& c : cases) {
        float f = 0, v = 0;
        poten_num(c.q, f, v);
        EXPECT_EQ(f, c.f) << c.q;
        EXPECT_EQ(v, c.v) << c.q;
    }
    // A table of fewer than three points: the force of point 2 and the 1e32 wall.
    potnum.NNUM = 2;
    float f = 0, v = 0;
    poten_num(0.1f, f, v);
    EXPECT_EQ(f, -2.0f);
    EXPECT_EQ(v, 1e32f);
}
