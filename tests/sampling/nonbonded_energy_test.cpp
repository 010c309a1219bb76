#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "records/records.hpp"
#include "runtime/fio.hpp"
#include "sampling/nonbonded_energy.hpp"
#include "sampling/stops.hpp"

using namespace vardolin;
using vardolin::testmodel::stops;

namespace {

// The pair sum written out plainly, one pair after the other, as the energy defines it:
// the reference that the production loop must match to the last bit.
float reference_sum() {
    float en = 0.0f;
    const float box[3] = {walldata.BOX(1), walldata.BOX(2), walldata.BOX(3)};
    for (int u = 1; u <= nonbonded.NNONBON; ++u) {
        const int t = nonbonded.ITYPENB(u), i = nonbonded.INB(u), j = nonbonded.JNB(u);
        const float p1 = nonbonded.PARNB(u, 1), p2 = nonbonded.PARNB(u, 2);
        const float rc = t == 7 ? p2 : nonbonded.PARNB(u, 3);
        // The nearest image, then the pre-test on its coordinate differences.
        float d[3];
        bool outside = false;
        for (int k = 0; k < 3; ++k) {
            d[k] = pos.X(k + 1, j) - pos.X(k + 1, i);
            if (box[k] > 0.0f) d[k] = d[k] - box[k] * std::round(d[k] / box[k]);
            if (std::fabs(d[k]) > rc) outside = true;
        }
        if (t != 6 && outside) continue;
        const float r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (t != 6 && r > rc) continue;
        const float x = p2 / r;
        const float x2 = x * x, x3 = x2 * x, x5 = x3 * x2, x6 = x3 * x3;
        const float r2 = r * r, r3 = r2 * r, r6 = r3 * r3;
        float e = 0.0f;
        switch (t) {
            case 1: e = p1 / (r6 * r6) - p2 / r6; break;
            case 2: e = p1 * std::exp(-p2 * r2); break;
            case 3: e = p1 * std::exp(-p2 * r); break;
            case 4: e = p2 <= 0.0f ? p1 / r : p1 * std::exp(-p2 * r) / r; break;
            case 5: e = 4.0f * p1 * x6 * (x6 - 1.0f); break;
            case 6: e = x6 <= 0.5f ? 0.0f : p1 * (4.0f * x6 * (x6 - 1.0f) + 1.0f); break;
            case 7: e = p1; break;
            case 8: e = p1 * (5.0f * (x6 * x6) - 6.0f * (x5 * x5)); break;
            case 9: e = p1 * (x6 * x6); break;
        }
        en = en + e;
    }
    return en;
}

std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// n beads in a cube of side `side`, and `npairs` pairs drawn from them; `types` lists the
// types to draw from. Cutoffs spread around the typical separation, so that pairs fail the
// pre-test, fail the distance test and pass both.
void random_model(std::mt19937& gen, int n, float side, int npairs, std::initializer_list<int> types,
                  bool ordered_pairs) {
    reset_records();
    std::uniform_real_distribution<float> coord(0.0f, side);
    std::uniform_real_distribution<float> par(0.2f, 2.0f);
    std::uniform_int_distribution<int> bead(1, n);
    std::uniform_int_distribution<int> type(0, static_cast<int>(types.size()) - 1);
    pos.N = n;
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= 3; ++k) pos.X(k, i) = coord(gen);
    int i = 1, j = 1;
    for (int u = 1; u <= npairs; ++u) {
        if (ordered_pairs) {  // all pairs i < j in order, as a case lists them
            if (++j > n) {
                ++i;
                j = i + 1;
            }
        } else {
            i = bead(gen);
            j = bead(gen);
        }
        nonbonded.INB(u) = i;
        nonbonded.JNB(u) = j;
        nonbonded.ITYPENB(u) = types.begin()[type(gen)];
        nonbonded.PARNB(u, 1) = par(gen);
        nonbonded.PARNB(u, 2) = par(gen);
        nonbonded.PARNB(u, 3) = 1.5f * par(gen);
    }
    nonbonded.NNONBON = npairs;
}

}  // namespace

TEST(NonbondedEnergy, MatchesThePlainPairSumBitForBit) {
    std::mt19937 gen(12345);
    struct Case {
        std::initializer_list<int> types;
        bool ordered;
        int n, npairs;
        float side, box;
    };
    const Case cases[] = {
        {{5}, true, 120, 7140, 6.0f, 0.0f},
        {{1}, true, 60, 1770, 4.0f, 0.0f},
        {{6}, true, 60, 1770, 4.0f, 0.0f},
        {{7}, true, 60, 1770, 4.0f, 0.0f},
        {{8}, true, 60, 1770, 4.0f, 0.0f},
        {{9}, true, 60, 1770, 4.0f, 0.0f},
        {{2, 3, 4}, false, 50, 3001, 4.0f, 0.0f},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, false, 80, 5003, 5.0f, 0.0f},
        {{5, 5, 5, 5, 5, 5, 5, 6}, false, 80, 5003, 5.0f, 0.0f},
        {{5, 6, 7, 2}, false, 80, 4099, 8.0f, 4.0f},  // periodic box
        {{5}, true, 13, 75, 3.0f, 0.0f},              // fewer pairs than a vector's worth
    };
    for (const auto& c : cases) {
        random_model(gen, c.n, c.side, c.npairs, c.types, c.ordered);
        walldata.BOX(1) = c.box;
        walldata.BOX(3) = c.box;
        // Some coincident beads: infinite and undefined terms must go the same way too.
        pos.X(1, 3) = pos.X(1, 2);
        pos.X(2, 3) = pos.X(2, 2);
        pos.X(3, 3) = pos.X(3, 2);
        const float expected = reference_sum();
        const float got = nonbonded_energy();
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(bits(got), bits(expected))
                << got << " vs " << expected << " types " << *c.types.begin() << " pairs " << c.npairs;
        }
        // Away from the coincident beads the sum is finite and still the same.
        pos.X(1, 3) = pos.X(1, 2) + 0.5f;
        EXPECT_EQ(bits(nonbonded_energy()), bits(reference_sum()));
    }
}

