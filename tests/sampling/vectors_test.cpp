#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "records/records.hpp"
#include "sampling/pair_lanes.hpp"
#include "sampling/recentre.hpp"
#include "sampling/vectors.hpp"

using namespace vardolin;

namespace {

void place(int bead, float x, float y, float z) {
    pos.X(1, bead) = x;
    pos.X(2, bead) = y;
    pos.X(3, bead) = z;
}

#if defined(VARDOLIN_PAIRS_AVX2)
// nint_lanes of eight values.
__attribute__((target("avx2"))) void nint_of_eight(const float* v, float* out) {
    _mm256_storeu_ps(out, pairlanes::nint_lanes(_mm256_loadu_ps(v)));
}
#endif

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

// The nearest integer and the nearest image that the periodic box takes without the maths
// library's call hold the bits of the library's round (halves away from zero): at halves and
// the values beside them, at -0, at the largest values that are not whole and the smallest that
// are, at infinities and values that are not numbers, and at every 251st bit pattern; the
// nearest image at separations beside 0.4999 and 0.5 box lengths (where it takes the short
// way), beside whole box lengths, and at separations of any size.
TEST(PairVectors, NearestIntegerAndImageHoldTheBitsOfTheLibraryRound) {
    auto bits = [](float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    auto same = [&](float a, float b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); };
    std::vector<float> values = {0.0f, -0.0f, 1e-45f, -1e-45f, 8388607.5f, -8388607.5f, 8388608.0f, 8388609.0f,
                                 4194303.5f, FLT_MAX, -FLT_MAX, INFINITY, -INFINITY, NAN};
    for (float h : {0.5f, 1.5f, 2.5f, 1000.5f}) {
        for (float v : {h, -h}) {
            values.push_back(v);
            values.push_back(std::nextafter(v, 0.0f));
            values.push_back(std::nextafter(v, 2.0f * v));
        }
    }
    for (float v : values) EXPECT_TRUE(same(nint_away(v), std::round(v))) << v;
    int wrong = 0;
    for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += 251) {
        const std::uint32_t w = static_cast<std::uint32_t>(b);
        float v;
        std::memcpy(&v, &w, sizeof v);
        wrong += !same(nint_away(v), std::round(v));
    }
    EXPECT_EQ(wrong, 0);
#if defined(VARDOLIN_PAIRS_AVX2)
    // The eight-pair form, on the same values.
    if (processor::has_avx2()) {
        wrong = 0;
        for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += 8 * 251) {
            float v[8], out[8];
            for (int l = 0; l < 8; ++l) {
                const std::uint32_t w = static_cast<std::uint32_t>(b + 251 * static_cast<std::uint64_t>(l));
                std::memcpy(&v[l], &w, sizeof w);
            }
            nint_of_eight(v, out);
            for (int l = 0; l < 8; ++l) wrong += !same(out[l], std::round(v[l]));
        }
        for (std::size_t k = 0; k < values.size(); k += 8) {
            float v[8], out[8];
            for (int l = 0; l < 8; ++l) v[l] = values[(k + l) % values.size()];
            nint_of_eight(v, out);
            for (int l = 0; l < 8; ++l) wrong += !same(out[l], std::round(v[l]));
        }
        EXPECT_EQ(wrong, 0);
    }
#endif

    std::mt19937 gen(5);
    for (float L : {10.0f, 100.0f, 0.3f, 7.0f}) {
        std::vector<float> d = {0.0f, -0.0f, NAN, INFINITY, -INFINITY, 1e30f, 3.5f * L, -3.5f * L, L, -L};
        for (float m : {0.4999f, 0.5f, 1.0f}) {
            const float at = m * L;
            for (float v : {at, -at}) {
                d.push_back(v);
                d.push_back(std::nextafter(v, 0.0f));
                d.push_back(std::nextafter(v, 2.0f * v));
            }
        }
        std::uniform_real_distribution<float> any(-3.0f * L, 3.0f * L);
        for (int k = 0; k < 10000; ++k) d.push_back(any(gen));
        for (float v : d)
            EXPECT_TRUE(same(vectors_detail::nearest_image(v, L), v - L * std::round(v / L))) << v << " in " << L;
    }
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
