/*
 * Checks bouncelist, which fills a left and a right list of other beads for every spring in
 * bounceleft and bounceright. Each test builds a model with set_model, runs bouncelist, then
 * compares the lists with a fixed table, with reference_lists (a breadth-first walk over
 * childrenbead), or with the bead count. Further cases cover no springs, a spring from a bead to
 * itself, and a large cross-linked chain.
 */
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sstream>
#include <utility>
#include <vector>

#include "records/records.hpp"
#include "runtime/fio.hpp"
#include "sampling/sidelists.hpp"
#include "support/temp_dir.hpp"

using namespace vardolin;

namespace {

using Springs = std::vector<std::pair<int, int>>;

// Clears every record first, so springs and lists left by an earlier test never leak in. Springs
// are numbered from 1 in the order given.
void set_model(int n, const Springs& springs) {
    reset_records();
    pos.N = n;
    intbond.NBOND = static_cast<int>(springs.size());
    for (int k = 1; k <= intbond.NBOND; ++k) {
        intbond.IB1(k) = springs[k - 1].first;
        intbond.IB2(k) = springs[k - 1].second;
    }
}

std::vector<int> left(int k) {
    std::vector<int> v;
    for (int m = 1; m <= bounceleft.NCHILD(k); ++m) v.push_back(bounceleft.LCHILD(k, m));
    return v;
}
std::vector<int> right(int k) {
    std::vector<int> v;
    for (int m = 1; m <= bounceright.NCHILD(k); ++m) v.push_back(bounceright.LCHILD(k, m));
    return v;
}

// The lists exactly as defined: layer by layer with childrenbead over every bead.
std::pair<std::vector<int>, std::vector<int>> reference_lists(int k) {
    // The left side grows from IB1 and the right side takes the rest, so swapping a spring's ends
    // swaps its lists, as the reversed-spring case shows.
    const int n = pos.N, a = intbond.IB1(k), b = intbond.IB2(k);
    std::vector<int> placed{a, b}, l;
    auto is_placed = [&](int m) {
        for (int p : placed)
            if (p == m) return true;
        return false;
    };
    std::vector<int> layer;
    // First layer: beads for which childrenbead from a reports 1, except b, so the walk does not
    // cross the spring itself.
    for (int j = 1; j <= n; ++j) {
        std::int32_t f;
        childrenbead(a, j, f);
        if (f == 1 && j != b) {
            l.push_back(j);
            placed.push_back(j);
            layer.push_back(j);
        }
    }
    // Each pass scans candidates by increasing index from each bead of the previous layer, in
    // placement order. This gives the breadth-first order the tables expect. Depth is capped at n.
    for (int depth = 0; depth < n && !layer.empty(); ++depth) {
        std::vector<int> next;
        for (int r : layer) {
            for (int m = 1; m <= n; ++m) {
                std::int32_t f;
                childrenbead(r, m, f);
                if (!is_placed(m) && f == 1) {
                    l.push_back(m);
                    placed.push_back(m);
                    next.push_back(m);
                }
            }
        }
        layer = next;
    }
    std::vector<int> r;
    // Right list: beads that are neither in the left list nor an end of the spring, in increasing
    // index. It is sorted even where the left list follows layer order.
    for (int j = 1; j <= n; ++j) {
        bool in_left = false;
        for (int x : l) in_left = in_left || x == j;
        if (!in_left && j != a && j != b) r.push_back(j);
    }
    return {l, r};
}

using V = std::vector<int>;

}  // namespace

