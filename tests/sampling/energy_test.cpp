#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

#include "records/records.hpp"
#include "runtime/fio.hpp"
#include "sampling/energy.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/stops.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

constexpr float PI = 3.14159265f;

struct EnergyCase {
    const char* name;
    void (*build)();
    double expected;  // in units of UNITE, which the fixture makes equal to kT
    double tol;
};

void expect_energy(const EnergyCase& c) {
    start_model();
    c.build();
    potential();
    if (c.expected >= 1e30) {
        EXPECT_GE(moncar.EPOT, 0.999 * c.expected) << c.name;
    } else {
        EXPECT_NEAR(moncar.EPOT, c.expected, c.tol + 2e-6 * std::fabs(c.expected)) << c.name;
    }
}

// Two beads along x at distance q, joined by one spring.
void spring(int type, float q, std::initializer_list<float> par) {
    bead(0, 0, 0);
    bead(q, 0, 0);
    add_spring(1, 2, type, par);
}

// Three beads with springs 1-2 and 2-3 (no spring energy) and one valence angle.
void angle(int type, std::initializer_list<float> par, int iba1, int iba2, float x3, float y3) {
    bead(0, 0, 0);
    bead(1, 0, 0);
    bead(x3, y3, 0);
    add_spring(1, 2, 2, {0.0f});
    add_spring(2, 3, 2, {0.0f});
    add_angle(1, 2, 3, type, par, iba1, iba2);
}

// P1 = (0, 1, 0), P2 = 0, P3 = (1, 0, 0) and P4: (1, -1, 0) trans (PHI 0), (1, 1, 0) cis
// (PHI 180), (1, 0, 1) PHI 90, (1, 0, -1) PHI 270.
void torsion(int type, std::initializer_list<float> par, float y4, float z4) {
    bead(0, 1, 0);
    bead(0, 0, 0);
    bead(1, 0, 0);
    bead(1, y4, z4);
    add_torsion(1, 2, 3, 4, type, par);
}

// Two beads along x at distance r with one non-bonded pair.
void pair(int type, float r, std::initializer_list<float> par) {
    bead(0, 0, 0);
    bead(r, 0, 0);
    add_pair(1, 2, type, par);
}

const float SIXTH_ROOT_2 = std::pow(2.0f, 1.0f / 6.0f);

