// The force field against a central-difference gradient of the conformational energy, for every
// row of the interaction tables that has both, and the force laws that have no energy (spring
// types 4 and 5, pair type 7).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dynamics/dynamics.hpp"
#include "records/records.hpp"
#include "sampling/energy.hpp"
#include "sampling/interactions.hpp"
#include "sampling/pair_types.hpp"
#include "sampling/vectors.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/stops.hpp"
#include "support/console.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

// Energy in units of kT (start_model makes UNITE = kT).
double energy() {
    potential();
    return moncar.EPOT;
}

// Every force component against -(V(x + h) - V(x - h)) / 2h.
void expect_minus_gradient(const char* what, float h = 2e-3f, double tol = 2e-3) {
    forces();
    for (int i = 1; i <= pos.N; ++i)
        for (int a = 1; a <= 3; ++a) {
            const float x0 = pos.X(a, i);
            pos.X(a, i) = x0 + h;
            const double vp = energy();
            pos.X(a, i) = x0 - h;
            const double vm = energy();
            pos.X(a, i) = x0;
            const double fd = -(vp - vm) / (2.0 * h);
            const double f = parfue.FUER(a, i);
            EXPECT_NEAR(f, fd, tol * (1.0 + std::fabs(fd))) << what << " bead " << i << " axis " << a;
        }
}

void chain4() {
    bead(0.1f, 0.2f, -0.1f);
    bead(1.3f, 0.1f, 0.2f);
    bead(1.9f, 1.2f, 0.1f);
    bead(3.0f, 1.4f, 0.9f);
}

}  // namespace

namespace {

// Sample parameters for every row of a table whose force is minus the gradient of its energy.
using Samples = std::map<int, std::vector<std::vector<float>>>;

// The samples of the rows of a table that have both an energy and a force; a row without
// samples fails (a new type gets its gradient test when it gets its row), and so does a sample
// of a type without a row.
template <class Rows, class HasBoth>
std::vector<std::pair<int, std::vector<float>>> cases_of(const Rows& rows, const Samples& samples,
                                                         const std::set<int>& apart, HasBoth has_both) {
    std::vector<std::pair<int, std::vector<float>>> out;
    for (const auto& row : rows) {
        if (!has_both(row) || apart.count(row.type) != 0) continue;
        const auto it = samples.find(row.type);
        if (it == samples.end()) {
            ADD_FAILURE() << "type " << row.type << " has no sample for the gradient test";
            continue;
        }
        for (const auto& par : it->second) out.emplace_back(row.type, par);
    }
    for (const auto& [type, par] : samples) {
        bool found = false;
        for (const auto& row : rows) found = found || row.type == type;
        EXPECT_TRUE(found) << "sample of type " << type << " without a row";
    }
    return out;
}

template <class Par, class Count>
void put_parameters(Par& PAR, Count& NPAR, int row, const std::vector<float>& par) {
    NPAR(row) = static_cast<int>(par.size());
    for (std::size_t m = 0; m < par.size(); ++m) PAR(row, static_cast<int>(m) + 1) = par[m];
}

}  // namespace

TEST(Forces, SpringsAreMinusTheGradientOfTheirEnergy) {
    const Samples samples = {{1, {{2.0f, 0.8f}}},
                             {2, {{1.5f}}},
                             {3, {{2.0f, 2.5f}}},
                             {6, {{3.0f, 1.0f, 2.2f}}},
                             {7, {{2.0f, 1.0f, 0.5f, 0.3f}}}};
    // The tabulated spring's energy is a step table without interpolation: its force is
    // tested with the table (tests/e2e/tabulated_spring_test.cpp).
    const std::set<int> apart = {8};
    for (const auto& [type, par] :
         cases_of(interactions::SPRINGS, samples, apart, [](const auto& r) { return r.energy && r.tension; })) {
        start_model();
        bead(0.1f, 0.2f, 0.3f);
        bead(1.0f, 0.9f, -0.2f);
        const int k = add_spring(1, 2, type, {});
        put_parameters(intbond.PARBO, intbond.NPARBO, k, par);
        expect_minus_gradient(("spring type " + std::to_string(type)).c_str());
    }
}