TEST(SideLists, ChainRingDimersAndBranches) {
    struct Case {
        const char* name;
        int n;
        Springs springs;
        int k;
        V left, right;
    };
    // Worked case: for chain spring 2 (beads 2 and 3), the walk from bead 2 reaches only bead 1,
    // and bead 4 is what remains, so left is {1} and right is {4}.
    const std::vector<Case> cases = {
        {"chain, first spring", 4, {{1, 2}, {2, 3}, {3, 4}}, 1, {}, {3, 4}},
        {"chain, middle spring", 4, {{1, 2}, {2, 3}, {3, 4}}, 2, {1}, {4}},
        {"chain, last spring", 4, {{1, 2}, {2, 3}, {3, 4}}, 3, {2, 1}, {}},
        {"ring", 3, {{1, 2}, {2, 3}, {3, 1}}, 1, {3}, {}},
        {"two dimers", 4, {{1, 2}, {3, 4}}, 1, {}, {3, 4}},
        {"branch point", 7, {{1, 2}, {2, 3}, {2, 4}, {4, 5}, {4, 6}, {1, 7}}, 3, {1, 3, 7}, {5, 6}},
        {"branch, reversed spring", 7, {{1, 2}, {2, 3}, {4, 2}, {4, 5}, {4, 6}, {1, 7}}, 3, {5, 6}, {1, 3, 7}},
        // Breadth first: 3 and 9 form the first layer; 3's neighbour 5 comes before 9's 4.
        {"layer order", 9, {{1, 2}, {1, 9}, {1, 3}, {9, 4}, {3, 5}}, 1, {3, 9, 5, 4}, {6, 7, 8}},
        {"doubled spring", 3, {{1, 2}, {2, 1}, {2, 3}}, 3, {1}, {}},
    };
    for (const Case& c : cases) {
        set_model(c.n, c.springs);
        bouncelist();
        EXPECT_EQ(left(c.k), c.left) << c.name;
        EXPECT_EQ(right(c.k), c.right) << c.name;
    }
}

TEST(SideLists, NoSpringsLeavesTheListsAlone) {
    set_model(3, {});
    // A value that bouncelist would overwrite if it touched spring 1. With NBOND = 0 it must stay
    // 7.
    bounceleft.NCHILD(1) = 7;
    bouncelist();
    EXPECT_EQ(bounceleft.NCHILD(1), 7);
}

TEST(SideLists, SpringJoiningABeadToItselfStops) {
    // Spring 2 joins bead 5 to itself: the lists and the two beads add up to N + 1.
    set_model(6, {{1, 2}, {5, 5}, {2, 3}});
    std::ostringstream screen;
    // Console output goes to the stream so the stop message can be matched. It is reset after the
    // throw so that later tests print normally.
    fio::set_console(nullptr, &screen, nullptr);
    EXPECT_THROW(bouncelist(), RunStop);
    fio::set_console(nullptr, nullptr, nullptr);
    const std::string out = screen.str();
    EXPECT_TRUE(
        std::regex_search(out, std::regex("Number of total children of spring +2\n  not equal to           number "
                                          "of beads\n Nchildren= +7 N= +6\n")))
        << out;
}

TEST(SideLists, RandomModelsMatchTheLayerByLayerDefinition) {
    std::mt19937 rng(12345);
    for (int trial = 0; trial < 20; ++trial) {
        const int n = 5 + static_cast<int>(rng() % 40);
        const int nbond = static_cast<int>(rng() % (2 * n));
        Springs s;
        for (int k = 0; k < nbond; ++k) {
            int a = 1 + static_cast<int>(rng() % n), b = 1 + static_cast<int>(rng() % n);
            // A self-spring is moved to the next bead (n wraps to 1), since it would stop the run.
            // Repeated pairs are kept.
            if (a == b) b = a % n + 1;
            s.push_back({a, b});
        }
        set_model(n, s);
        bouncelist();
        for (int k = 1; k <= intbond.NBOND; ++k) {
            const auto [l, r] = reference_lists(k);
            ASSERT_EQ(left(k), l) << "trial " << trial << " spring " << k;
            ASSERT_EQ(right(k), r) << "trial " << trial << " spring " << k;
        }
    }
}

// The time of this build is measured by bench/bench_sidelists.cpp.
TEST(SideLists, ThousandBeadsThreeThousandSpringsReachEveryBead) {
    // A chain of 1000 beads with 2001 cross-links: every spring closes rings.
    std::mt19937 rng(7);
    Springs s;
    for (int i = 1; i < 1000; ++i) s.push_back({i, i + 1});
    // 999 chain springs plus random cross-links up to 3000. The chain alone joins every bead, so
    // each spring's two lists must together hold the other 998 beads.
    while (s.size() < 3000) {
        const int a = 1 + static_cast<int>(rng() % 1000), b = 1 + static_cast<int>(rng() % 1000);
        if (a != b) s.push_back({a, b});
    }
    set_model(1000, s);
    bouncelist();
    // Every bead is reached from one side or the other of every spring.
    for (int k = 1; k <= 3000; ++k) {
        ASSERT_EQ(bounceleft.NCHILD(k) + bounceright.NCHILD(k) + 2, 1000) << k;
    }
}