const EnergyCase CASES[] = {
    {"empty model", [] { bead(0, 0, 0); }, 0.0, 0.0},
    // springs: H, p2, p3, p4
    {"harmonic about rest length",
     [] {
         spring(1, 3.0f, {2.0f, 1.0f});
     },
     4.0, 0},
    {"gaussian", [] { spring(2, 2.0f, {3.0f}); }, 6.0, 0},
    {"FENE",
     [] {
         spring(3, 1.0f, {2.0f, 2.0f});
     },
     1.1507282898, 0},
    {"FENE at 0.9999 of its length",
     [] {
         spring(3, 0.9999f, {2.0f, 1.0f});
     },
     8.51724, 2e-3},
    {"FENE beyond 0.9999",
     [] {
         spring(3, 1.0001f, {2.0f, 1.0f});
     },
     9.99e30, 0},
    {"FENE-Fraenkel",
     [] {
         spring(6, 1.5f, {2.0f, 1.0f, 2.0f});
     },
     0.4613902822, 0},
    {"FENE-Fraenkel at its rest length",
     [] {
         spring(6, 1.0f, {2.0f, 1.0f, 2.0f});
     },
     0.0, 1e-6},
    {"FENE-Fraenkel beyond 0.9999",
     [] {
         spring(6, 1.9999f, {2.0f, 1.0f, 2.0f});
     },
     9.99e30, 0},
    {"anharmonic",
     [] {
         spring(7, 3.0f, {2.0f, 1.0f, 0.5f, 0.25f});
     },
     12.0, 0},
    {"tabulated",
     [] {
         spring(8, 1.5f, {});
         potnum.NNUM = 4;
         for (int i = 1; i <= 4; ++i) {
             potnum.QNUM(i) = static_cast<float>(i);
             potnum.VNUM(i) = 0.5f * i;
         }
     },
     1.0, 0},
    // valence angles: theta0, K, p3, p4; theta is 180 degrees minus the valence angle
    {"angle, right angle",
     [] {
         angle(1, {0.5f, 2.0f}, 1, 2, 1, 1);
     },
     1.1466047735, 0},
    {"angle, 45 degrees",
     [] {
         angle(1, {0.0f, 2.0f}, 1, 2, 2, 1);
     },
     0.6168502751, 0},
    {"angle, second spring reversed",
     [] {
         angle(1, {0.0f, 2.0f}, 1, -2, 2, 1);
     },
     5.5516524756, 0},
    {"angle, straight chain",
     [] {
         angle(1, {0.5f, 2.0f}, 1, 2, 2, 0);
     },
     0.25, 0},
    {"angle, cosine rounded above 1 is lowered to 1",
     [] {
         // The unit vector of (0.1, 0.35, 0.3) has a square length of 1.00000012 in single
         // precision: without the clamp the arc cosine is not a number.
         bead(-0.1f, -0.35f, -0.3f);
         bead(0, 0, 0);
         bead(0.1f, 0.35f, 0.3f);
         add_spring(1, 2, 2, {0.0f});
         add_spring(2, 3, 2, {0.0f});
         add_angle(1, 2, 3, 1, {0.5f, 2.0f}, 1, 2);
     },
     0.25, 0},
    {"angle, cubic and quartic",
     [] {
         angle(3, {0.0f, 2.0f, 3.0f, 4.0f}, 1, 2, 1, 1);
     },
     12.4312538749, 0},
    // dihedral angles: a1..a6
    {"torsion 1 trans",
     [] {
         torsion(1, {1, 2, 3, 4, 5, 6}, -1, 0);
     },
     21.0, 0},
    {"torsion 1 cis",
     [] {
         torsion(1, {1, 2, 3, 4, 5, 6}, 1, 0);
     },
     -3.0, 0},
    {"torsion 2 trans", [] { torsion(2, {2.0f}, -1, 0); }, 0.0, 1e-6},
    {"torsion 2 at 90", [] { torsion(2, {2.0f}, 0, 1); }, 2.0, 1e-6},
    {"torsion 3 cis",
     [] {
         torsion(3, {2.0f, 0.3f}, 1, 0);
     },
     2.0, 1e-6},
    {"torsion 3 at 90",
     [] {
         torsion(3, {2.0f, 0.3f}, 0, 1);
     },
     1.0, 1e-6},
    {"torsion 4 at 90",
     [] {
         torsion(4, {1, 2, 3}, 0, 1);
     },
     8.0, 1e-6},
    {"torsion 5 trans",
     [] {
         torsion(5, {PI / 3.0f, 4.0f}, -1, 0);
     },
     1.0, 1e-6},
    {"torsion 6 at 90",
     [] {
         torsion(6, {PI / 2.0f, 1, 2}, 0, 1);
     },
     6.0, 1e-6},
    {"torsion 6 at 270",
     [] {
         torsion(6, {PI / 2.0f, 1, 2}, 0, -1);
     },
     0.0, 1e-6},
    {"torsion 7 at 90",
     [] {
         torsion(7, {PI / 2.0f, 1, 2}, 0, 1);
     },
     0.0, 1e-6},
    {"torsion 7 at 270",
     [] {
         torsion(7, {PI / 2.0f, 1, 2}, 0, -1);
     },
     6.0, 1e-6},
    // non-bonded pairs: p1, p2, p3 (the cutoff, except for types 6 and 7)
    {"pair 1",
     [] {
         pair(1, 2.0f, {2, 3, 10});
     },
     -0.04638671875, 0},
    {"pair 2",
     [] {
         pair(2, 2.0f, {2, 0.5f, 10});
     },
     0.2706705665, 0},
    {"pair 3",
     [] {
         pair(3, 2.0f, {2, 0.5f, 10});
     },
     0.7357588823, 0},
    {"pair 4 screened",
     [] {
         pair(4, 2.0f, {3, 0.5f, 10});
     },
     0.5518191618, 0},
    {"pair 4, p2 = 0: pure 1/r",
     [] {
         pair(4, 2.0f, {3, 0, 10});
     },
     1.5, 0},
    {"pair 4, p2 < 0: pure 1/r",
     [] {
         pair(4, 2.0f, {3, -1, 10});
     },
     1.5, 0},
    {"pair 5 at its minimum",
     [] {
         pair(5, SIXTH_ROOT_2, {1.5f, 1, 10});
     },
     -1.5, 1e-6},
    {"pair 5 at the cutoff",
     [] {
         pair(5, 2.5f, {1, 1, 2.5f});
     },
     -0.016316891136, 0},
    {"pair 5 just beyond the cutoff",
     [] {
         pair(5, 2.5f, {1, 1, 2.4999f});
     },
     0.0, 0},
    {"pair 5 inside the box pre-test, beyond the cutoff",
     [] {
         bead(0, 0, 0);
         bead(0.8f, 0.8f, 0);
         add_pair(1, 2, 5, {1, 1, 1});
     },
     0.0, 0},
    {"pair 6 repulsive",
     [] {
         pair(6, 1.0f, {2, 1, 0.1f});
     },
     2.0, 0},  // no cutoff
    {"pair 6 where the shifted form reaches 0",
     [] {
         pair(6, SIXTH_ROOT_2, {2, 1, 10});
     },
     0.0, 1e-5},
    {"pair 6 beyond",
     [] {
         pair(6, 2.0f, {2, 1, 10});
     },
     0.0, 0},
    {"pair 7 inside",
     [] {
         pair(7, 1.5f, {5, 2});
     },
     5.0, 0},
    {"pair 7 outside",
     [] {
         pair(7, 2.5f, {5, 2});
     },
     0.0, 0},
    {"pair 8",
     [] {
         pair(8, 2.0f, {1, 1, 10});
     },
     -0.004638671875, 0},
    {"pair 9",
     [] {
         pair(9, 0.5f, {2, 1, 10});
     },
     8192.0, 0},
    {"unknown pair type outside its cutoff adds nothing",
     [] {
         pair(10, 5.0f, {1, 1, 2});
     },
     0.0, 0},
    {"unknown pair type past the pre-test, beyond its cutoff, adds nothing",
     [] {
         bead(0, 0, 0);
         bead(1.5f, 1.5f, 0);
         add_pair(1, 2, 10, {1, 1, 2});
     },
     0.0, 0},
    {"periodic box: the pre-test takes the nearest image (distance 1 through the face)",
     [] {
         pair(1, 9.0f, {3, 1, 2});
         walldata.BOX(1) = 10.0f;
     },
     2.0, 0},
    {"periodic box: type 7 within its cutoff through the face",
     [] {
         pair(7, 9.5f, {2, 1});
         walldata.BOX(1) = 10.0f;
     },
     2.0, 0},
    {"periodic box: type 6 uses the minimum image",
     [] {
         pair(6, 9.0f, {2, 1, 3});
         walldata.BOX(1) = 10.0f;
     },
     2.0, 0},
    {"all four kinds together",
     [] {
         bead(0, 1, 0);
         bead(0, 0, 0);
         bead(1, 0, 0);
         bead(1, 0, 1);
         add_spring(1, 2, 2, {2.0f});                      // 1
         add_spring(2, 3, 1, {2.0f, 2.0f});                // 1
         add_angle(1, 2, 3, 1, {PI / 2.0f, 2.0f}, -1, 2);  // theta = 90 degrees: 0
         add_torsion(1, 2, 3, 4, 4, {1, 2, 3});            // 8
         add_pair(1, 4, 7, {0.5f, 2.0f});                  // 0.5
     },
     10.5, 1e-5},
};

}  // namespace