TEST(NonbondedEnergy, BoundaryAndNonFiniteCasesMatchThePlainPairSumBitForBit) {
    // Thousands of small models where the eight-pair groups meet their hard cases: cutoffs
    // equal to the pair distance or to a coordinate difference (the two `>` tests at
    // equality) and one step below the distance, pair counts that leave partial groups,
    // groups of one bead against consecutive beads and scattered groups, infinite and
    // undefined coordinates and parameters, coincident beads, periodic boxes, and pairs of
    // a type without a formula that the pre-test leaves out (these must not stop the run).
    std::mt19937 gen(2718);
    const float odd[] = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 1e-30f, 1e30f};
    const int fast[] = {1, 5, 6, 7, 8, 9};
    auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    auto chance = [&pick](int one_in) { return pick(one_in) == 0; };
    reset_records();
    int finite = 0;
    constexpr int MODELS = 4000;
    for (int model = 0; model < MODELS; ++model) {
        const int n = 1 + pick(37);
        const float side = 1.0f + static_cast<float>(pick(6));
        std::uniform_real_distribution<float> coord(0.0f, side);
        pos.N = n;
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= 3; ++k) pos.X(k, i) = coord(gen);
        if (chance(25)) pos.X(1 + pick(3), 1 + pick(n)) = odd[pick(7)];
        if (chance(10)) {
            const int a = 1 + pick(n), b = 1 + pick(n);
            for (int k = 1; k <= 3; ++k) pos.X(k, a) = pos.X(k, b);
        }
        const int npairs = 1 + pick(45);
        const bool consecutive = chance(2);
        const int types = pick(4);  // one fast type, fast types mixed, all types, with exp types
        const int one_type = fast[pick(6)];
        std::uniform_real_distribution<float> par(-0.5f, 2.5f);
        int i = 1 + pick(n), j = i;
        for (int u = 1; u <= npairs; ++u) {
            if (consecutive) {
                if (++j > n) {
                    i = 1 + pick(n);
                    j = 1;
                }
            } else {
                i = 1 + pick(n);
                j = 1 + pick(n);
            }
            int t = types == 0 ? one_type : types == 1 ? fast[pick(6)] : types == 2 ? 1 + pick(9) : 2 + pick(3);
            if (chance(30)) t = chance(2) ? 0 : 10;
            nonbonded.INB(u) = i;
            nonbonded.JNB(u) = j;
            nonbonded.ITYPENB(u) = t;
            for (int m = 1; m <= 3; ++m) nonbonded.PARNB(u, m) = par(gen);
            if (chance(50)) nonbonded.PARNB(u, 1 + pick(3)) = odd[pick(7)];
            float d[3];
            for (int k = 0; k < 3; ++k) d[k] = pos.X(k + 1, j) - pos.X(k + 1, i);
            const float r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const int cut = t == 7 ? 2 : 3;
            switch (pick(5)) {
                case 0: nonbonded.PARNB(u, cut) = r; break;
                case 1: nonbonded.PARNB(u, cut) = std::fabs(d[pick(3)]); break;
                case 2: nonbonded.PARNB(u, cut) = std::nextafter(r, 0.0f); break;
                default: break;
            }
            if (t == 0 || t == 10) nonbonded.PARNB(u, 3) = -1.0f;
        }
        nonbonded.NNONBON = npairs;
        for (int k = 1; k <= 3; ++k) walldata.BOX(k) = 0.0f;
        if (chance(5)) walldata.BOX(1 + pick(3)) = 0.5f * side;

        const float expected = reference_sum();
        float got = 0.0f;
        ASSERT_FALSE(stops([&got] { got = nonbonded_energy(); })) << "model " << model;
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << "model " << model;
        } else {
            ++finite;
            EXPECT_EQ(bits(got), bits(expected)) << "model " << model << ": " << got << " vs " << expected;
        }
    }
    EXPECT_GT(finite, MODELS / 2);  // the undefined cases do not swamp the comparison
}

TEST(NonbondedEnergy, PairNamingABeadThatDoesNotExistStops) {
    // Pair indices are not checked when the model is read; a pair outside 1..N must stop the
    // run instead of reading coordinates that are not there, in a full group of eight pairs
    // and in the last, partial one.
    for (int npairs : {8, 11}) {
        for (int bad : {0, 4, 1001, -7}) {
            reset_records();
            pos.N = 3;
            for (int u = 1; u <= npairs; ++u) {
                nonbonded.INB(u) = 1;
                nonbonded.JNB(u) = 2;
                nonbonded.ITYPENB(u) = 5;
                nonbonded.PARNB(u, 3) = 0.5f;  // every pair fails the pre-test
            }
            pos.X(1, 2) = 3.0f;
            nonbonded.NNONBON = npairs;
            nonbonded.JNB(npairs - 1) = bad;
            EXPECT_TRUE(stops(nonbonded_energy)) << "bead " << bad << " among " << npairs << " pairs";
        }
    }
}
