#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bead_models.hpp"
#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/simd.hpp"

using namespace vardolin;
using vardolin::testing::BeadModel;

namespace {

// The packed matrix of a model, read back as full 1-based elements.
struct Packed {
    std::vector<float> B;
    float operator()(int p, int q) const { return p <= q ? B[packed_offset(p, q)] : B[packed_offset(q, p)]; }
};

Packed build(BeadModel& m, int ind) {
    Packed P;
    P.B.assign(packed_size(3 * m.N) + 4, -99.0f);  // sentinel words after the triangle
    build_d(P.B.data(), static_cast<int>(P.B.size()), ind, m.NDIM, m.N, m.X.data(), m.E.data());
    return P;
}

// The off-diagonal block between two beads at distance d along the unit vector u (|u| = 1).
void expect_block(const Packed& P, const double expected[3][3], double tol) {
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) EXPECT_NEAR(P(r, 3 + c), expected[r - 1][c - 1], tol) << r << c;
}

}  // namespace

TEST(BuildD, OneBeadIsItsSelfMobility) {
    BeadModel m;
    m.add(3.0f, -1.0f, 2.0f, 2.0f);
    const Packed P = build(m, HI_RPY);
    const float expected[6] = {0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 0.5f};
    for (int w = 0; w < 6; ++w) EXPECT_EQ(P.B[w], expected[w]) << w;
    EXPECT_EQ(P.B[6], -99.0f);  // nothing past the triangle
}

// Two beads of radius 1 along (2, 1, 2)/3: the point form down to r = 2/1.01, the overlap form
// below; Oseen at any distance; nothing with IND 9.
TEST(BuildD, PairBlockByInteractionAndDistance) {
    const double u[3] = {2.0 / 3, 1.0 / 3, 2.0 / 3};
    struct Case {
        int ind;
        double r;
        double c_iso, c_uu;  // block = c_iso * I + c_uu * u u^T
    };
    const Case cases[] = {
        // RPY point form, A = 2/r^2: 6 [ (1 + A/3)/(8r) I + (1 - A)/(8r) u u^T ]
        {HI_RPY, 2.0, 6 * (1 + 0.5 / 3) / 16, 6 * 0.5 / 16},
        {HI_RPY, 1.99, 6 * (1 + 2 / (3 * 1.99 * 1.99)) / (8 * 1.99), 6 * (1 - 2 / (1.99 * 1.99)) / (8 * 1.99)},
        // overlap form, s = 1: (1 - 9r/32) I + 3r/32 u u^T
        {HI_RPY, 1.98, 1 - 9 * 1.98 / 32, 3 * 1.98 / 32},
        {HI_RPY, 1.0, 1 - 9.0 / 32, 3.0 / 32},
        // Oseen: 0.75/r (I + u u^T), even when overlapping
        {HI_OSEEN, 3.0, 0.25, 0.25},
        {HI_OSEEN, 1.0, 0.75, 0.75},
        {HI_NONE, 1.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        BeadModel m;
        m.add(0.5f, 0.25f, -1.0f, 1.0f);
        m.add(static_cast<float>(0.5 + c.r * u[0]), static_cast<float>(0.25 + c.r * u[1]),
              static_cast<float>(-1.0 + c.r * u[2]), 1.0f);
        const Packed P = build(m, c.ind);
        double e[3][3];
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) e[a][b] = (a == b ? c.c_iso : 0.0) + c.c_uu * u[a] * u[b];
        SCOPED_TRACE(::testing::Message() << "IND " << c.ind << " r " << c.r);
        expect_block(P, e, 2e-6);
        for (int p = 1; p <= 6; ++p) EXPECT_EQ(P(p, p), 1.0f);
    }
}

