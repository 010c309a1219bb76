/*
 * Checks two inversions: spin_d, which inverts a full column-major matrix in place and sets kdet
 * to 1 on a singular one, and invsto_d, which inverts a packed upper-triangle symmetric matrix and
 * reports through info1 and info2. Results are compared with hand inverses, with the product of
 * the original and its inverse, and with LAPACK's spptrf_ and spptri_ applied to the same packed
 * mobility matrix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bead_models.hpp"
#include "rigidbody/lapack.hpp"
#include "rigidbody/rigidbody.hpp"

using namespace vardolin;
using vardolin::testing::BeadModel;
using vardolin::testing::random_chain;

TEST(SpinD, SmallMatrices) {
    struct Case {
        int n;
        // Column by column, so {4, 2, 7, 6} is [[4, 7], [2, 6]]; its determinant is 10, and its
        // inverse [[0.6, -0.7], [-0.2, 0.4]] is stored as 0.6, -0.2, -0.7, 0.4.
        std::vector<float> a;  // column by column
        int kdet;
        std::vector<float> inverse;  // when kdet is 0
    };
    const Case cases[] = {
        {3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {2, {0, 1, 1, 0}, 0, {0, 1, 1, 0}},  // first pivot at (1, 2)
        {2, {4, 2, 7, 6}, 0, {0.6f, -0.2f, -0.7f, 0.4f}},
        {3, {1, 0, 2, 0, 0, 0, 3, 0, 4}, 1, {}},  // zero second row and column
        {3, {2, 0, 0, 0, 0, 0, 0, 0, 5}, 1, {}},  // zero on the diagonal
    };
    for (const Case& c : cases) {
        std::vector<float> a = c.a;
        int kdet = -1;
        spin_d(a.data(), c.n, c.n, kdet);
        EXPECT_EQ(kdet, c.kdet);
        // For singular cases only kdet is checked, not what is left in a.
        if (c.kdet != 0) continue;
        for (std::size_t w = 0; w < a.size(); ++w) EXPECT_NEAR(a[w], c.inverse[w], 1e-6f) << w;
    }
}

TEST(SpinD, SixBySixTimesOriginalIsIdentity) {
    FArray2<float, 6, 6> A, Ainv;
    // Each off-diagonal entry stays within about 0.33 of zero, so the five in a row sum to less
    // than the diagonal 3 and the matrix cannot be singular.
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i)
            A(i, j) =
                (i == j ? 3.0f : 0.0f) + 1.0f / static_cast<float>(i + 2 * j) - 0.1f * static_cast<float>((i * j) % 4);
    Ainv = A;
    int kdet = -1;
    spin_d(Ainv.data(), 6, 6, kdet);
    ASSERT_EQ(kdet, 0);
    for (int j = 1; j <= 6; ++j)
        for (int i = 1; i <= 6; ++i) {
            double s = 0;
            // The product is summed in double so the check measures the inverse's error rather
            // than rounding in the product.
            for (int k = 1; k <= 6; ++k) s += static_cast<double>(A(i, k)) * Ainv(k, j);
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 2e-6) << i << "," << j;
        }
}

TEST(InvstoD, OneBeadGivesItsFriction) {
    // Packed upper triangle of order 3 in the order (1,1), (1,2), (2,2), (1,3), (2,3), (3,3): 0.25
    // I, whose inverse is 4 I.
    float B[6] = {0.25f, 0.0f, 0.25f, 0.0f, 0.0f, 0.25f};
    int info1 = -1, info2 = -1;
    invsto_d(B, 6, 3, info1, info2);
    EXPECT_EQ(info1, 0);
    EXPECT_EQ(info2, 0);
    const float expected[6] = {4.0f, 0.0f, 4.0f, 0.0f, 0.0f, 4.0f};
    for (int w = 0; w < 6; ++w) EXPECT_FLOAT_EQ(B[w], expected[w]);
}

TEST(InvstoD, NotPositiveDefiniteFailsAndLeavesInfo2) {
    // [[1, 2], [2, 1]]: the leading minor of order 2 is negative.
    float B[3] = {1.0f, 2.0f, 1.0f};
    int info1 = 0, info2 = 7;
    invsto_d(B, 3, 2, info1, info2);
    EXPECT_EQ(info1, 2);
    EXPECT_EQ(info2, 7);
}

// The full-storage routines give the packed routines' inverse to single-precision rounding.
TEST(InvstoD, AgreesWithPackedRoutines) {
    for (int n : {1, 7, 40, 120}) {
        BeadModel m = random_chain(n, 11u + n, 1.0f, n % 2 == 0);
        const int n3 = 3 * n;
        const std::size_t words = packed_size(n3);
        std::vector<float> full(words), packed(words);
        build_d(full.data(), static_cast<int>(words), HI_RPY, m.NDIM, n, m.X.data(), m.E.data());
        // The copy gives the LAPACK path the same input as invsto_d.
        packed = full;

        int info1 = -1, info2 = -1;
        invsto_d(full.data(), static_cast<int>(words), n3, info1, info2);
        ASSERT_EQ(info1, 0);
        ASSERT_EQ(info2, 0);
        int i1 = -1, i2 = -1;
        // Factor then invert from the factor, both on the upper packed triangle; the trailing 1 is
        // the length of the "U" argument.
        spptrf_("U", &n3, packed.data(), &i1, 1);
        ASSERT_EQ(i1, 0);
        spptri_("U", &n3, packed.data(), &i2, 1);
        ASSERT_EQ(i2, 0);

        double maxdiag = 0.0;
        // Differences are scaled by the largest diagonal entry of the inverse, so the bound does
        // not depend on the model's scale.
        for (int q = 1; q <= n3; ++q) maxdiag = std::max(maxdiag, double(packed[packed_offset(q, q)]));
        double worst = 0.0;
        for (std::size_t w = 0; w < words; ++w)
            worst = std::max(worst, std::fabs(double(full[w]) - packed[w]) / maxdiag);
        EXPECT_LT(worst, 2e-5) << "N = " << n;
    }
}
