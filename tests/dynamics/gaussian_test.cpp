// Gaussian deviates and correlated displacements.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dynamics/dynamics.hpp"
#include "records/records.hpp"
#include "sampling/stops.hpp"
#include "support/console.hpp"

using namespace vardolin;

// 200000 deviates from one seed must match the N(0, 1) moments within four standard errors each;
// the fourth moment has variance 105 - 9 = 96, so its bound is 4 sqrt(96/200000), about 0.088.
TEST(Gaussian, MomentsOfTheDeviates) {
    reset_records();
    const int n = 200000;
    std::vector<float> x(n + 1);
    gau11(12345, n, x.data());
    double s1 = 0, s2 = 0, s4 = 0;
    for (int k = 0; k < n; ++k) {
        s1 += x[k];
        s2 += double(x[k]) * x[k];
        s4 += std::pow(double(x[k]), 4);
    }
    // Standard errors of the sample mean, variance and fourth moment of N(0, 1).
    EXPECT_NEAR(s1 / n, 0.0, 4.0 / std::sqrt(n));
    EXPECT_NEAR(s2 / n, 1.0, 4.0 * std::sqrt(2.0 / n));
    EXPECT_NEAR(s4 / n, 3.0, 4.0 * std::sqrt(96.0 / n));
}

TEST(Gaussian, PairsAndOddCounts) {
    reset_records();
    float four[4];
    gau11(7, 4, four);
    // Resetting the records restarts the generator, so two calls of two deviates must continue the
    // stream of one call of four.
    reset_records();
    float a[2], b[2];
    gau11(7, 2, a);
    gau11(7, 2, b);
    EXPECT_EQ(a[0], four[0]);
    EXPECT_EQ(a[1], four[1]);
    EXPECT_EQ(b[0], four[2]);
    EXPECT_EQ(b[1], four[3]);
    // An odd count makes the pair's second deviate too.
    reset_records();
    // Two slots, because a count of 1 still writes both deviates of its pair.
    float one[2] = {0.0f, 0.0f};
    gau11(7, 1, one);
    EXPECT_EQ(one[0], four[0]);
    EXPECT_EQ(one[1], four[1]);
}

TEST(Gaussian, CorrelatedDeviatesHaveTheirCovariance) {
    reset_records();
    // A positive-definite 3 x 3 matrix in packed upper storage: (1,1) (1,2) (2,2) (1,3) (2,3) (3,3).
    const double C[3][3] = {{2.0, 0.6, -0.4}, {0.6, 1.0, 0.3}, {-0.4, 0.3, 1.5}};
    float factor[6] = {2.0f, 0.6f, 1.0f, -0.4f, 0.3f, 1.5f};
    const int n = 60000;
    double sum[3] = {0, 0, 0}, prod[3][3] = {};
    for (int s = 0; s < n; ++s) {
        float x[4];
        // The flag is 1 only on the first sample, which factors factor[] in place; later calls
        // reuse that factor, and x has a fourth slot because the odd order 3 draws one extra
        // deviate.
        vecvaco_lapack(99, factor, 6, 3, s == 0 ? 1 : 0, x);
        for (int p = 0; p < 3; ++p) {
            sum[p] += x[p];
            for (int q = 0; q < 3; ++q) prod[p][q] += double(x[p]) * x[q];
        }
    }
    for (int p = 0; p < 3; ++p) {
        EXPECT_NEAR(sum[p] / n, 0.0, 4.0 * std::sqrt(C[p][p] / n));
        for (int q = 0; q < 3; ++q) {
            // Var(x_p x_q) = C_pp C_qq + C_pq^2 for a Gaussian vector.
            const double err = std::sqrt((C[p][p] * C[q][q] + C[p][q] * C[p][q]) / n);
            EXPECT_NEAR(prod[p][q] / n, C[p][q], 4.0 * err) << p << " " << q;
        }
    }
}

TEST(Gaussian, OneByOneCovarianceScalesTheDeviate) {
    reset_records();
    float z[2];
    gau11(5, 1, z);
    reset_records();
    float c[1] = {4.0f};
    float x[2];
    // With the same seed after a reset, the 1 x 1 factor sqrt(4) = 2 must scale the very deviate
    // gau11 gave.
    vecvaco_lapack(5, c, 1, 1, 1, x);
    EXPECT_FLOAT_EQ(c[0], 2.0f);  // the factor
    EXPECT_FLOAT_EQ(x[0], 2.0f * z[0]);
}

TEST(Gaussian, MatrixThatIsNotPositiveDefiniteStops) {
    reset_records();
    // The second pivot is 1 - 2 * 2 = -3, so the factorisation fails there and reports INFO 2.
    float c[3] = {1.0f, 2.0f, 1.0f};  // [[1, 2], [2, 1]]
    float x[2];
    vardolin::testing::ConsoleCapture console;
    EXPECT_TRUE(testmodel::stops([&] { vecvaco_lapack(5, c, 3, 2, 1, x); }));
    EXPECT_EQ(console.screen(), " Fail in Cholesky decomposition. INFO=           2\n");
}
