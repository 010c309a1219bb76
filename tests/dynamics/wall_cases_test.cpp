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

}  // namespace
}  // namespace vardolin::testing
