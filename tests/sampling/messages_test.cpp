// The messages with which the sampling routines stop the run, as they appear on the screen.
#include <gtest/gtest.h>

#include <string>

#include "records/records.hpp"
#include "run/dispatcher.hpp"
#include "sampling/energy.hpp"
#include "sampling/metropolis.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/ranuni.hpp"
#include "sampling/stops.hpp"
#include "support/console.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

// build adds to the model after start_model. call is the routine that must stop the run. screen is
// the exact text it must print, including field widths and line breaks.
struct MessageCase {
    const char* name;
    void (*build)();
    void (*call)();
    const char* screen;
};

void two_beads() {
    bead(0, 0, 0);
    bead(1, 0, 0);
}

// The four beads have the same layout as the energy tests' torsion case with P4 at (1, 0, 1), a
// dihedral angle of 90 degrees.
void four_beads() {
    bead(0, 1, 0);
    bead(0, 0, 0);
    bead(1, 0, 0);
    bead(1, 0, 1);
}

// The model is a single bead plus the three settings that the messages for moving print back. Each
// case picks a combination that moving refuses.
void dispatch(int workmode, int inter, int iorder) {
    bead(0, 0, 0);
    mode.workmode = workmode;
    bddata.INTER = inter;
    bddata.IORDER = iorder;
}

const MessageCase CASES[] = {
    {"spring type",
     [] {
         two_beads();
         // The beads are given as 2 then 1, and the message names them in that order.
         add_spring(2, 1, 4, {1, 1});
     },
     potential, "****ERROR: Spring type= 4 for bond #  1 between elements  2-  1 is not valid\n"},
    {"angle type",
     [] {
         bead(0, 0, 0);
         two_beads();
         add_spring(1, 2, 2, {0.0f});
         add_spring(2, 3, 2, {0.0f});
         add_angle(1, 2, 3, 1, {0, 0}, 1, 2);
         // Only the second angle, of type 2, is refused, and the message numbers it #  2.
         add_angle(1, 2, 3, 2, {0, 0}, 1, 2);
     },
     potential, "****ERROR: Angle type= 2 for angle #  2 between elements  1,  2,  3 is not valid\n"},
    {"torsion type",
     [] {
         four_beads();
         // A two-digit type fills its field with no space after the equals sign.
         add_torsion(1, 2, 3, 4, 12, {1});
     },
     potential, "****ERROR: Torsion type=12 for dihedral angle #  1 between elements  1,  2,  3,  4 is not valid\n"},
    {"pair type, second bead first",
     [] {
         two_beads();
         // The pair is added as 1-2, yet the message names the elements 2-1.
         add_pair(1, 2, 0, {1, 1, 2});
     },
     potential,
     "****ERROR: Non-bonded interaction type= 0 for pair #  1 between pair of\n"
     "    elements  2-  1 is not valid\n"},
    {"pair naming a bead that does not exist",
     [] {
         two_beads();
         // Only two beads exist. The message reports bead 5 and the bead count in six-wide fields.
         add_pair(1, 5, 5, {1, 1, 2});
     },
     potential,
     "****ERROR: Non-bonded pair #      1 between elements      1-      5\n"
     "    refers to a bead that does not exist (number of beads:    2)\n"},
    {"more random numbers than the pool holds", [] {},
     [] {
         float v[1];
         // 10501 is one more than the top of the range the message gives (0 to 10500).
         ranuni(1, 10501, v);
     },
     " *** ERROR: RANUNI cannot deliver   10501 random numbers in one call (0 to 10500).\n"},
    {"work mode 3, IORDER 2", [] { dispatch(3, 9, 2); }, moving,
     "  *** ERROR: CASE IORDER=           2 NOT VALID FOR INTER=           9\n"},
    {"INTER 3", [] { dispatch(2, 3, 1); }, moving,
     "  *** ERROR: CASE IORDER=           1 INTER=           3 NOT AVAILABLE AS YET\n"},
    {"Brownian step with INTER 4",
     [] {
         dispatch(2, 4, 1);
         // With NPASOS 1, moving takes a step, and INTER 4 is then refused in BROWDYN's own
         // message.
         bddata.NPASOS = 1;
     },
     moving, " *** ERROR IN SUBROUTINE BROWDYN. INTER=           4\n     NOT VALID.\n"},
    {"INTER 5", [] { dispatch(2, 5, 1); }, moving,
     "  *** ERROR: CASE IORDER=           1 NOT VALID FOR INTER=           5\n"},
    {"velocity Verlet with IORDER 2", [] { dispatch(2, 6, 2); }, moving,
     "  *** ERROR: CASE IORDER=           2 NOT VALID FOR INTER=           6\n"},
};

}  // namespace

TEST(SamplingMessages, ScreenLinesOfEveryStop) {
    for (const auto& c : CASES) {
        start_model();
        c.build();
        // The capture starts after build, so the screen holds only what the call prints.
        vardolin::testing::ConsoleCapture console;
        // stops must report that the call ended the run.
        EXPECT_TRUE(stops(c.call)) << c.name;
        EXPECT_EQ(console.screen(), c.screen) << c.name;
    }
}
