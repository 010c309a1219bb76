// Walls and spring limits through the whole program (work mode 2 with the extended options): a
// FENE dumbbell in a periodic box, its pull-backs counted in the log, and walls that cannot hold
// it refused with status 1.
#include <gtest/gtest.h>

#include <string>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

// A FENE dumbbell (H = 1, limiting length 1.5: b = 2.25, stiff), beads of radius 0.5 at the
// origin and 1 along x, two molecules of 4000 first-order steps of 0.0025, with the wall file
// `walls`.
RunResult fene_dumbbell(const std::string& walls) {
    TempDir::write_file("case.dat", "d-log.txt\nd-tra.txt\nmol.txt\ninit.txt\n-\n-\nbox.wall\n-\nsim.txt\n*\n");
    TempDir::write_file("mol.txt", "FENE dumbbell\n2\n0.5\n0.5\n1\n1 2 3 1.0 1.5\n0\n0\n0\n");
    TempDir::write_file("init.txt", "0 0 0\n1.0 0 0\n");
    TempDir::write_file("sim.txt", "2\n0.0\n10.0\n11\n10\n0.0025\n100\n10\n0\n1\n4711\n0\n");
    TempDir::write_file("box.wall", walls);
    return run_in_process("case.dat\n", 2, 1, 3);
}

