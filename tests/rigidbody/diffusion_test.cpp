/*
 * Checks cendif_d, which reads the rotational tensor from tens.DRR, takes the translational and
 * coupling tensors as arguments and leaves its results in the tens and travis records. A general
 * coupling must come out symmetric, with DT the mean of DTT's trace and FT its reciprocal. A
 * coupling that is already symmetric must leave XCD at zero and both tensors unchanged.
 */
#include <gtest/gtest.h>

#include "records/records.hpp"
#include "rigidbody/rigidbody.hpp"

using namespace vardolin;

namespace {

// Needs exactly nine values, read as rows one to three.
Mat3 matrix(std::initializer_list<float> rows) {  // given row by row
    Mat3 M;
    auto it = rows.begin();
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) M(a, b) = *it++;
    return M;
}

}  // namespace

// The centre of diffusion is the point where the coupling tensor is symmetric.
TEST(Cendif, CouplingBecomesSymmetricAtTheCentre) {
    reset_records();
    tens.DRR = matrix({0.30f, 0.02f, -0.01f, 0.02f, 0.25f, 0.03f, -0.01f, 0.03f, 0.40f});
    const Mat3 DIF = matrix({1.0f, 0.1f, 0.0f, 0.1f, 0.9f, 0.05f, 0.0f, 0.05f, 1.1f});
    const Mat3 CDI = matrix({0.05f, 0.31f, -0.12f, -0.20f, 0.02f, 0.44f, 0.09f, -0.27f, -0.03f});
    cendif_d(0, DIF, CDI);
    for (int a = 1; a <= 3; ++a)
        for (int b = a + 1; b <= 3; ++b) EXPECT_NEAR(tens.DTR(a, b), tens.DTR(b, a), 1e-6f);
    EXPECT_NEAR(travis.DT, (tens.DTT(1, 1) + tens.DTT(2, 2) + tens.DTT(3, 3)) / 3.0f, 1e-7f);
    EXPECT_FLOAT_EQ(travis.FT, 1.0f / travis.DT);

    // A symmetric coupling: already at the centre.
    const Mat3 SYM = matrix({0.05f, 0.1f, 0.2f, 0.1f, 0.0f, -0.3f, 0.2f, -0.3f, 0.07f});
    cendif_d(0, DIF, SYM);
    for (int a = 1; a <= 3; ++a) {
        EXPECT_EQ(travis.XCD(a), 0.0f);
        for (int b = 1; b <= 3; ++b) {
            EXPECT_EQ(tens.DTT(a, b), DIF(a, b));
            EXPECT_EQ(tens.DTR(a, b), SYM(a, b));
        }
    }
}
