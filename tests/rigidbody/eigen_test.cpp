/*
 * Tests ddelta and rotrlx_d on tensors whose eigenvalues are known exactly. tensor turns a chosen
 * diagonal by the test rotation, so the matrix is full while its spectrum is fixed. ddelta must
 * give the eigenvalues in ascending order, their mean, and the anisotropy sqrt(sum of squares
 * minus sum of pairwise products). rotrlx_d reads tens.DRR and fills rot with the mean, the
 * anisotropy, the eigenvalues and five relaxation rates with their reciprocal times.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "bead_models.hpp"
#include "records/records.hpp"
#include "rigidbody/rigidbody.hpp"

using namespace vardolin;

namespace {

// Q diag(ev) Q^T in single precision, with Q the test rotation by angle t (t = 0: diagonal).
Mat3 tensor(const double ev[3], double t) {
    double q[3][3];
    vardolin::testing::rotation(t, q);
    Mat3 A;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            double s = 0;
            // Entry (a, b) is the sum over k of q[a][k] ev[k] q[b][k], summed in double and
            // rounded to float once.
            for (int k = 0; k < 3; ++k) s += q[a][k] * ev[k] * q[b][k];
            A(a + 1, b + 1) = static_cast<float>(s);
        }
    return A;
}

}  // namespace

// Close eigenvalues stay apart, repeated ones stay repeated, at any orientation and scale.
TEST(Ddelta, EigenvaluesMeanAndAnisotropy) {
    // Each row lists its eigenvalues in ascending order, which the per-index check below relies
    // on; tolerances scale with the largest, ev[2], so tiny scales are held to the same relative
    // accuracy.
    const double cases[][3] = {
        {1, 1.05, 1.1},     {1, 1, 1.1},
        {1, 2, 3},          {1, 1.001, 1.1},
        {0.75, 0.75, 0.75}, {9.0 / 56, 9.0 / 56, 3.0 / 8},
        {1e-7, 2e-7, 3e-7}, {1e-3, 1.01e-3, 1.02e-3},
    };
    for (const auto& ev : cases)
        for (double t : {0.0, 0.7, 2.3}) {
            SCOPED_TRACE(::testing::Message() << ev[0] << " " << ev[1] << " " << ev[2] << " t " << t);
            FArray<float, 3> eig;
            float mean = 0, del = 0;
            int ier = -1;
            ddelta(tensor(ev, t), eig, mean, del, ier);
            ASSERT_EQ(ier, 0);
            const double m = (ev[0] + ev[1] + ev[2]) / 3;
            // For 1, 2, 3: 1 + 4 + 9 - 2 - 3 - 6 = 3, so del = sqrt(3), as in the diagonal test
            // below.
            const double d = std::sqrt(ev[0] * ev[0] + ev[1] * ev[1] + ev[2] * ev[2] - ev[0] * ev[1] - ev[0] * ev[2] -
                                       ev[1] * ev[2]);
            EXPECT_NEAR(mean, m, 4e-7 * m);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(eig(k + 1), ev[k], 2e-6 * ev[2]) << k;
            EXPECT_NEAR(del, d, 2e-6 * ev[2]);
        }
}

TEST(Ddelta, DiagonalInAnyOrderComesOutSorted) {
    Mat3 A{};
    A(1, 1) = 3, A(2, 2) = 1, A(3, 3) = 2;
    FArray<float, 3> eig;
    float mean = 0, del = 0;
    int ier = -1;
    ddelta(A, eig, mean, del, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_NEAR(eig(1), 1.0f, 1e-6f);
    EXPECT_NEAR(eig(2), 2.0f, 1e-6f);
    EXPECT_NEAR(eig(3), 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(mean, 2.0f);
    EXPECT_NEAR(del, std::sqrt(3.0f), 1e-6f);
}

TEST(Rotrlx, RatesAndTimes) {
    reset_records();
    struct Case {
        double ev[3];
        double t;
    };
    for (const Case& c : {Case{{1, 2, 3}, 0.0}, Case{{0.5, 0.5, 0.5}, 1.1}, Case{{1, 1, 1.1}, 0.4}}) {
        tens.DRR = tensor(c.ev, c.t);
        int ier = -1;
        rotrlx_d(0, ier);
        ASSERT_EQ(ier, 0);
        const double dr = (c.ev[0] + c.ev[1] + c.ev[2]) / 3;
        const double del = std::sqrt(c.ev[0] * c.ev[0] + c.ev[1] * c.ev[1] + c.ev[2] * c.ev[2] - c.ev[0] * c.ev[1] -
                                     c.ev[0] * c.ev[2] - c.ev[1] * c.ev[2]);
        // The five rates are 6 dr - 2 del, 3 (ev_k + dr) and 6 dr + 2 del; for 1, 2, 3 (dr 2, del
        // 1.732) they are 8.536, 9, 12, 15 and 15.464.
        const double relc[5] = {6 * dr - 2 * del, 3 * (c.ev[0] + dr), 3 * (c.ev[1] + dr), 3 * (c.ev[2] + dr),
                                6 * dr + 2 * del};
        EXPECT_NEAR(rot.DR, dr, 1e-6);
        EXPECT_NEAR(rot.DEL, del, 1e-6);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(rot.DROT(k + 1), c.ev[k], 1e-6);
        for (int k = 0; k < 5; ++k) {
            EXPECT_NEAR(rot.RELC(k + 1), relc[k], 1e-5 * relc[k]);
            EXPECT_NEAR(rot.TAU(k + 1), 1 / relc[k], 1e-5 / relc[k]);
        }
    }
}
