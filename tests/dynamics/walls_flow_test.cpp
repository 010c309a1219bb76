// Walls, periodic images, spring pull-back and flow velocities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dynamics/dynamics.hpp"
#include "dynamics/dynamics_case.hpp"
#include "records/records.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/sidelists.hpp"
#include "sampling/stops.hpp"
#include "sampling/vectors.hpp"
#include "support/console.hpp"
#include "support/temp_dir.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

void wall(int type, float a = 0.0f, float e = 0.0f) {
    const int w = ++walldata.NWALL;
    walldata.itypewall(w) = type;
    walldata.PARW(w, 1) = a;
    walldata.PARW(w, 2) = e;
}

}  // namespace

TEST(Walls, PlanesCylinderAndSphereReflectTheBead) {
    struct Case {
        int type;
        float a, e;
        float x, y, z;     // start
        float ex, ey, ez;  // after the walls step
    };
    const Case cases[] = {
        {1, 0, 10, 9.5f, 0, 0, 8.5f, 0, 0},
        {1, 0, 10, 0.5f, 3, 0, 1.5f, 3, 0},
        {2, -5, 5, 0, 4.5f, 0, 0, 3.5f, 0},
        {3, -5, 5, 0, 0, -4.5f, 0, 0, -3.5f},
        {5, 0, 10, 0, 9.5f * 0.6f, 9.5f * 0.8f, 0, 8.5f * 0.6f, 8.5f * 0.8f},
        {4, 0, 10, 9.5f * 0.8f, 9.5f * 0.6f, 20, 8.5f * 0.8f, 8.5f * 0.6f, 20},
        {4, 2, 10, 2.5f, 0, 0, 3.5f, 0, 0},  // inner radius 2 + bead radius 1
        {5, 2, 10, 0, 0, 0, 6, 0, 0},        // at the centre: reflected along x to 2 (2 + 1) - 0
        {4, 2, 10, 0, 0, 5, 6, 0, 5},        // on the axis
    };
    for (const Case& c : cases) {
        start_model();
        bead(c.x, c.y, c.z, 1.0f);
        wall(c.type, c.a, c.e);
        bouncewall();
        EXPECT_NEAR(pos.X(1, 1), c.ex, 1e-5) << c.type;
        EXPECT_NEAR(pos.X(2, 1), c.ey, 1e-5) << c.type;
        EXPECT_NEAR(pos.X(3, 1), c.ez, 1e-5) << c.type;
    }
}

TEST(Walls, PeriodicFoldingKeepsTheSpringVector) {
    start_model();
    bead(4, 0, 0);
    bead(6, 0, 0);
    add_spring(1, 2, 2, {1.0f});
    wall(6);
    walldata.BOX(1) = 10.0f;  // box length along x
    bouncewall();
    EXPECT_FLOAT_EQ(pos.X(1, 2), -4.0f);
    EXPECT_EQ(periodic.IMGB(1, 2), 1);
    EXPECT_EQ(periodic.IMGX(1), 1);
    float q;
    FArray<float, 3> u;
    distijbond(1, 1, 2, q, u);
    EXPECT_FLOAT_EQ(q, 2.0f);
    EXPECT_FLOAT_EQ(u(1), 1.0f);
}

TEST(Walls, PeriodicWallWithoutBoxLengthIsRefused) {
    start_model();
    bead(4, 0, 0);
    wall(7);
    vardolin::testing::ConsoleCapture console;
    EXPECT_TRUE(stops(bouncewall));
    EXPECT_NE(console.screen().find("Periodic wall of type 7 has box length 0.000E+00"), std::string::npos)
        << console.screen();
}

