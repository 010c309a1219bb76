// Results computed ahead on workers are taken in the order of the conformations; a conformation
// whose method writes a notice (or stops) on a worker is computed again in its turn, so its
// notice comes where the one-by-one run has it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "properties/concurrent_hydro.hpp"
#include "properties/hydrodynamics.hpp"
#include "properties/property_sets.hpp"
#include "rigidbody/threads.hpp"
#include "records/records.hpp"
#include "support/console.hpp"

using namespace vardolin;

namespace {

struct Conformation {
    std::vector<float> x;  // x, y, z of each bead
};

// Three beads on a bent line.
Conformation make(float bend) { return Conformation{{0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f, bend, 0.0f}}; }

// The first two beads at one point, the third one unit away: the friction of the pair has no
// inverse, and the method writes its singular-matrix notices.
Conformation coincident_pair() { return Conformation{{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}}; }

void place(const Conformation& c) {
    for (int i = 1; i <= pos.N; ++i)
        for (int k = 1; k <= 3; ++k) pos.X(k, i) = c.x[3 * (i - 1) + k - 1];
}

// The floating-point and BLAS state of a run (as run_program sets them), whatever ran before in
// this process: the rounding of a singular model, and so whether it gets a notice, depends on it.
void setup() {
    set_fp_environment();
    rigid::quiet_blas();
    reset_records();
    mode.propsmode = 4;
    codeprop.ICODE(22) = 12;
    pos.N = 3;
    for (int i = 1; i <= 3; ++i) pos.SIGMA(i) = 0.4f;
    units.UNITE = 4.1415e-14f;
    units.UNITL = 1.0e-7f;
    soldata.VISC = 0.01f;
    soldata.MOLW = 1.0e5f;
}

struct Taken {
    std::string screen;
    std::vector<float> values;  // DIFTRA, the rotations, VISCOS, RG of each conformation
    bool stopped = false;
};

// trarotvi for each conformation in turn, one by one or with the results computed ahead.
Taken take_all(const std::vector<Conformation>& confs, bool ahead) {
    setup();
    vardolin::testing::ConsoleCapture console;
    Taken t;
    try {
        if (!ahead) {
            for (const Conformation& c : confs) {
                place(c);
                float v[6];
                trarotvi(v[0], v[1], v[2], v[3], v[4], v[5]);
                t.values.insert(t.values.end(), v, v + 6);
            }
        } else {
            HydroAhead pool(2);
            for (const Conformation& c : confs) {
                place(c);
                pool.submit();
            }
            for (const Conformation& c : confs) {
                const HydroAhead::Turn turn = pool.next();
                place(c);
                float v[6];
                trarotvi(v[0], v[1], v[2], v[3], v[4], v[5]);
                t.values.insert(t.values.end(), v, v + 6);
            }
        }
    } catch (const RunStop&) {
        t.stopped = true;
    }
    fio::flush_all();
    t.screen = console.screen();
    return t;
}

}  // namespace

TEST(HydroAhead, NoticesAndResultsInTheOrderOfTheConformations) {
    const std::vector<Conformation> clean = {make(0.5f), make(1.0f), make(-0.7f)};
    const Taken one = take_all(clean, false);
    const Taken two = take_all(clean, true);
    ASSERT_FALSE(one.stopped);
    EXPECT_EQ(one.screen, "");
    EXPECT_EQ(one.values, two.values);
    EXPECT_EQ(hydropar.NAHEAD, 3);

    // The second conformation cannot be treated without a notice (or a stop): the worker's
    // attempt is dropped and the main thread computes it between the other two.
    const std::vector<Conformation> faulty = {make(0.5f), coincident_pair(), make(-0.7f)};
    const Taken seq = take_all(faulty, false);
    const Taken par = take_all(faulty, true);
    EXPECT_NE(seq.screen, "");
    EXPECT_EQ(seq.screen, par.screen);
    EXPECT_EQ(seq.stopped, par.stopped);
    ASSERT_EQ(seq.values.size(), par.values.size());
    EXPECT_EQ(std::memcmp(seq.values.data(), par.values.data(), seq.values.size() * sizeof(float)), 0);
    EXPECT_EQ(hydropar.NAHEAD, 2);
}

// In a periodic box a conformation computed ahead is the molecule as one piece, as the one
// computed in its turn: the third bead of a bent three-bead chain folded across the face of a
// box of side 2.5 along x gives the properties of the whole chain.
TEST(HydroAhead, PeriodicBoxTakesTheMoleculeAsOnePiece) {
    const Conformation whole = make(0.5f);
    setup();
    place(whole);
    int n = 0;
    FArray<float, MAXPROPS> expected{}, pp{};
    instpro(n, expected);

    setup();
    walldata.BOX(1) = 2.5f;
    place(whole);
    pos.X(1, 3) -= 2.5f;  // x = 2 folded to -0.5
    periodic.IMGB(1, 3) = 1;
    {
        HydroAhead pool(2);
        pool.submit();
        const HydroAhead::Turn turn = pool.next();
        instpro(n, pp);
    }
    EXPECT_EQ(hydropar.NAHEAD, 1);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(pp(i), expected(i)) << i;
}