TEST(Potential, HandComputedEnergies) {
    for (const auto& c : CASES) expect_energy(c);
}

TEST(Potential, UnitOfEnergyAndTemperature) {
    // 1.3805e-16 x 300 = 4.1415e-14: one unit of energy is one kT.
    start_model();
    soldata.TEMP = 300.0f;
    units.UNITE = 4.1415e-14f;
    spring(2, 1.0f, {2.0f});
    potential();
    EXPECT_NEAR(moncar.EPOT, 1.0f, 2e-7f);
    // Twice the temperature halves the energy in kT.
    soldata.TEMP = 600.0f;
    potential();
    EXPECT_NEAR(moncar.EPOT, 0.5f, 1e-7f);
}

// The table of a tabulated spring is in kT already: whatever the unit of energy, it enters the
// energy once and unscaled, while the other terms are converted from the unit of energy.
TEST(Potential, TabulatedSpringIsInKTWhateverTheUnitOfEnergy) {
    start_model();
    units.UNITE = 10.0f * 300.0f * 1.3805e-16f;  // ten kT
    bead(0, 0, 0);
    bead(1.5f, 0, 0);
    bead(1.5f, 2.0f, 0);
    add_spring(1, 2, 8, {});
    add_spring(2, 3, 2, {0.5f});  // 0.25 x 4 = 1 unit of energy = 10 kT
    potnum.NNUM = 4;
    for (int i = 1; i <= 4; ++i) {
        potnum.QNUM(i) = static_cast<float>(i);
        potnum.VNUM(i) = 0.5f * i;  // Q = 1.5 takes point 2: 1 kT
    }
    potential();
    EXPECT_NEAR(moncar.EPOT, 11.0f, 2e-5f);
}