TEST(WallCases, PeriodicBoxAndPullBackCountsInTheLog) {
    TempDir dir;
    const RunResult r = fene_dumbbell("6 4.0\n7 4.0\n8 4.0\n-1\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string log = TempDir::read_file("d-log.txt");
    for (const char* mol : {"Molecule:  1", "Molecule:  2"}) {
        const std::string label = std::string(mol) + "   Spring pull-backs at 0.9 of the limiting length:";
        const std::size_t at = log.find(label);
        ASSERT_NE(at, std::string::npos) << log;
        const std::vector<std::string> t =
            tokens_of(log.substr(at + label.size(), log.find('\n', at) - at - label.size()));
        ASSERT_EQ(t.size(), 5u);  // pulls "of" checks "spring checks"
        const double v[2] = {std::stod(t[0]), std::stod(t[2])};
        EXPECT_GT(v[0], 0.0);  // a stiff spring is pulled back now and then
        EXPECT_LT(v[0], 0.2 * v[1]);
        EXPECT_EQ(v[1], 4000.0);  // one spring, one stage, 4000 steps per molecule
    }
    EXPECT_EQ(r.out.find("Spring pull-backs"), std::string::npos);  // the log only
}

TEST(WallCases, WallsThatCannotHoldTheDumbbellStopWithStatusOne) {
    const struct {
        const char* walls;
        const char* message;
    } cases[] = {
        {"1 0.0 0.5\n-1\n",
         "*** ERROR in wall file box.wall: wall  1 of type 1 with parameters  0.000E+00  5.000E-01\n"
         "    cannot hold a bead: the second plane must lie at least a bead diameter"},
        {"8 nan\n-1\n", "wall  1 of type 8 with parameters        NaN\n    cannot hold a bead: parameter 1 is not"},
        // A periodic wall without its box length does not take the next wall's type for it.
        {"6\n7 5.0\n-1\n",
         "*** ERROR in wall file box.wall, line     1: wall  1 of type 6\n"
         "    the line gives no box length (parameter 1 of 1)"},
        // Room for the beads, but bead 2 starts outside the sphere.
        {"5 0.0 0.9\n-1\n", "*** ERROR: bead    2 of the initial conformation, of radius  5.000E-01 at  1.000E+00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walls);
        TempDir dir;
        const RunResult r = fene_dumbbell(c.walls);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_NE(TempDir::read_file("d-log.txt").find(c.message), std::string::npos);
    }
}

// A straight chain of 11 beads one apart along x with repulsive pairs (type 6) between the beads
// that are not bonded, in a box periodic along x of length 10: its ends lie one box length
// apart, so folded into the box they coincide. The start is refused before the first step (the
// pair force at distance 0 is not a number), naming the two beads and the box length, with
// status 1, on the screen and in the log; the same chain in a box of 10.5 runs.
TEST(WallCases, ChainThatMeetsItsOwnImageIsRefusedAtTheStart) {
    for (const char* box : {"10.0", "10.5"}) {
        SCOPED_TRACE(box);
        TempDir dir;
        const int n = 11;
        std::string mol = "Straight chain\n" + std::to_string(n) + "\n";
        for (int i = 1; i <= n; ++i) mol += "0.5\n";
        mol += std::to_string(n - 1) + "\n";
        for (int i = 1; i < n; ++i) mol += std::to_string(i) + " " + std::to_string(i + 1) + " 2 1.0\n";
        mol += "0\n0\n" + std::to_string((n - 1) * (n - 2) / 2) + "\n";
        for (int i = 1; i <= n; ++i)
            for (int j = i + 2; j <= n; ++j) mol += std::to_string(i) + " " + std::to_string(j) + " 6 1.0 1.0\n";
        std::string init;
        for (int i = 0; i < n; ++i) init += std::to_string(i) + " 0 0\n";
        TempDir::write_file("case.dat", "c-log.txt\nc-tra.txt\nmol.txt\ninit.txt\n-\n-\nbox.wall\n-\nsim.txt\n*\n");
        TempDir::write_file("mol.txt", mol);
        TempDir::write_file("init.txt", init);
        TempDir::write_file("sim.txt", "1\n0.0\n1.0\n11\n10\n0.001\n100\n10\n0\n1\n4711\n0\n");
        TempDir::write_file("box.wall", std::string("6 ") + box + "\n-1\n");
        const RunResult r = run_in_process("case.dat\n", 2, 1, 3);
        const std::string message =
            "*** ERROR: beads    1 and   11 of the initial conformation lie on each other's periodic image\n"
            "    (separation  1.000E+01  0.000E+00  0.000E+00, box length  1.000E+01 along x):\n"
            "    the molecule meets its own image; move a bead or enlarge the box\n";
        if (std::string(box) == "10.0") {
            EXPECT_EQ(r.status, 1) << r.out << r.err;
            EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
            EXPECT_NE(TempDir::read_file("c-log.txt").find(message), std::string::npos);
            EXPECT_EQ(r.out.find("BOUNCEWALL"), std::string::npos);
        } else {
            EXPECT_EQ(r.status, 0) << r.out << r.err;
        }
    }
}

// Three beads almost on top of each other (1 and 3 0.001 apart) with a Lennard-Jones pair (type
// 5) between 1 and 3 blow up in the first block (DELTAT 0.01). In a box periodic along x, y and z
// with length 100 the run stops as in the open box: status 1, the blow-up report (bead, step,
// time, shortest spring, advice) on the screen and in the log, no message of the walls step and
// no coordinate that is not a number in any file.
TEST(WallCases, BlowUpInAPeriodicBoxGetsTheBlowUpReport) {
    for (const char* walls : {"-", "box.wall"}) {
        SCOPED_TRACE(walls);
        TempDir dir;
        TempDir::write_file("case.dat", std::string("b-log.txt\nb-tra.txt\nmol.txt\ninit.txt\n-\n-\n") + walls +
                                            "\n-\nsim.txt\n*\n");
        TempDir::write_file("mol.txt", "Three beads\n3\n0.5\n0.5\n0.5\n2\n1 2 2 3.0\n2 3 2 3.0\n0\n0\n1\n1 3 5 1.0 0.8 2.5\n");
        TempDir::write_file("init.txt", "0.0 0.0 0.0\n0.5 0.5 0.0\n0.001 0.0 0.0\n");
        TempDir::write_file("sim.txt", "1\n0.0\n100.0\n11\n10\n0.01\n10\n10\n0\n1\n4711\n0\n");
        TempDir::write_file("box.wall", "6 100.0\n7 100.0\n8 100.0\n-1\n");
        const RunResult r = run_in_process("case.dat\n", 2, 1, 3);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        const std::string report =
            "*** ERROR: THE RUN HAS BLOWN UP: a coordinate of bead    1 is not a finite number\n"
            "    Molecule:    1 step:          10 time: 1.000E-01\n"
            "    USE A SMALLER TIME STEP (DELTAT)\n"
            "    Shortest spring at the last conformation before it (step           0):\n"
            "    spring     2, beads     2     3, length 7.064E-01\n";
        EXPECT_NE(r.out.find(report), std::string::npos) << r.out;
        const std::string log = TempDir::read_file("b-log.txt");
        EXPECT_NE(log.find(report), std::string::npos) << log;
        EXPECT_EQ(r.out.find("BOUNCEWALL"), std::string::npos);
        for (const char* f : {"b-log.txt", "b-tra.txt"}) {
            const std::string text = TempDir::read_file(f);
            EXPECT_EQ(text.find("NaN"), std::string::npos) << f;
            EXPECT_EQ(text.find("Inf"), std::string::npos) << f;
        }
    }
}

}  // namespace
}  // namespace vardolin::testing
