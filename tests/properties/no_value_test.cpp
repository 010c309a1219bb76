// A conformation whose properties single precision cannot hold gets the no-value mark.
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "properties/averages.hpp"
#include "properties/property_sets.hpp"

using namespace vardolin;

namespace {

using NoValue = vardolin::testing::PropsTest;

// Two beads 2e20 units of length apart: the square distance, 4e40, is beyond single precision
// (3.4e38), and so is the square radius of gyration, 1e40 plus the beads' own share.
TEST_F(NoValue, PropertiesBeyondSinglePrecisionAreMarked) {
    mode.propsmode = 3;
    units.UNITL = 1.0f;
    beads({{0, 0, -1e20f, 0.5f}, {0, 0, 1e20f, 0.5f}});
    int n = 0;
    FArray<float, MAXPROPS> pp{};
    instpro(n, pp);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(pp(1), NO_VALUE);
    EXPECT_EQ(pp(2), NO_VALUE);
    EXPECT_EQ(props.PROPS(1), NO_VALUE);
    // A conformation of ordinary size keeps its values: 2 units apart, R^2 = 4.
    beads({{0, 0, -1, 0.5f}, {0, 0, 1, 0.5f}});
    instpro(n, pp);
    EXPECT_FLOAT_EQ(pp(1), 4.0f);
}

}  // namespace
