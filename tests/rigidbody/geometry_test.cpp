/*
 * Tests cenrad_d, which leaves the centre XCM, the volume VOL and the radius of gyration RG in the
 * other record. Model keeps up to eight beads in a fixed 8-by-3 array passed with its leading
 * dimension. reset_records runs first so no earlier values remain.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "records/records.hpp"
#include "rigidbody/rigidbody.hpp"

using namespace vardolin;

namespace {

// A small bead model with leading dimension 8.
struct Model {
    static constexpr int NDIM = 8;
    FArray2<float, NDIM, 3> X{};
    FArray<float, NDIM> E{};
    int N = 0;
    void add(float x, float y, float z, float s) {
        ++N;
        X(N, 1) = x;
        X(N, 2) = y;
        X(N, 3) = z;
        E(N) = s;
    }
};

}  // namespace

TEST(Cenrad, OneBeadCentreVolumeAndOwnExtent) {
    reset_records();
    Model m;
    m.add(1.5f, -2.0f, 3.0f, 2.0f);
    for (int ivolg : {0, 1, 2}) {
        cenrad_d(ivolg, 0, Model::NDIM, m.N, m.X.data(), m.E.data());
        EXPECT_FLOAT_EQ(other.XCM(1), 1.5f);
        EXPECT_FLOAT_EQ(other.XCM(2), -2.0f);
        EXPECT_FLOAT_EQ(other.XCM(3), 3.0f);
        // 4.18879 is 4 pi / 3, so a radius of 2 gives eight times that.
        EXPECT_NEAR(other.VOL, 4.18879f * 8.0f, 1e-4f);
        // Only IVOLG 1 adds the sphere's own extent; 2 acts as 0.
        EXPECT_NEAR(other.RG, ivolg == 1 ? std::sqrt(0.6f) * 2.0f : 0.0f, 1e-5f) << ivolg;
    }
}

TEST(Cenrad, CentreWeightedByBeadVolume) {
    reset_records();
    Model m;
    m.add(0.0f, 0.0f, 0.0f, 1.0f);
    m.add(4.0f, 0.0f, 0.0f, 1.0f);
    cenrad_d(0, 0, Model::NDIM, m.N, m.X.data(), m.E.data());
    EXPECT_FLOAT_EQ(other.XCM(1), 2.0f);
    EXPECT_FLOAT_EQ(other.RG, 2.0f);  // equal beads: half the distance

    // Beads are weighted by radius cubed, so radii 1 and 2 weigh 1 and 8, and the centre moves to
    // 4 x 8/9 = 32/9.
    m.E(2) = 2.0f;  // weights 1 and 8, not 1 and 2
    cenrad_d(1, 0, Model::NDIM, m.N, m.X.data(), m.E.data());
    EXPECT_NEAR(other.XCM(1), 4.0f * 8.0f / 9.0f, 1e-6f);
    const float xc = 32.0f / 9.0f;
    // With IVOLG 1 each bead adds 0.6 s^2, a solid sphere's own squared radius of gyration, to its
    // squared distance from the centre, weighted by volume: 0.6 for bead 1 and 0.6 x 4 for bead 2.
    const float rg2 = (xc * xc + 0.6f + 8.0f * ((4.0f - xc) * (4.0f - xc) + 0.6f * 4.0f)) / 9.0f;
    EXPECT_NEAR(other.RG, std::sqrt(rg2), 1e-5f);
    EXPECT_NEAR(other.VOL, 4.18879f * 9.0f, 1e-4f);
}