TEST(BuildD, OverlapOfUnequalBeadsUsesTheVolumeMeanRadius) {
    BeadModel m;
    m.add(0.0f, 0.0f, 0.0f, 1.0f);
    m.add(0.0f, 0.0f, 2.0f, 2.0f);  // r = 2 < 3/1.01
    const Packed P = build(m, HI_RPY);
    const double s = std::cbrt(4.5), r = 2.0;
    const double iso = (1 - 9 * r / (32 * s)) / s;
    const double e[3][3] = {{iso, 0, 0}, {0, iso, 0}, {0, 0, iso + 3 * r * r / (32 * s * r) / s}};
    expect_block(P, e, 2e-6);
    EXPECT_EQ(P(4, 4), 0.5f);
}

// The wide-vector build writes the same words as the portable one. A 4 x 4 x 3 grid of spacing
// 1.3 with radii 1 and 0.6 in turn: neighbours overlap (equal and unequal radii), distant beads
// take the point form; 48 columns of beads leave every remainder of the 16-bead lanes.
// Written in full storage, as the volume-corrected method does.
TEST(BuildD, WideVectorsWriteThePortableWords) {
    rigid::force_portable(false);
    if (!rigid::wide_vectors()) GTEST_SKIP() << "no AVX-512 on this processor";
    BeadModel m(48);
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            for (int c = 0; c < 3; ++c)
                m.add(1.3f * a + 0.01f * b, 1.3f * b - 0.02f * c, 1.3f * c + 0.03f * a, m.N % 2 == 0 ? 1.0f : 0.6f);
    int overlapping = 0;
    for (int j = 1; j <= m.N; ++j)
        for (int k = 1; k < j; ++k) {
            const double d = std::hypot(m.x(j, 1) - m.x(k, 1), m.x(j, 2) - m.x(k, 2), m.x(j, 3) - m.x(k, 3));
            overlapping += 1.01 * d < m.E[j - 1] + m.E[k - 1];
        }
    ASSERT_GT(overlapping, 50);
    // Full storage, the lower triangle a sentinel: no column block writes past row 3j.
    const int n = 3 * m.N;
    const auto full = [&](int ind) {
        std::vector<float> A(static_cast<std::size_t>(n) * n, -99.0f);
        for (int j = 1; j <= m.N; ++j) {
            float* col[4] = {nullptr};
            for (int r = 1; r <= 3; ++r) col[r] = A.data() + static_cast<std::size_t>(3 * (j - 1) + r - 1) * n;
            rigid::mobility_columns(col, ind, j, {m.X.data(), m.NDIM}, m.E.data());
        }
        return A;
    };
    for (int ind : {HI_RPY, HI_OSEEN, HI_NONE}) {
        const std::vector<float> wide = full(ind);
        rigid::force_portable(true);
        const std::vector<float> portable = full(ind);
        rigid::force_portable(false);
        for (std::size_t w = 0; w < wide.size(); ++w) {
            std::uint32_t a, b;
            std::memcpy(&a, &wide[w], 4);
            std::memcpy(&b, &portable[w], 4);
            ASSERT_EQ(a, b) << "IND " << ind << " word " << w;
        }
    }
}

TEST(PlacePick, BlocksRoundTripAndTranspose) {
    std::vector<float> B(packed_size(9), 0.0f);
    Mat3 BB;
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) BB(r, c) = static_cast<float>(10 * r + c);
    place_d(3, 1, BB, B.data(), static_cast<int>(B.size()));
    Mat3 got, tr;
    pick_d(3, 1, got, B.data(), static_cast<int>(B.size()));
    pick_d(1, 3, tr, B.data(), static_cast<int>(B.size()));
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(got(r, c), BB(r, c));
            EXPECT_EQ(tr(c, r), BB(r, c));
        }
    // Block (3, 1) lies in the rows of bead 1 and the columns of bead 3: M(c, 6 + r) = BB(r, c).
    EXPECT_EQ(B[packed_offset(2, 7)], BB(1, 2));

    // A diagonal block takes its upper triangle from the lower triangle of BB.
    place_d(2, 2, BB, B.data(), static_cast<int>(B.size()));
    EXPECT_EQ(B[packed_offset(4, 5)], BB(2, 1));
    EXPECT_EQ(B[packed_offset(5, 5)], BB(2, 2));
}
