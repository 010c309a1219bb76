#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "records/records.hpp"
#include "runtime/fio.hpp"
#include "sampling/ranuni.hpp"
#include "sampling/stops.hpp"

using namespace vardolin;
using vardolin::testmodel::stops;

namespace {

// The values a pool refill must yield: the standard library's std::mt19937 (64-bit words)
// seeded with the same seed, each output's top 24 bits scaled by 2^-24.
class ReferencePools {
  public:
    explicit ReferencePools(std::int32_t seed) : mt_(static_cast<std::uint32_t>(seed)) {}
    std::vector<float> pool() {
        std::vector<float> p(NPOOL);
        for (auto& v : p) v = static_cast<float>(mt_() >> 8) / 16777216.0f;
        return p;
    }

  private:
    std::mt19937 mt_;
};

std::vector<float> draw(std::int32_t seed, std::int32_t n) {
    std::vector<float> v(n + 1, -1.0f);
    ranuni(seed, n, v.data());
    v.resize(n);
    return v;
}

// The values of `pools` whole refills, in order.
std::vector<float> whole_pools(std::int32_t seed, int pools) {
    std::vector<float> all;
    for (int p = 0; p < pools; ++p) {
        const auto v = draw(seed, NPOOL);
        all.insert(all.end(), v.begin(), v.end());
    }
    return all;
}

}  // namespace

TEST(Ranuni, TenThousandthValueOfTheDefaultSeedIsTheStandardOne) {
    // The C++ standard fixes the 10000th output of std::mt19937 from its default seed 5489:
    // 4123659995, whose top 24 bits are 16108046.
    reset_records();
    draw(5489, 9999);
    const auto v = draw(5489, 1);
    EXPECT_EQ(v[0], 16108046.0f / 16777216.0f);
}

TEST(Ranuni, PoolsFollowTheReferenceAcrossRefillsAndDiscardTheRest) {
    reset_records();
    ReferencePools ref(1802);
    const auto first = ref.pool();
    const auto second = ref.pool();
    // 3001 values per call (a 1000-bead step): the fourth call no longer fits in the pool, so
    // the 1497 values left in the first pool are discarded and the second pool starts.
    std::vector<float> got;
    for (int call = 0; call < 3; ++call) {
        auto v = draw(1802, 3001);
        got.insert(got.end(), v.begin(), v.end());
    }
    ASSERT_EQ(samplingstate.IPOOL, 9003);
    auto v = draw(1802, 3001);
    EXPECT_EQ(samplingstate.IPOOL, 3001);
    for (int k = 0; k < 9003; ++k) ASSERT_EQ(got[k], first[k]) << "value " << k + 1;
    for (int k = 0; k < 3001; ++k) ASSERT_EQ(v[k], second[k]) << "second pool " << k + 1;
    // Every value is a multiple of 2^-24 in [0, 1).
    for (float x : got) {
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        ASSERT_EQ(x * 16777216.0f, static_cast<float>(static_cast<std::int32_t>(x * 16777216.0f)));
    }
}

TEST(Ranuni, SeededOnceAndPoolBoundary) {
    reset_records();
    // N = 0 on the first call neither seeds nor refills.
    draw(7, 0);
    EXPECT_EQ(samplingstate.INDICA, 0);
    EXPECT_EQ(samplingstate.IPOOL, NPOOL);

    ReferencePools ref(7);
    const auto first = ref.pool();
    const auto second = ref.pool();
    draw(7, 9000);
    // 9000 + 1500 = 10500: served from the current pool.
    auto a = draw(7, 1500);
    EXPECT_EQ(a.front(), first[9000]);
    EXPECT_EQ(a.back(), first[10499]);
    // Another seed later in the run does not restart the sequence; 1501 more refill first.
    auto b = draw(31328, 1501);
    EXPECT_EQ(samplingstate.IPOOL, 1501);
    for (int k = 0; k < 1501; ++k) ASSERT_EQ(b[k], second[k]);

    // reset_records() restores the start of a run: same seed, same values.
    reset_records();
    auto c = draw(7, 5);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(c[k], first[k]);
}

TEST(Ranuni, SameSeedSameValuesOtherSeedOtherValues) {
    reset_records();
    const auto a = whole_pools(2024, 2);
    reset_records();
    const auto b = whole_pools(2024, 2);
    EXPECT_EQ(a, b);
    // Neighbouring seeds, and 0, give unrelated sequences: about 2^-24 of the values agree
    // by chance, so none should.
    for (std::int32_t other : {2025, 0, 1}) {
        reset_records();
        const auto c = whole_pools(other, 2);
        int same = 0;
        for (std::size_t k = 0; k < a.size(); ++k) same += a[k] == c[k];
        EXPECT_LE(same, 1) << "seed " << other;
    }
}

TEST(Ranuni, NoThreeTermLinearRelationAtShortLags) {
    // For every pair of lags s < r up to 48 and every sign pattern, the sum
    // u(n) +- u(n-s) +- u(n-r) (mod 1) must fall within 2^-10 of 0 no more often than chance
    // allows (a share of 2^-9). A lagged-Fibonacci or subtract-with-borrow generator with
    // lags 24 and 12 satisfies u(n) + u(n-12) - u(n-24) = 0 (mod 1, up to the borrow of
    // 2^-24) for every n, so it sits at 0 every time for one of these patterns.
    reset_records();
    const auto u = whole_pools(13, 4);  // 42000 values
    std::vector<std::int32_t> w(u.size());
    for (std::size_t k = 0; k < u.size(); ++k) w[k] = static_cast<std::int32_t>(u[k] * 16777216.0f);
    constexpr std::int32_t MASK = (1 << 24) - 1;
    constexpr std::int32_t WINDOW = 1 << 14;  // 2^-10 in units of 2^-24
    constexpr int RMAX = 48;
    const double trials = static_cast<double>(u.size() - RMAX);
    const double expected = trials * 2.0 * WINDOW / (1 << 24);  // about 82
    const double limit = expected + 7.0 * std::sqrt(expected);  // far beyond chance
    for (int r = 2; r <= RMAX; ++r) {
        for (int s = 1; s < r; ++s) {
            for (int sign_s : {1, -1}) {
                for (int sign_r : {1, -1}) {
                    int near_zero = 0;
                    for (std::size_t n = RMAX; n < w.size(); ++n) {
                        const std::int32_t x = (w[n] + sign_s * w[n - s] + sign_r * w[n - r]) & MASK;
                        near_zero += x < WINDOW || x > (1 << 24) - WINDOW;
                    }
                    ASSERT_LT(near_zero, limit) << "lags " << s << ", " << r << " signs " << sign_s << ", " << sign_r;
                }
            }
        }
    }
}

TEST(Ranuni, RequestBeyondThePoolStops) {
    reset_records();
    for (std::int32_t n : {NPOOL + 1, -1}) {
        std::vector<float> v(NPOOL + 2, 0.0f);
        EXPECT_TRUE(stops([&] { ranuni(1, n, v.data()); })) << "N = " << n;
        EXPECT_EQ(v[0], 0.0f);
    }
}