// A bead whose fold no counter can hold has run away (a coordinate that is not a number, or
// 2^31 box lengths or more out, or a count that would carry a bead's or a spring's counter out
// of the 32-bit integers): the walls step leaves its coordinate not a number, for the end of
// the block to report the blow-up, and changes no counter through it; the other beads fold.
TEST(Walls, RunawayBeadIsLeftNotANumberWithoutCounting) {
    const struct {
        const char* what;
        float x1, x2;        // x of beads 1 and 2, joined by a spring
        std::int32_t imgb2;  // bead 2's count before the step
    } cases[] = {
        {"not a number", 0.0f, NAN, 0},
        {"infinite", 0.0f, -INFINITY, 0},
        {"2^31 box lengths out", 0.0f, 3.0e10f, 0},
        {"spring count beyond the integers", -2.0e10f, 2.0e10f, 0},  // -(-2e9) + 2e9
        {"bead count beyond the integers", 0.0f, 2.0e10f, 2000000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start_model();
        bead(c.x1, 0, 0);
        bead(c.x2, 0, 0);
        bead(16.0f, 1.0f, 0);  // folded to -4 all the same
        add_spring(1, 2, 2, {1.0f});
        wall(6);
        walldata.BOX(1) = 10.0f;
        periodic.IMGB(1, 2) = c.imgb2;
        EXPECT_FALSE(stops(bouncewall));
        EXPECT_TRUE(std::isnan(pos.X(1, 2)));
        EXPECT_EQ(pos.X(2, 2), 0.0f);
        EXPECT_EQ(periodic.IMGB(1, 2), c.imgb2);
        EXPECT_EQ(periodic.IMGX(1), 0);
        EXPECT_FLOAT_EQ(pos.X(1, 3), -4.0f);
        EXPECT_EQ(periodic.IMGB(1, 3), 2);
    }
    start_model();  // a billion box lengths still count
    bead(0, 0, 0);
    bead(1.0e10f, 0, 0);
    add_spring(1, 2, 2, {1.0f});
    wall(6);
    walldata.BOX(1) = 10.0f;
    EXPECT_FALSE(stops(bouncewall));
    EXPECT_EQ(periodic.IMGB(1, 2), 1000000000);
    EXPECT_EQ(periodic.IMGX(1), 1000000000);
}

TEST(Walls, UnknownTypeStops) {
    start_model();
    bead(0, 0, 0);
    wall(1, -5, 5);
    wall(0);
    vardolin::testing::ConsoleCapture console;
    EXPECT_TRUE(stops(bouncewall));
    EXPECT_EQ(console.screen(),
              "***ERROR IN BOUNCEWALL. Interaction type 0 has not been programmed so far. (Sorry!)\n");
}

TEST(Walls, FreshMoleculeRestartsTheImageCounters) {
    start_model();
    bead(0, 0, 0, 2.0f);
    bead(1, 0, 0, 1.0f);
    periodic.IMGB(1, 1) = 3;
    periodic.IMGX(1) = 2;
    moldyn.VEL(1, 1) = 5.0f;
    start_dynamics_molecule(false);
    EXPECT_EQ(periodic.IMGB(1, 1), 3);
    EXPECT_EQ(moldyn.VEL(1, 1), 0.0f);
    EXPECT_EQ(moldyn.XOLD(1, 2), 1.0f);
    EXPECT_FLOAT_EQ(moldyn.MASS(1), 1.0f);
    EXPECT_FLOAT_EQ(moldyn.MASS(2), 0.125f);  // (1/2)^3
    start_dynamics_molecule(true);
    EXPECT_EQ(periodic.IMGB(1, 1), 0);
    EXPECT_EQ(periodic.IMGX(1), 0);
}

TEST(PullBack, TheSmallerSideMovesAlongTheSpring) {
    // A chain 1-2-...-7 along x; spring 2-3 (QMAX 10, Hookean) stretched to 9.5: the side of
    // bead 2 (beads 1 and 2) is smaller and moves 0.5 towards bead 3.
    for (bool equal : {false, true}) {
        start_model();
        const int n = equal ? 4 : 7;
        for (int i = 1; i <= n; ++i) bead(static_cast<float>(i), 0, 0);
        const int mid = 2;
        for (int i = 1; i < n; ++i) add_spring(i, i + 1, 1, {1.0f, 1.0f});
        for (int i = mid + 1; i <= n; ++i) pos.X(1, i) += 8.5f;  // spring mid: 9.5 long
        bouncelist();
        for (int k = 1; k <= intbond.NBOND; ++k) springsqmax.QMAX(k) = -9.0f;
        springsqmax.QMAX(mid) = 10.0f;
        springsqmax.IBOUNCE = 1;
        const float before1 = pos.X(1, 1), beforen = pos.X(1, n);
        dynamicsstate.NBOUNCE = dynamicsstate.NBOUNCECHECK = 0;
        bounce(nullptr);
        float q;
        FArray<float, 3> u;
        distijbond(mid, mid, mid + 1, q, u);
        EXPECT_NEAR(q, 9.0f, 1e-5);
        // One spring with a limit looked at and pulled back; at its limit it is not pulled again.
        EXPECT_EQ(dynamicsstate.NBOUNCECHECK, 1);
        EXPECT_EQ(dynamicsstate.NBOUNCE, 1);
        bounce(nullptr);
        EXPECT_EQ(dynamicsstate.NBOUNCECHECK, 2);
        EXPECT_EQ(dynamicsstate.NBOUNCE, 1);
        if (equal) {  // two beads each side: the second side moves back
            EXPECT_EQ(pos.X(1, 1), before1);
            EXPECT_NEAR(pos.X(1, n), beforen - 0.5f, 1e-5);
        } else {
            EXPECT_NEAR(pos.X(1, 1), before1 + 0.5f, 1e-5);
            EXPECT_EQ(pos.X(1, n), beforen);
        }
    }
}

// A fixed bead never moves: the spring is pulled back from its free side. A chain 1-...-5
// along x, spring 2-3 (QMAX 10) 9.5 long; sides {1, 2} (the smaller) and {3, 4, 5}.
TEST(PullBack, FixedBeadsStayAndTheFreeSideMoves) {
    const struct {
        std::vector<int> fixed;
        float moves[5];  // the move of each bead along x
    } cases[] = {
        {{}, {0.5f, 0.5f, 0, 0, 0}},
        {{1}, {0, 0, -0.5f, -0.5f, -0.5f}},        // the smaller side holds a fixed bead
        {{2}, {0, 0, -0.5f, -0.5f, -0.5f}},        // the spring's own bead
        {{4}, {0.5f, 0.5f, 0, 0, 0}},              // the larger side holds it
        {{2, 3}, {0, 0, 0, 0, 0}},                 // between two fixed beads: left alone
        {{1, 5}, {0, 0.5f, 0, 0, 0}},              // both sides: the free beads of the smaller
        {{2, 5}, {0, 0, -0.5f, -0.5f, 0}},         // both sides, one end fixed: the other end's
    };
    for (const auto& c : cases) {
        start_model();
        for (int i = 1; i <= 5; ++i) bead(static_cast<float>(i), 0.25f, 0);
        for (int i = 1; i < 5; ++i) add_spring(i, i + 1, 1, {1.0f, 1.0f});
        for (int i = 3; i <= 5; ++i) pos.X(1, i) += 8.5f;
        for (int i : c.fixed) add_special(i, 1);
        add_special(3, 2, 1.0f);  // a pulled bead moves as any free one
        bouncelist();
        for (int k = 1; k <= intbond.NBOND; ++k) springsqmax.QMAX(k) = k == 2 ? 10.0f : -9.0f;
        springsqmax.IBOUNCE = 1;
        float before[5];
        for (int i = 1; i <= 5; ++i) before[i - 1] = pos.X(1, i);
        FArray<bool, MAXBEADS> fixed;
        fixed_beads(fixed);
        bounce(&fixed);
        for (int i = 1; i <= 5; ++i) {
            SCOPED_TRACE(::testing::Message() << "fixed " << ::testing::PrintToString(c.fixed) << ", bead " << i);
            if (c.moves[i - 1] == 0.0f)
                EXPECT_EQ(pos.X(1, i), before[i - 1]);
            else
                EXPECT_NEAR(pos.X(1, i), before[i - 1] + c.moves[i - 1], 1e-5);
            EXPECT_EQ(pos.X(2, i), 0.25f);
        }
    }
}

// A three-bead FENE chain (limiting length 1.5) held at bead 1 with Rotne-Prager-Yamakawa
// interaction and a step of 0.05, long enough for its springs to be pulled back often: bead 1
// stays where it started, to the last bit, and no spring is longer than 0.9 of its limit.
TEST(PullBack, TetheredFeneChainKeepsItsFixedBead) {
    start_model();
    for (int i = 0; i < 3; ++i) bead(static_cast<float>(i), 0, 0, 0.5f);
    for (int i = 1; i < 3; ++i) add_spring(i, i + 1, 3, {1.0f, 1.5f});
    add_special(1, 1);
    bouncelist();
    for (int k = 1; k <= 2; ++k) springsqmax.QMAX(k) = 1.5f;
    springsqmax.IBOUNCE = 1;
    dynamics_case(2, 1, 0.05f, 100);
    dynamicsstate.NBOUNCE = 0;
    for (int b = 0; b < 20; ++b) {
        browdyn();
        for (int a = 1; a <= 3; ++a) ASSERT_EQ(pos.X(a, 1), 0.0f) << "block " << b;
        for (int k = 1; k <= 2; ++k) {
            float q;
            FArray<float, 3> u;
            distijbond(k, k, k + 1, q, u);
            EXPECT_LE(q, 1.35f * (1.0f + 1e-6f));
        }
    }
    EXPECT_GT(dynamicsstate.NBOUNCE, 100);
}

TEST(PullBack, CountsPerMoleculeGoToTheLog) {
    start_model();
    mode.workmode = 2;
    bead(0, 0, 0);
    bead(1, 0, 0);
    add_spring(1, 2, 3, {1.0f, 2.0f});
    springsqmax.IBOUNCE = 1;
    start_dynamics_molecule(true);  // the counts start again with the molecule
    EXPECT_EQ(dynamicsstate.NBOUNCECHECK, 0);
    dynamicsstate.NBOUNCE = 12;
    dynamicsstate.NBOUNCECHECK = 3000;
    vardolin::testing::ConsoleCapture console;
    report_pullbacks(fio::SCREEN, 2);
    springsqmax.IBOUNCE = 0;  // no spring with a limit: no line
    report_pullbacks(fio::SCREEN, 3);
    springsqmax.IBOUNCE = 1;  // Monte Carlo pulls nothing back: no line
    mode.workmode = 3;
    report_pullbacks(fio::SCREEN, 4);
    EXPECT_EQ(console.screen(),
              "Molecule:  2   Spring pull-backs at 0.9 of the limiting length:          12 of          3000 "
              "spring checks\n");
}

// The initial conformation of a molecule must lie inside the walls (its bead centres a bead
// radius inside each); a molecule that continues from the last one is not looked at again.
// The message also goes to the log channel, which nothing has opened here: its default file is
// written in a folder of the test's own.
TEST(Walls, InitialConformationOutsideAWallIsRefused) {
    const vardolin::testing::TempDir dir;
    struct Case {
        int type;
        float a, e;
        float x, y, z;
        bool inside;
    };
    const Case cases[] = {
        {1, 0, 10, 9.0f, 0, 0, true},  // touching the upper plane
        {1, 0, 10, 9.5f, 0, 0, false}, {3, -2, 2, 0, 0, -1.2f, false},
        {4, 2, 10, 2.5f, 0, 0, false},                                   // inside the cylinder's inner boundary (3)
        {4, 2, 10, 0, 3.0f, 7, true},  {5, 0, 5, 3.0f, 3.0f, 0, false},  // 4.24 from the centre, beyond 4
        {5, 0, 5, 0, 0, 0, true},      {6, 0.5f, 0, 20, 0, 0, true},     // periodic: anywhere
    };
    for (const Case& c : cases) {
        start_model();
        bead(c.x, c.y, c.z, 1.0f);
        wall(c.type, c.a, c.e);
        if (c.type == 6) walldata.BOX(1) = c.a;
        vardolin::testing::ConsoleCapture console;
        EXPECT_FALSE(stops([] { start_dynamics_molecule(false); })) << c.type << " " << c.x;
        EXPECT_EQ(stops([] { start_dynamics_molecule(true); }), !c.inside) << c.type << " " << c.x;
        if (!c.inside) {
            EXPECT_NE(console.screen().find("*** ERROR: bead    1 of the initial conformation, of radius  1.000E+00"),
                      std::string::npos)
                << console.screen();
        }
    }
    vardolin::testing::ConsoleCapture console;
    start_model();
    bead(0, 0, 9.5f);
    wall(3, 0, 10);
    EXPECT_TRUE(stops([] { start_dynamics_molecule(true); }));
    EXPECT_EQ(
        console.screen(),
        "*** ERROR: bead    1 of the initial conformation, of radius  1.000E+00 at  0.000E+00  0.000E+00  9.500E+00\n"
        "    lies outside wall  1 of type 3 with parameters  0.000E+00  1.000E+01\n"
        "    (its centre must keep a bead radius inside the walls): move the bead or the wall\n");
    fio::close(8);
}

// A molecule whose start puts a bead on the periodic image of another (a whole number of box
// lengths apart along the periodic axes, within the rounding of the given coordinates) meets
// its own image: folded into the box the two beads coincide. Such a start is refused before
// the first step, naming the two beads and the box length; beads that are merely close to an
// image, or a whole number of lengths apart along an axis that is not periodic, start.
TEST(Walls, StartOnItsOwnPeriodicImageIsRefused) {
    const vardolin::testing::TempDir dir;
    struct Case {
        float Lx, Ly, Lz;
        float b2[3];
        bool refused;
    };
    const Case cases[] = {
        {10, 0, 0, {10, 0, 0}, true},      {10, 0, 0, {-20, 0, 0}, true},  // one and two box lengths
        {10, 0, 0, {10, 0.5f, 0}, false},  {10, 0, 0, {9.5f, 0, 0}, false},
        {10, 0, 0, {0, 0, 10}, false},     // along z, which is not periodic
        {0, 4, 4, {0, 4, -4}, true},       {0, 4, 4, {0, 4, 0}, true},  {0, 0, 0, {10, 0, 0}, false},
        {10, 10, 10, {0, 0, 0}, false},    // the same point, not an image
    };
    for (const Case& c : cases) {
        for (const float x0 : {0.0f, 0.1f}) {  // 0.1 + 10 is not 10.1 in single precision
            start_model();
            bead(x0, 0.3f, 0.7f);
            bead(x0 + c.b2[0], 0.3f + c.b2[1], 0.7f + c.b2[2]);
            bead(x0 + 2.5f, 0.3f, 0.7f);
            const float L[3] = {c.Lx, c.Ly, c.Lz};
            for (int a = 1; a <= 3; ++a)
                if (L[a - 1] > 0.0f) {
                    wall(5 + a, L[a - 1]);
                    walldata.BOX(a) = L[a - 1];
                }
            vardolin::testing::ConsoleCapture console;
            EXPECT_FALSE(stops([] { start_dynamics_molecule(false); }));
            EXPECT_EQ(stops([] { start_dynamics_molecule(true); }), c.refused)
                << c.b2[0] << " " << c.b2[1] << " " << c.b2[2] << " from x = " << x0;
            if (c.refused) {
                EXPECT_NE(console.screen().find("*** ERROR: beads    1 and    2 of the initial conformation"),
                          std::string::npos)
                    << console.screen();
            }
        }
    }
    vardolin::testing::ConsoleCapture console;
    start_model();
    bead(0, 0, 0);
    bead(0, 1, 0);
    bead(0, 1, 10);
    wall(8, 10);
    walldata.BOX(3) = 10;
    EXPECT_TRUE(stops([] { start_dynamics_molecule(true); }));
    EXPECT_EQ(console.screen(),
              "*** ERROR: beads    2 and    3 of the initial conformation lie on each other's periodic image\n"
              "    (separation  0.000E+00  0.000E+00  1.000E+01, box length  1.000E+01 along z):\n"
              "    the molecule meets its own image; move a bead or enlarge the box\n");
    fio::close(8);
}

TEST(Flow, IntervalsAndVelocityFields) {
    start_model();
    bead(2, 1, 3);
    flowfield.NINTFLOW = 2;
    flowfield.TFLOW(1) = 1.0f;
    flowfield.TFLOW(2) = 2.0f;
    flowfield.PFLOW(1, 1) = 0.1f;
    flowfield.PFLOW(1, 2) = 0.4f;
    struct Case {
        int type;
        float time;
        float v[3];
    };
    const Case cases[] = {
        {1, 0.5f, {0, 0, 0.2f}},          {1, 1.0f, {0, 0, 0.8f}},     {1, 5.0f, {0, 0, 0.8f}},
        {2, 0.5f, {-0.1f, -0.05f, 0.3f}}, {3, 0.5f, {-0.2f, 0, 0.3f}},
    };
    for (const Case& c : cases) {
        flowfield.ITYPEFLOW = c.type;
        clock_.TIME = c.time;
        flow();
        for (int a = 1; a <= 3; ++a) EXPECT_FLOAT_EQ(flowdata.VFLOW(a, 1), c.v[a - 1]) << c.type;
    }
    // An unknown type: the message on the screen and in the log (opened in a folder of the
    // test's own, so that nothing is left behind).
    flowfield.ITYPEFLOW = 4;
    const vardolin::testing::TempDir dir;
    fio::open(8, "log.txt", fio::Status::unknown);
    {
        vardolin::testing::ConsoleCapture console;
        EXPECT_TRUE(stops(flow));
        EXPECT_EQ(console.screen(), "*** ERROR type of flow (itypeflow) = 4 is not 0, 1, 2 or 3\n");
    }
    fio::close(8);
    EXPECT_EQ(vardolin::testing::TempDir::read_file("log.txt"),
              "*** ERROR type of flow (itypeflow) = 4 is not 0, 1, 2 or 3\n");
}

// A chain that straddles the faces of a box periodic along x and z moves in the flow as one
// piece: its velocities are those of the same chain laid whole with bead 1 where the walls left
// it, bit for bit, for flows with their gradients along the periodic axes. Bead 1 starts one box
// length out (its image counter 1), beads 2 and 3 are folded across the x face and bead 3 also
// across the z face.
TEST(Flow, ChainStraddlingPeriodicFacesMovesAsOnePiece) {
    const float whole[3][3] = {{4.5f, 0.5f, 4.0f}, {5.5f, 1.0f, 4.75f}, {6.25f, 1.5f, 5.5f}};
    const float P[9] = {0.5f, 0.25f, -1.0f, 2.0f, 0.0f, 0.75f, -0.5f, 1.5f, 0.125f};
    auto lay = [&](bool periodic_faces) {
        start_model();
        for (const auto& r : whole) bead(r[0] + (periodic_faces ? 10.0f : 0.0f), r[1], r[2]);
        add_spring(1, 2, 2, {1.0f});
        add_spring(2, 3, 2, {1.0f});
        if (periodic_faces) {
            wall(6, 10.0f);
            wall(8, 10.0f);
            walldata.BOX(1) = walldata.BOX(3) = 10.0f;
            bouncewall();
        }
        flowfield.NINTFLOW = 1;
        clock_.TIME = 0.0f;
        for (int q = 1; q <= 9; ++q) flowfield.PFLOW(q, 1) = P[q - 1];
    };
    for (int type : {1, 6}) {
        SCOPED_TRACE(::testing::Message() << "flow type " << type);
        lay(true);
        ASSERT_EQ(pos.X(1, 1), 4.5f);
        ASSERT_EQ(pos.X(1, 2), -4.5f);
        ASSERT_EQ(pos.X(3, 3), -4.5f);
        ASSERT_EQ(periodic.IMGB(1, 1), 1);
        ASSERT_EQ(periodic.IMGB(1, 3), 2);
        flowfield.ITYPEFLOW = type;
        flow();
        const auto straddling = flowdata.VFLOW;
        EXPECT_EQ(pos.X(1, 2), -4.5f) << "the coordinates stay folded";
        lay(false);
        flowfield.ITYPEFLOW = type;
        flow();
        for (int i = 1; i <= 3; ++i) {
            // K r by hand: shear v_z = 0.5 x, or the general gradient K row by row from P.
            const double x = whole[i - 1][0], y = whole[i - 1][1], z = whole[i - 1][2];
            const double v[3] = {type == 1 ? 0.0 : P[0] * x + P[1] * y + P[2] * z,
                                 type == 1 ? 0.0 : P[3] * x + P[4] * y + P[5] * z,
                                 type == 1 ? 0.5 * x : P[6] * x + P[7] * y + P[8] * z};
            for (int a = 1; a <= 3; ++a) {
                EXPECT_EQ(straddling(a, i), flowdata.VFLOW(a, i)) << "bead " << i << " axis " << a;
                EXPECT_NEAR(straddling(a, i), v[a - 1], 1e-6 * (1.0 + std::fabs(v[a - 1])))
                    << "bead " << i << " axis " << a;
            }
        }
    }
}

// Gaussian dumbbells (H = 1, each bead's D = 1) in steady shear v_z = g x, free draining, in a
// cubic periodic box of side 4, about twice a dumbbell's rms length, so that a dumbbell lies
// across the x face (the gradient axis) a fifth of the time. The box has no sheared images: a
// dumbbell moves in the flow as one piece, and its spring vector Q (unfolded by the image
// counters) follows the exact discrete scheme of each order, Q' = B Q + P xi with xi of
// covariance 4 dt I and M = K - 2 H I (K_zx = g): B = I + dt M, P = I in first order; with the
// predictor's displacement reused in the corrector, B = I + dt M + dt^2 M^2 / 2, P = I + dt M / 2.
// The stationary covariance C = B C B^T + 4 dt P P^T is summed here as a series in double
// precision. At g = 2, dt = 0.05 it gives <Q^2> = 3.6857 and <Q_x Q_z> = 0.4986 in first order
// (by hand with a = 1 - 2 H dt: C_xx = 4 dt / (1 - a^2), C_xz = a g dt C_xx / (1 - a^2),
// C_zz = (4 dt + g^2 dt^2 C_xx + 2 a g dt C_xz) / (1 - a^2)) and 3.4908 and 0.5014 in second,
// against 3/H + g^2/(8 H^3) = 3.5 and g/(4 H^2) = 0.5 of the continuous equation. Velocities
// taken at the folded coordinates give <Q_x Q_z> = 0.00.
TEST(Flow, DumbbellsInShearInABoxPeriodicAlongTheGradient) {
    const double H = 1.0, g = 2.0, dt = 0.05;
    const float L = 4.0f;
    for (int iorder : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "order " << iorder);
        // B and P (3 x 3, row-major, axes x, y, z), and the stationary C by its series.
        double M[9] = {-2 * H, 0, 0, 0, -2 * H, 0, g, 0, -2 * H};
        auto mul = [](const double* a, const double* b, double* c) {
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) {
                    c[3 * r + k] = 0;
                    for (int j = 0; j < 3; ++j) c[3 * r + k] += a[3 * r + j] * b[3 * j + k];
                }
        };
        double M2[9], B[9], Pm[9];
        mul(M, M, M2);
        for (int e = 0; e < 9; ++e) {
            const double I = e % 4 == 0 ? 1.0 : 0.0;
            B[e] = I + dt * M[e] + (iorder == 2 ? dt * dt * M2[e] / 2 : 0.0);
            Pm[e] = I + (iorder == 2 ? dt * M[e] / 2 : 0.0);
        }
        double C[9] = {}, T[9], Bt[9], Pt[9], S[9];
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k) {
                Bt[3 * r + k] = B[3 * k + r];
                Pt[3 * r + k] = Pm[3 * k + r];
            }
        mul(Pm, Pt, S);
        for (double& s : S) s *= 4 * dt;
        for (int it = 0; it < 2000; ++it) {
            mul(B, C, T);
            mul(T, Bt, C);
            for (int e = 0; e < 9; ++e) C[e] += S[e];
        }
        const double exact_q2 = C[0] + C[4] + C[8], exact_xz = C[2];

        start_model();
        const int m = 500;
        gaussian_dumbbells(m, float(H));
        for (int a = 1; a <= 3; ++a) {
            wall(5 + a, L);
            walldata.BOX(a) = L;
        }
        flowfield.ITYPEFLOW = 1;
        flowdata.NPFLOW = 1;
        flowfield.NINTFLOW = 1;
        flowfield.PFLOW(1, 1) = float(g);
        clock_.TIME = 0.0f;
        dynamics_case(0, iorder, float(dt), 20);  // one unit of time per block
        auto unfolded = [L](int a, int i) { return double(pos.X(a, i)) + double(L) * periodic.IMGB(a, i); };
        for (int b = 0; b < 5; ++b) browdyn();
        std::vector<double> q2, xz;
        int across = 0;
        for (int s = 0; s < 100; ++s) {
            browdyn();
            double sq = 0, sxz = 0;
            for (int d = 0; d < m; ++d) {
                double q[3];
                for (int a = 1; a <= 3; ++a) q[a - 1] = unfolded(a, 2 * d + 2) - unfolded(a, 2 * d + 1);
                sq += q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
                sxz += q[0] * q[2];
                across += periodic.IMGB(1, 2 * d + 2) != periodic.IMGB(1, 2 * d + 1);
            }
            q2.push_back(sq / m);
            xz.push_back(sxz / m);
        }
        EXPECT_GT(across, 100 * m / 10) << "dumbbells lie across the x face";
        const Estimate eq = estimate(q2), exz = estimate(xz);
        EXPECT_NEAR(eq.mean, exact_q2, 4.0 * eq.error) << eq.mean << " +- " << eq.error << " exact " << exact_q2;
        EXPECT_NEAR(exz.mean, exact_xz, 4.0 * exz.error) << exz.mean << " +- " << exz.error << " exact " << exact_xz;
    }
}
