#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "casefiles/reader_support.hpp"

using namespace vardolin;

// Step counts from x = time / step + 1/2: the multiple of trunc(x), refused (not undefined)
// when the count would leave the signed 64-bit range (below 9.22e18) or x is not a number.
TEST(ReaderSupport, WholeStepsFitSixtyFourBitsOrAreRefused) {
    struct Case {
        float x;
        std::int64_t multiple;
        bool fits;
        std::int64_t steps;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {2.5f, 1000, true, 2000},                                 // 1500 / 1 / 1000 + 1/2: half rounds up to 2000
        {1.7f, 1000, true, 1000},                                 // 1200 / 1 / 1000 + 1/2
        {-2.5f, 100, true, -200},                                 // truncation toward zero
        {std::ldexp(1.0f, 53), 1000, true, 9007199254740992000},  // 1000 * 2^53 < 2^63
        {std::ldexp(1.0f, 54), 1000, false, 0},                   // 1000 * 2^54 > 2^63
        {std::ldexp(1.0f, 56), 100, true, 7205759403792793600},   // 100 * 2^56 < 2^63
        {std::ldexp(1.0f, 57), 100, false, 0},
        {-std::ldexp(1.0f, 57), 100, false, 0},
        {inf, 100, false, 0},
        {std::nanf(""), 1000, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        std::int64_t steps = 0;
        EXPECT_EQ(reader::whole_steps(c.x, c.multiple, steps), c.fits);
        EXPECT_EQ(steps, c.steps);
    }
}