// The spring terms are added bead by bead in the order of the bond list, whatever the
// topology: a branched model of 75 beads whose 80 bonds (more than one chunk of the loop) are
// listed out of order, beads taking terms from bonds far apart in the list, two spring types
// mixed. Against the terms summed one by one in list order, bit for bit.
TEST(Forces, SpringTermsAddInTheOrderOfTheBondList) {
    start_model();
    std::uint32_t seed = 12345u;
    auto uniform = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int i = 0; i < 75; ++i) bead(3.0f * uniform(), 3.0f * uniform(), 3.0f * uniform());
    std::vector<std::pair<int, int>> bonds;
    for (int k = 60; k >= 31; --k) bonds.emplace_back(k, k - 1);             // half a chain, backwards
    for (int k = 1; k <= 30; ++k) bonds.emplace_back(k, k + 1);              // the other half, forwards
    for (int b = 61; b <= 75; ++b) bonds.emplace_back(1 + (7 * b) % 60, b);  // side beads
    for (int b = 62; b <= 66; ++b) bonds.emplace_back(b, 61);                // a star at bead 61
    ASSERT_EQ(bonds.size(), 80u);
    std::vector<float> p0;
    for (std::size_t k = 0; k < bonds.size(); ++k) {
        p0.push_back(0.5f + uniform());
        if (k % 3 == 2)
            add_spring(bonds[k].first, bonds[k].second, 1, {p0.back(), 1.0f});
        else
            add_spring(bonds[k].first, bonds[k].second, 2, {p0.back()});
    }
    std::vector<float> F(3 * 75, 0.0f);
    for (int k = 1; k <= intbond.NBOND; ++k) {
        const int i1 = intbond.IB1(k), i2 = intbond.IB2(k);
        float q = 0.0f;
        FArray<float, 3> u;
        distijbond(k, i1, i2, q, u);
        const float t = intbond.IBOTYPE(k) == 1 ? p0[k - 1] * (q - 1.0f) : p0[k - 1] * q;
        for (int a = 1; a <= 3; ++a) {
            const float f = t * u(a);
            F[3 * (i1 - 1) + a - 1] += f;
            F[3 * (i2 - 1) + a - 1] += 0.0f - f;
        }
    }
    forces();
    for (int i = 1; i <= 75; ++i)
        for (int a = 1; a <= 3; ++a)
            EXPECT_EQ(parfue.FUER(a, i), F[3 * (i - 1) + a - 1]) << "bead " << i << " axis " << a;
}

// A spring of length 0 has no direction: its force is 0, not a number, whatever its law (the
// Gaussian, FENE, worm-like and Pade laws have no tension there), with and without a periodic
// axis (two ways to the bond vectors), among bonds of other lengths (the four-at-a-time form).
TEST(Forces, SpringOfLengthZeroGivesNoForce) {
    for (float box : {0.0f, 20.0f}) {
        for (int type : {1, 2, 3, 4, 5, 6}) {
            SCOPED_TRACE(::testing::Message() << "type " << type << ", box " << box);
            start_model();
            walldata.BOX(1) = box;
            bead(0.5f, 0.25f, 0.0f);
            bead(0.5f, 0.25f, 0.0f);
            bead(1.5f, 0.25f, 0.0f);
            add_spring(1, 2, type, {2.0f, 1.5f, 3.0f});
            add_spring(2, 3, 2, {2.0f});
            forces();
            EXPECT_EQ(parfue.FUER(1, 1), 0.0f);
            EXPECT_EQ(parfue.FUER(2, 1), 0.0f);
            EXPECT_EQ(parfue.FUER(3, 1), 0.0f);
            EXPECT_EQ(parfue.FUER(1, 2), 2.0f);  // the Gaussian spring 2-3 of length 1
            EXPECT_EQ(parfue.FUER(1, 3), -2.0f);
        }
    }
}

TEST(Forces, SpringLawsWithoutEnergy) {
    // Type 4 (worm-like chain) and 5 (Pade): tensions by hand at Q = 1, p1 = 2, p2 = 2.
    const double x = 0.5;
    const double wlc = 2.0 * (2.0 / 3.0) * 2.0 * (0.25 / ((1 - x) * (1 - x)) - 0.25 + x);
    const double pade = 2.0 * 1.0 * (3.0 * 4.0 - 1.0) / ((4.0 - 1.0) * 3.0);
    for (auto [type, t] : {std::pair{4, wlc}, std::pair{5, pade}}) {
        start_model();
        bead(0, 0, 0);
        bead(0, 1, 0);
        add_spring(1, 2, type, {2.0f, 2.0f});
        forces();
        EXPECT_NEAR(parfue.FUER(2, 1), t, 1e-5 * t) << type;
        EXPECT_NEAR(parfue.FUER(2, 2), -t, 1e-5 * t) << type;
    }
    // FENE at half its maximum extension: T = p1 Q / 0.75.
    start_model();
    bead(0, 0, 0);
    bead(1, 0, 0);
    add_spring(1, 2, 3, {3.0f, 2.0f});
    forces();
    EXPECT_FLOAT_EQ(parfue.FUER(1, 1), 3.0f * 1.0f / 0.75f);
}

