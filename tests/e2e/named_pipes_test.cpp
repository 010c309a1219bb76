// Named pipes as input files of a run, each fed by a child process: the main input file, whose
// interaction entries are read in two passes, and the initial-coordinates file, whose end the
// later molecules of a case meet.
#include <gtest/gtest.h>

#include <string>

#include "e2e/program_run.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

TEST(NamedPipes, AMainInputFileThroughAPipeGivesTheRunOfTheRegularFile) {
    const Watchdog watchdog(120);
    TempDir dir;
    ChainCase c;
    c.generic = "tiny";
    c.nmol = 2;
    c.nconf = 10;
    c.beads = {"0 0 0 0.5", "1 0 0 0.5", "1 1 0 0.5", "2 1 0 0.5"};
    const std::string text = c.text() + "*\n";
    TempDir::write_file("in.dat", text);
    RunResult r = run_in_process("in.dat\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string val = TempDir::read_file("tiny-val.txt");
    const std::string tmc = TempDir::read_file("tiny-tmc.txt");
    ASSERT_FALSE(val.empty());

    std::filesystem::remove("tiny-val.txt");
    std::filesystem::remove("tiny-tmc.txt");
    FedPipe pipe("pipe.dat", text);
    r = run_in_process("pipe.dat\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(pipe.finished());
    EXPECT_EQ(TempDir::read_file("tiny-val.txt"), val);
    EXPECT_EQ(TempDir::read_file("tiny-tmc.txt"), tmc);
    // The case data files are named after the pipe's name.
    EXPECT_EQ(TempDir::read_file("molec001pipe.dat"), TempDir::read_file("molec001in.dat"));
}

TEST(NamedPipes, TheInitialCoordinatesFileThroughAPipeEndsWhereItsWriterStops) {
    const Watchdog watchdog(120);
    TempDir dir;
    TempDir::write_file("chain.dat", "chain-log.txt\nchain-tra.txt\nmol.txt\ninit.fifo\n-\n-\n-\n-\nsim.txt\n*\n");
    TempDir::write_file("mol.txt", "Three beads\n3\n0.5\n0.5\n0.5\n2\n1 2 2 1.0\n2 3 2 1.0\n0\n0\n0\n");
    // Three molecules, one conformation in the file: molecules 2 and 3 meet its end.
    TempDir::write_file("sim.txt", "3\n0.0\n10.0\n11\n10\n0.01\n10\n0\n1\n4711\n0\n");
    FedPipe pipe("init.fifo", "0 0 0\n1.5 0 0\n3 0 0\n");
    const RunResult r = run_in_process("chain.dat\n", 2, 0, 3);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(pipe.finished());
    EXPECT_EQ(count_of(r.out, "Reached end-of-file in initial coords. file: init.fifo"), 2) << r.out;
    EXPECT_NE(r.out.find("Molecule:  1   Initial coords. of bead no. 1 and n are:\n           0.000E+00 0.000E+00 "
                         "0.000E+00 3.000E+00 0.000E+00 0.000E+00\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
}  // namespace vardolin::testing
