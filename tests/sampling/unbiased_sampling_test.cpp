// Metropolis sampling against an exact equilibrium: a sampler whose deviates are tied to one
// another (a move and the deviate that judges it, or the moves of two beads) drifts off it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "records/records.hpp"
#include "sampling/metropolis.hpp"
#include "sampling/model_builder.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

// Mean of a series of blocks and the standard error of that mean.
struct BlockMean {
    double sum = 0, sum2 = 0;
    int blocks = 0;
    void add(double v) {
        sum += v;
        sum2 += v * v;
        ++blocks;
    }
    double mean() const { return sum / blocks; }
    double error() const {
        const double m = mean();
        return std::sqrt((sum2 / blocks - m * m) / (blocks - 1));
    }
};

}  // namespace

// A free Gaussian dumbbell, springs of energy H/2 Q^2 kT between beads 2 and 6 of a nine-bead
// model whose seven other beads never move. Its connector Q = r6 - r2 is Gaussian with
// <Qk> = 0 and <Qk^2> = 1/H on each axis, whatever the step amplitude.
// Nine beads take 28 deviates a step; the acceptance deviate is the 28th, so a generator
// with a lag-12/24 relation makes it a function of the x deviates of beads 2 and 6 (the
// 4th and 16th), which here decide the energy change, and the sampler drifts. Measured by
// hand with the subtract-with-borrow generator this one replaced (four seeds): <Qx> = -0.058
// (47 to 58 errors off) and <Qx^2> 19.5 % too small (76 to 95 errors off).
TEST(UnbiasedSampling, FreeDumbbellAmongFixedBeadsHasItsExactGaussianMoments) {
    constexpr float H = 3.0f;
    constexpr int BLOCKS = 50;
    constexpr int STEPS_PER_BLOCK = 40000;
    start_model();
    for (int i = 0; i < 9; ++i) bead(3.0f * static_cast<float>(i), 5.0f, 0.0f);
    for (int i = 1; i <= 9; ++i) beadmove.IMOVE(i) = (i == 2 || i == 6) ? 0 : 9;
    pos.X(1, 2) = 0.0f;
    pos.X(2, 2) = 0.0f;
    pos.X(1, 6) = 0.5f;
    pos.X(2, 6) = 0.0f;
    add_spring(2, 6, 2, {H});
    bddata.DELTAT = 0.6f;
    bddata.ISEED = 4711;
    monini();

    BlockMean q[3], q2[3];
    for (int b = 0; b < BLOCKS; ++b) {
        double s[3] = {0, 0, 0}, s2[3] = {0, 0, 0};
        for (int step = 0; step < STEPS_PER_BLOCK; ++step) {
            montecarlo();
            for (int k = 0; k < 3; ++k) {
                const double d = static_cast<double>(pos.X(k + 1, 6)) - pos.X(k + 1, 2);
                s[k] += d;
                s2[k] += d * d;
            }
        }
        for (int k = 0; k < 3; ++k) {
            q[k].add(s[k] / STEPS_PER_BLOCK);
            q2[k].add(s2[k] / STEPS_PER_BLOCK);
        }
    }
    // Fixed beads stay put.
    EXPECT_EQ(pos.X(1, 1), 0.0f);
    EXPECT_EQ(pos.X(1, 9), 24.0f);
    const double exact2 = 1.0 / H;
    for (int k = 0; k < 3; ++k) {
        // The errors must be small for the comparison to mean anything.
        ASSERT_LT(q2[k].error(), 0.01 * exact2) << "axis " << k + 1;
        EXPECT_NEAR(q[k].mean(), 0.0, 4.0 * q[k].error()) << "axis " << k + 1;
        EXPECT_NEAR(q2[k].mean(), exact2, 4.0 * q2[k].error()) << "axis " << k + 1;
    }
}