TEST(Potential, TypeWithoutFormulaStops) {
    struct Stop {
        const char* name;
        void (*build)();
    };
    const Stop models[] = {
        {"spring 4",
         [] {
             spring(4, 1.0f, {1, 1});
         }},
        {"spring 5",
         [] {
             spring(5, 1.0f, {1, 1});
         }},
        {"angle 2",
         [] {
             angle(2, {0, 1}, 1, 2, 1, 1);
         }},
        {"torsion 8", [] { torsion(8, {1}, 0, 1); }},
        {"pair 10 inside its cutoff",
         [] {
             pair(10, 1.0f, {1, 1, 2});
         }},
    };
    for (const auto& s : models) {
        start_model();
        s.build();
        EXPECT_TRUE(stops(potential)) << s.name;
    }
}

// Where the energy stops being finite: the first term that is not finite, or the term whose
// addition carries its kind's sum out of range (springs of H/2 Q^2 = 1.5e38 each with H = 3e38
// and Q = 1: the third takes the sum to 4.5e38), kinds in the order springs, angles, dihedral
// angles, pairs; none when every sum is finite.
TEST(Energy, FirstTermThatIsNotFinite) {
    const struct {
        const char* name;
        void (*build)();
        EnergyTerm::Kind kind;
        int index;
        float value;
        std::array<std::int32_t, 4> beads;
    } cases[] = {
        {"three springs whose sum overflows",
         [] {
             for (int i = 0; i < 4; ++i) bead(static_cast<float>(i), 0, 0);
             for (int k = 1; k <= 3; ++k) add_spring(k, k + 1, 2, {3e38f});
         },
         EnergyTerm::spring, 3, 3e38f / 2.0f, {3, 4, 0, 0}},
        {"a pair term of infinity after a finite angle",
         [] {
             bead(0, 0, 0);
             bead(1, 0, 0);
             bead(1, 1, 0);
             add_spring(1, 2, 2, {1.0f});
             add_spring(2, 3, 2, {1.0f});
             add_angle(1, 2, 3, 1, {0.0f, 1.0f}, 1, 2);
             add_pair(1, 3, 8, {3e38f, 2.0f, 5.0f});  // r = sqrt 2: 3e38 x (5 x 64 - 6 x 32)
         },
         EnergyTerm::pair, 1, INFINITY, {1, 3, 0, 0}},
        {"every sum finite",
         [] {
             bead(0, 0, 0);
             bead(1, 0, 0);
             add_spring(1, 2, 2, {3e38f});
         },
         EnergyTerm::none, 0, 0.0f, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        start_model();
        c.build();
        const EnergyTerm t = first_nonfinite_term();
        EXPECT_EQ(t.kind, c.kind) << c.name;
        EXPECT_EQ(t.index, c.index) << c.name;
        EXPECT_EQ(t.value, c.value) << c.name;
        EXPECT_EQ(t.beads, c.beads) << c.name;
    }
}