TEST(Forces, ValenceAnglesIncludingReversedBonds) {
    // Bonds 1-2 and 2-3 stored in chain order, then each reversed.
    const Samples samples = {{1, {{1.2f, 4.0f}}}, {3, {{1.2f, 4.0f, 1.5f, 0.7f}}}};
    const auto cases = cases_of(interactions::ANGLES, samples, {}, [](const auto& r) { return r.energy && r.slope; });
    for (int variant = 0; variant < 4; ++variant) {
        for (const auto& [type, par] : cases) {
            start_model();
            bead(0.1f, 0.0f, 0.2f);
            bead(1.2f, 0.3f, 0.1f);
            bead(1.6f, 1.4f, -0.3f);
            const bool r1 = variant & 1, r2 = variant & 2;
            const int k1 = r1 ? add_spring(2, 1, 2, {0.0f}) : add_spring(1, 2, 2, {0.0f});
            const int k2 = r2 ? add_spring(3, 2, 2, {0.0f}) : add_spring(2, 3, 2, {0.0f});
            const int j = add_angle(1, 2, 3, type, {}, r1 ? -k1 : k1, r2 ? -k2 : k2);
            put_parameters(angles.PARANG, angles.NPARANG, j, par);
            expect_minus_gradient(
                ("angle type " + std::to_string(type) + " variant " + std::to_string(variant)).c_str());
        }
    }
}

TEST(Forces, AngleTypeTwoIsRefused) {
    start_model();
    bead(0, 0, 0);
    bead(1, 0, 0);
    bead(1, 1, 0);
    add_angle(1, 2, 3, 2, {1.0f, 1.0f}, add_spring(1, 2, 2, {0.0f}), add_spring(2, 3, 2, {0.0f}));
    vardolin::testing::ConsoleCapture console;
    EXPECT_TRUE(stops(forces));
    EXPECT_EQ(console.screen(),
              " *** ERROR IN SUBROUTINE BENDING\n"
              "     ANGLE           1 TYPE           2 NOT VALID\n"
              "     Valence-angle type 2 has no energy and no force law; use type 1.\n");
}

TEST(Forces, DihedralsOfEveryTypeOnBondVectors) {
    const Samples samples = {{1, {{0.3f, 1.1f, -0.7f, 0.4f, 0.2f, -0.3f}}},
                             {2, {{1.3f}}},
                             {3, {{2.0f, 0.4f}}},
                             {4, {{0.8f, 0.5f, 1.2f}}},
                             {5, {{0.6f, 2.0f}}},
                             {6, {{0.7f, 1.5f, 0.6f}}},
                             {7, {{-0.9f, 1.1f, 0.8f}}}};
    const auto types = cases_of(interactions::TORSIONS, samples, {}, [](const auto& r) { return r.energy && r.slope; });
    // Both handednesses (the fourth bead above and below the plane of the first three), and
    // a middle bond stored in reverse order.
    for (const auto& [type, par] : types)
        for (float z4 : {0.9f, -0.9f})
            for (bool reversed : {false, true}) {
                start_model();
                chain4();
                pos.X(3, 4) = z4;
                const int k1 = add_spring(1, 2, 2, {0.0f});
                const int k2 = reversed ? add_spring(3, 2, 2, {0.0f}) : add_spring(2, 3, 2, {0.0f});
                const int k3 = add_spring(3, 4, 2, {0.0f});
                const int u = add_torsion(1, 2, 3, 4, type, {});
                put_parameters(torsions.PARTOR, torsions.NPARTOR, u, par);
                torsions.IBT1(u) = k1;
                torsions.IBT2(u) = reversed ? -k2 : k2;
                torsions.IBT3(u) = k3;
                expect_minus_gradient(("torsion type " + std::to_string(type) + " z4 " + std::to_string(z4) +
                                       (reversed ? " reversed" : ""))
                                          .c_str());
            }
}

