#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "records/records.hpp"
#include "runtime/fio.hpp"
#include "sampling/ranuni.hpp"
#include "sampling/stops.hpp"

using namespace vardolin;
using vardolin::testmodel::stops;

namespace {

// An independent model of the generator in integer arithmetic: each word is a 24-bit integer
// (the value times 2^24), the borrow 0 or 1. Built from the generator's description only.
class ReferenceSwb {
public:
    explicit ReferenceSwb(std::int32_t seed) {
        const std::int32_t ij = seed / 30082;
        const std::int32_t kl = seed % 30082;
        std::int32_t i = (ij / 177) % 177 + 2, j = ij % 177 + 2;
        std::int32_t k = (kl / 169) % 178 + 1, l = kl % 169;
        for (auto& word : w_) {
            word = 0;
            for (int bit = 23; bit >= 0; --bit) {  // first bit drawn is worth 1/2
                const std::int32_t m = ((i * j) % 179 * k) % 179;
                i = j;
                j = k;
                k = m;
                l = (53 * l + 1) % 169;
                if ((l * m) % 64 >= 32) word |= 1 << bit;
            }
        }
    }
    // Next value times 2^24.
    std::int32_t next() {
        std::int32_t v = w_[ip_] - w_[jp_] - borrow_;
        borrow_ = v < 0 ? 1 : 0;
        if (v < 0) v += 1 << 24;
        w_[ip_] = v;
        ip_ = ip_ == 0 ? 23 : ip_ - 1;
        jp_ = jp_ == 0 ? 23 : jp_ - 1;
        return v;
    }
    // The values a pool refill yields.
    std::vector<float> pool() {
        std::vector<float> p(NPOOL);
        for (auto& v : p) v = static_cast<float>(next()) / 16777216.0f;
        return p;
    }

private:
    std::int32_t w_[24];
    int ip_ = 23, jp_ = 11;  // lag pointers 24 and 12, 0-based
    std::int32_t borrow_ = 0;
};

std::vector<float> draw(std::int32_t seed, std::int32_t n) {
    std::vector<float> v(n + 1, -1.0f);
    ranuni(seed, n, v.data());
    v.resize(n);
    return v;
}

}  // namespace

TEST(Ranuni, SeedingAndSequenceMatchIndependentModelAcrossRefills) {
    reset_records();
    ReferenceSwb ref(1802);
    std::vector<float> expected;
    for (int refill = 0; refill < 3; ++refill) {
        auto p = ref.pool();
        expected.insert(expected.end(), p.begin(), p.end());
    }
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
    for (int k = 0; k < 9003; ++k) ASSERT_EQ(got[k], expected[k]) << "value " << k + 1;
    for (int k = 0; k < 3001; ++k) ASSERT_EQ(v[k], expected[NPOOL + k]) << "second pool " << k + 1;
    // Every value is a multiple of 2^-24 in [0, 1).
    for (float x : got) {
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        ASSERT_EQ(x * 16777216.0f, static_cast<float>(static_cast<std::int32_t>(x * 16777216.0f)));
    }
    // Two refills are 21000 = 875 x 24 steps: the lag pointers are back at 24 and 12.
    EXPECT_EQ(raset1.I24, 24);
    EXPECT_EQ(raset1.J24, 12);
}

TEST(Ranuni, SeededOnceAndPoolBoundary) {
    reset_records();
    // N = 0 on the first call neither seeds nor refills.
    draw(7, 0);
    EXPECT_EQ(samplingstate.INDICA, 0);
    EXPECT_EQ(samplingstate.IPOOL, NPOOL);

    ReferenceSwb ref(7);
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

TEST(Ranuni, RequestBeyondThePoolStops) {
    reset_records();
    for (std::int32_t n : {NPOOL + 1, -1}) {
        std::vector<float> v(NPOOL + 2, 0.0f);
        EXPECT_TRUE(stops([&] { ranuni(1, n, v.data()); })) << "N = " << n;
        EXPECT_EQ(v[0], 0.0f);
    }
}

TEST(Ranuni, SeedThatLeavesEveryWordZeroStops) {
    // ISEED = -90583: every word of the seeded state is 0, and such a generator yields only 0.
    ReferenceSwb ref(-90583);
    const auto p = ref.pool();
    EXPECT_EQ(std::count(p.begin(), p.end(), 0.0f), NPOOL);
    reset_records();
    std::vector<float> v(3, -1.0f);
    EXPECT_TRUE(stops([&] { ranuni(-90583, 3, v.data()); }));
    EXPECT_EQ(v[0], -1.0f);
    // A negative seed that does give random bits is used as it is.
    reset_records();
    ReferenceSwb ok(-168);
    const auto q = ok.pool();
    ranuni(-168, 3, v.data());
    EXPECT_EQ(v[0], q[0]);
    EXPECT_EQ(v[2], q[2]);
    EXPECT_GT(std::count_if(q.begin(), q.end(), [](float x) { return x > 0.0f; }), NPOOL / 2);
}