TEST(Forces, NonBondedPairsAndTheConstantForceOfTypeSeven) {
    const Samples samples = {{1, {{2.0f, 3.0f, 10.0f}}}, {2, {{2.0f, 0.3f, 10.0f}}},
                             {3, {{2.0f, 0.7f, 10.0f}}}, {4, {{2.0f, 0.5f, 10.0f}, {2.0f, 0.0f, 10.0f}}},
                             {5, {{1.5f, 1.1f, 10.0f}}}, {6, {{1.5f, 1.3f}}},
                             {8, {{1.0f, 1.2f, 10.0f}}}, {9, {{1.0f, 1.2f, 10.0f}}}};
    // Type 7 is a constant force beside a constant energy, tested below.
    const std::set<int> apart = {7};
    for (const auto& [type, par] :
         cases_of(interactions::PAIRS, samples, apart, [](const auto& r) { return r.energy && r.force; })) {
        start_model();
        bead(0.1f, 0.2f, 0.3f);
        bead(1.0f, 1.0f, -0.3f);
        const int u = add_pair(1, 2, type, {});
        put_parameters(nonbonded.PARNB, nonbonded.NPARNB, u, par);
        expect_minus_gradient(("pair type " + std::to_string(type)).c_str());
    }
    // Type 7: a constant p1 along the pair vector inside the cutoff p2, nothing outside.
    start_model();
    bead(0, 0, 0);
    bead(0, 0, 2);
    add_pair(1, 2, 7, {0.5f, 3.0f, 0.0f});
    forces();
    EXPECT_FLOAT_EQ(parfue.FUER(3, 1), -0.5f);
    EXPECT_FLOAT_EQ(parfue.FUER(3, 2), 0.5f);
    nonbonded.PARNB(1, 2) = 1.5f;
    forces();
    EXPECT_EQ(parfue.FUER(3, 2), 0.0f);
}

// In a periodic box a pair interacts through the nearest image: two beads 0.5 apart through the
// x face of a box of 10 get the force of the same pair 0.5 apart inside the box, for every pair
// type, the pre-test of the types with a cutoff included.
TEST(Forces, PairThroughAPeriodicFaceHasTheForceOfThePairInside) {
    const struct {
        int type;
        std::initializer_list<float> par;
    } cases[] = {{1, {1, 1, 2}},   {2, {1, 1, 2}},   {3, {1, 1, 2}}, {4, {1, 1, 2}},  {5, {1, 0.5f, 2}},
                 {6, {1, 0.5f}},   {7, {2, 1}},      {8, {1, 0.4f, 2}}, {9, {1, 0.5f, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type);
        float inside[2], through[2];
        for (float* f : {inside, through}) {
            start_model();
            walldata.BOX(1) = 10.0f;
            const float x1 = f == inside ? 0.0f : 4.75f;
            bead(x1, 1.0f, 0);
            bead(f == inside ? 0.5f : -4.75f, 1.0f, 0);  // 0.5 along +x from bead 1
            add_pair(1, 2, c.type, c.par);
            forces();
            f[0] = parfue.FUER(1, 1);
            f[1] = parfue.FUER(1, 2);
            EXPECT_EQ(parfue.FUER(2, 1), 0.0f);
        }
        EXPECT_NE(inside[0], 0.0f);
        EXPECT_EQ(through[0], inside[0]);
        EXPECT_EQ(through[1], inside[1]);
    }
}

TEST(Forces, SpecialForcesAddAlongZAndNothingElseGivesZero) {
    start_model();
    bead(0, 0, 0);
    bead(3, 0, 0);
    forces();
    for (int i = 1; i <= 2; ++i)
        for (int a = 1; a <= 3; ++a) EXPECT_EQ(parfue.FUER(a, i), 0.0f);
    intatom.NAT = 3;
    const int iat[] = {2, 2, 1}, type[] = {2, 2, 1};
    const float f[] = {0.25f, 0.5f, 7.0f};
    for (int k = 1; k <= 3; ++k) {
        intatom.IAT(k) = iat[k - 1];
        intatom.IATTYPE(k) = type[k - 1];
        intatom.PARAT(k, 1) = f[k - 1];
    }
    forces();
    EXPECT_FLOAT_EQ(parfue.FUER(3, 2), 0.75f);
    EXPECT_EQ(parfue.FUER(3, 1), 0.0f);  // a fixed bead gets no force
}

TEST(Forces, WholeModelAtOnce) {
    start_model();
    chain4();
    const int k1 = add_spring(1, 2, 1, {3.0f, 1.0f});
    const int k2 = add_spring(2, 3, 3, {2.0f, 3.0f});
    const int k3 = add_spring(3, 4, 2, {1.0f});
    add_angle(1, 2, 3, 1, {2.0f, 3.0f}, k1, k2);
    add_angle(2, 3, 4, 1, {1.8f, 2.0f}, k2, k3);
    const int u = add_torsion(1, 2, 3, 4, 4, {0.5f, 0.3f, 0.8f});
    torsions.IBT1(u) = k1;
    torsions.IBT2(u) = k2;
    torsions.IBT3(u) = k3;
    add_pair(1, 4, 5, {0.5f, 1.0f, 8.0f});
    add_pair(1, 3, 6, {0.5f, 1.9f});
    expect_minus_gradient("whole model");
}
