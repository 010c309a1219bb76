// Brownian cases (work modes 1 and 2) that must stop with a message and status 1, each derived
// from a shipped Brownian example by changing one or two lines of one of its files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/example_files.hpp"
#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

// One file of an example with some of its lines replaced.
struct Changed {
    const char* file;
    std::map<int, std::string> lines;
};

// Copies the files of the example (work mode 2: "bd-reduced", 1: "bd-physical") into the current
// directory, with the changes applied; returns the name of the main input file.
std::string example_case(int workmode, const std::vector<Changed>& changes) {
    const std::string prefix = workmode == 2 ? "bd-reduced" : "bd-physical";
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples")) {
        const std::string name = f.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::map<int, std::string> lines;
        for (const Changed& c : changes)
            if (name == c.file) lines = c.lines;
        TempDir::write_file(name, example_with(name.c_str(), lines));
    }
    return prefix + ".dat";
}

// The text of every file in the current directory.
std::map<std::string, std::string> contents() {
    std::map<std::string, std::string> m;
    for (const std::string& name : files_in(std::filesystem::current_path())) m[name] = TempDir::read_file(name);
    return m;
}

struct Refusal {
    const char* name;
    int workmode;
    std::vector<Changed> changes;
    std::string message;  // a part of the screen output
};

// Refused before the log and trajectory files are opened: no file is created or changed.
TEST(BrownianFaults, OutputNamedAsAnInputFileIsRefusedBeforeAnyFileIsOpened) {
    const std::vector<Refusal> refusals = {
        {"log named as the main input file",
         2,
         {{"bd-reduced.dat", {{1, "bd-reduced.dat"}}}},
         "ERROR! Log file: bd-reduced.dat\n"
         "   the main input file and the log file would be one file: bd-reduced.dat\n"
         "   AN OUTPUT FILE MUST NOT OVERWRITE AN INPUT FILE OF THE RUN OR ANOTHER OUTPUT FILE\n"},
        {"trajectory named as the molecular file",
         2,
         {{"bd-reduced.dat", {{2, "bd-reduced-mol.txt"}}}},
         "   the molecular file and the trajectory file would be one file: bd-reduced-mol.txt\n"},
        {"log named as the flow file by another path",
         2,
         {{"bd-reduced.dat", {{1, "./bd-reduced-flow.txt"}}}},
         "   the flow file and the log file would be one file: ./bd-reduced-flow.txt\n"},
        {"log and trajectory one new file",
         2,
         {{"bd-reduced.dat", {{1, "out.txt"}, {2, "out.txt"}}}},
         "   the log file and the trajectory file would be one file: out.txt\n"},
        {"physical units: log named as the main input file",
         1,
         {{"bd-physical.dat", {{1, "bd-physical.dat"}}}},
         "   the main input file and the log file would be one file: bd-physical.dat\n"},
        {"physical units: trajectory named as the molecular file",
         1,
         {{"bd-physical.dat", {{2, "bd-physical-mol.txt"}}}},
         "   the molecular file and the trajectory file would be one file: bd-physical-mol.txt\n"},
        {"physical units: log named as the simulation data file",
         1,
         {{"bd-physical.dat", {{1, "bd-physical-sim.txt"}}}},
         "   the simulation data file and the log file would be one file: bd-physical-sim.txt\n"},
    };
    for (const Refusal& f : refusals) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string input = example_case(f.workmode, f.changes);
        const auto before = contents();
        const RunResult r = run_in_process(input + "\n", f.workmode, 0);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(f.message), std::string::npos) << r.out;
        EXPECT_EQ(contents(), before);
    }
}

// The decimal separator is a point: a decimal comma on a line of a case file that holds one value
// ends the run with the input/output diagnostic naming the file and the line, where the comma
// would otherwise end the number (a time step, a radius or a viscosity of 0).
TEST(BrownianFaults, DecimalCommaInACaseFileIsRefusedNamingItsLine) {
    const struct {
        int workmode;
        const char* file;
        int line;
        const char* text;
        const char* value;
    } cases[] = {
        {2, "bd-reduced-sim.txt", 6, "0,01   DELTAT", "0,01"},
        {2, "bd-reduced-mol.txt", 3, "0,5", "0,5"},
        {1, "bd-physical-mol.txt", 2, "0,01   poise", "0,01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        const std::string input = example_case(c.workmode, {{c.file, {{c.line, c.text}}}});
        const RunResult r = run_in_process(input + "\n", c.workmode, 0);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("(file '" + std::string(c.file) + "'): decimal comma in '" + c.value + "' on line " +
                             std::to_string(c.line) + ": the line holds one value and the decimal separator is a point\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out.find("Molecule:  1"), std::string::npos);
    }
}

// A Brownian case whose simulation data file leaves it nothing to do, or gives a count or a
// time that has no meaning, stops at that file, naming the value, before any molecule runs; the
// input files are untouched. Work modes 1 and 2 have one rule (work mode 1 refuses the values of
// its physical-unit file, before they are converted). bd-reduced-sim.txt and bd-physical-sim.txt:
// 1 NMOL, 2 previous (heating) time, 3 TTRAJ, 4 NCONF, 5 NSCREEN, 6 DELTAT, 7 NPADIF (with the
// extended options NPASOS comes before it).
TEST(BrownianFaults, CaseWithNothingToDoIsRefused) {
    const struct {
        const char* name;
        std::map<int, std::string> sim;
        std::string message;
        int extendedmode = 0;
        int workmode = 2;
    } cases[] = {
        {"40 steps round to none",
         {{3, "20.0"}, {6, "0.5"}},
         "***** ERROR: Trajectory time TTRAJ= 2.000E+01 over time step Deltat= 5.000E-01\n"
         "gives           0 steps (rounded to a multiple of 1000): no conformation of the NMOL=      2 molecules would "
         "be stored\nTTRAJ must be at least 500 time steps\n"},
        {"499 steps round to none", {{3, "4.99"}}, "gives           0 steps"},
        // -20 / 1000 / 0.01 + 0.5 = -1.5, truncated toward zero: -1 thousand steps.
        {"negative trajectory time",
         {{3, "-20.0"}},
         "TTRAJ=-2.000E+01 over time step Deltat= 1.000E-02\ngives       -1000 steps"},
        {"infinite time step",
         {{6, "Inf"}},
         "*** ERROR in simulation data file bd-reduced-sim.txt, line       6:\n    time step DELTAT =    Infinity; "
         "must be a finite number\n"},
        {"negative molecules",
         {{1, "-2"}},
         "***** ERROR: Number of molecules NMOL=         -2\nmust not be negative\n"},
        {"no conformation",
         {{4, "0"}},
         "***** ERROR: Number of conformations per molecule NCONF=          0\n(the starting one included) must be at "
         "least 2\n"},
        {"negative conformations", {{4, "-11"}}, "NCONF=        -11\n(the starting one included) must be at least 2\n"},
        {"negative screen reports",
         {{5, "-10"}},
         "***** ERROR: Number of notifications on screen NSCREEN=        -10\nmust not be negative\n"},
        {"negative steps between refreshes",
         {{7, "-10"}},
         "***** ERROR: Steps without recalc. supermatrix NPADIF=        -10\nmust not be negative\n"},
        {"negative steps per block",
         {{6, "0.01\n-10"}},
         "***** ERROR: Number of consecutive steps NPASOS=        -10\nmust not be negative\n",
         1},
        {"negative heating time",
         {{2, "-5.0"}},
         "***** ERROR: Previous (heating) time tpre=-5.000E+00\nmust not be negative (0 for none)\n"},
        // Physical units: 2.3309096e-11 s is the reduced time step 0.01, so 4.6618192e-9 s is
        // 200 steps.
        {"physical units: 200 steps round to none",
         {{3, "4.6618192e-9"}},
         "TTRAJ= 4.662E-09 over time step Deltat= 2.331E-11\ngives           0 steps (rounded to a multiple of 1000): "
         "no conformation of the NMOL=      2 molecules would be stored\nTTRAJ must be at least 500 time steps\n",
         0,
         1},
        {"physical units: negative molecules",
         {{1, "-1"}},
         "***** ERROR: Number of molecules NMOL=         -1\nmust not be negative\n",
         0,
         1},
        {"physical units: negative screen reports",
         {{5, "-10"}},
         "***** ERROR: Number of notifications on screen NSCREEN=        -10\nmust not be negative\n",
         0,
         1},
        {"physical units: negative steps between refreshes, extended options",
         {{6, "2.3309096e-11\n10"}, {7, "-5"}},
         "***** ERROR: Steps without recalc. supermatrix NPADIF=         -5\nmust not be negative\n",
         1,
         1},
        {"physical units: negative steps between refreshes",
         {{7, "-5"}},
         "***** ERROR: Steps without recalc. supermatrix NPADIF=         -5\nmust not be negative\n",
         0,
         1},
        {"physical units: negative heating time",
         {{2, "-1.0e-9"}},
         "***** ERROR: Previous (heating) time tpre=-1.000E-09\nmust not be negative (0 for none)\n",
         0,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string prefix = c.workmode == 2 ? "bd-reduced" : "bd-physical";
        const std::string simfile = prefix + "-sim.txt";
        const std::string input = example_case(c.workmode, {{simfile.c_str(), c.sim}});
        const std::string sim = TempDir::read_file(simfile);
        const RunResult r = run_in_process(input + "\n", c.workmode, c.extendedmode);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(c.message), std::string::npos)
            << r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);
        EXPECT_EQ(r.out.find("Molecule:"), std::string::npos);
        EXPECT_EQ(r.out.find("Averages"), std::string::npos);
        EXPECT_EQ(TempDir::read_file(simfile), sim);
        // The log holds the message too.
        EXPECT_NE(TempDir::read_file(prefix + "-log.txt").find(c.message.substr(0, 40)), std::string::npos);
    }
}

// The heating steps are the heating time over the time step rounded half up to hundreds, in
// single precision, and the heating blocks those steps over the steps per block (10 here), a
// 32-bit count. 2.5 / 100 / 0.01 + 0.5 = 3.0: 300 steps in 30 blocks. 214748352 / 100 is
// 2147483.5 in single precision, over 0.01 it is 214748352 (floats there are 16 apart): 2147483520
// blocks, which the count holds (shown as asterisks in I9; NMOL 0 runs none of them).
// 214748368 / 100 is 2147483.75, over 0.01 214748384: 2147483840 blocks, beyond 2^31 - 1,
// refused rather than cut to 32 bits.
TEST(BrownianFaults, HeatingBlocksBeyondTheirCountAreRefused) {
    const struct {
        const char* tpre;
        const char* nmol;
        int status;
        std::int32_t blocks;
        std::string line;
    } cases[] = {
        {"2.5", "2", 0, 30,
         "   * Previous heating time = 0.250E+01  each molecule\n"
         "              300 steps in       30 blocks of     10 steps\n"},
        {"214748352", "0", 0, 2147483520, "        ********* steps in********* blocks of     10 steps\n"},
        {"214748368", "0", 1, 0,
         "***** ERROR: Number of heating steps out of range:\n"
         "previous (heating) time= 2.147E+08 time step= 1.000E-02\n"
         "(at most 2147483647 blocks of     10 steps)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tpre);
        TempDir dir;
        const std::string input = example_case(2, {{"bd-reduced-sim.txt", {{1, c.nmol}, {2, c.tpre}}}});
        const RunResult r = run_in_process(input + "\n", 2, 0);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos)
            << r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);
        if (c.status == 0) {
            EXPECT_EQ(driverkept.NBLOCKSPREV, c.blocks);
        }
    }
}

// The first molecule of a case has no earlier conformation to continue from: an
// initial-coordinates file that ends before its last bead (a line missing, or a last line cut
// short) stops the run before any step, naming the file the user gave (in work mode 1 the
// physical-unit one) and the bead, in place of starting that bead at the origin.
TEST(BrownianFaults, FirstMoleculeRefusesAShortInitialCoordinatesFile) {
    const struct {
        int workmode;
        const char* file;
        std::string line6;
    } cases[] = {
        {2, "bd-reduced-init.txt", ""},
        {2, "bd-reduced-init.txt", "5.0 0.0"},
        {1, "bd-physical-init.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.line6);
        TempDir dir;
        const std::string input = example_case(c.workmode, {{c.file, {{6, c.line6}}}});
        const RunResult r = run_in_process(input + "\n", c.workmode, 0);
        EXPECT_EQ(r.status, 1) << r.err;
        const std::string message = "*** ERROR in initial-coordinates file " + std::string(c.file) +
                                    ":\n    it ends before the coordinates (x, y, z) of bead     6 of     6: the "
                                    "first molecule has no earlier conformation to start from\n";
        EXPECT_NE(r.out.find(message), std::string::npos)
            << r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);
        EXPECT_EQ(r.out.find("Initial coords. of bead"), std::string::npos);
        const std::string log = c.workmode == 2 ? "bd-reduced-log.txt" : "bd-physical-log.txt";
        EXPECT_NE(TempDir::read_file(log).find(message), std::string::npos);
    }
}

// Whether a file holds a value that is not a finite number: in a text file the words the
// run-time layer writes for one, in a file of unformatted records any 4-byte word of a record
// whose length is a multiple of 4 (text in such records is ASCII, which never spells a
// non-finite float).
bool holds_non_finite(const std::string& name) {
    const std::string s = TempDir::read_file(name);
    if (s.find("NaN") != std::string::npos || s.find("Inf") != std::string::npos) return true;
    for (std::size_t p = 0; p + 4 <= s.size();) {
        std::uint32_t n = 0;
        std::memcpy(&n, s.data() + p, 4);
        if (p + 8 + n > s.size()) break;  // not a file of records
        for (std::size_t k = 0; n % 4 == 0 && k < n; k += 4) {
            float v = 0;
            std::memcpy(&v, s.data() + p + 4 + k, 4);
            if (!std::isfinite(v)) return true;
        }
        p += 8 + n;
    }
    return false;
}

// A time step far too large for the springs (H = 3, so each first-order step multiplies a bond
// by about 1 - 3 H dt = -44 with dt = 5) makes the coordinates overflow within a few blocks.
// The run stops at the block where it happens, names the molecule, the step and the time (the
// step times the time step) and asks for a smaller time step; nothing that is not a finite
// number reaches the log, the trajectory or the final coordinates.
TEST(BrownianFaults, BlowUpStopsTheRunAtItsBlock) {
    const struct {
        const char* name;
        std::map<int, std::string> sim;  // lines of bd-reduced-sim.txt
    } cases[] = {
        {"first-order Brownian dynamics", {{3, "5000.0"}, {6, "5.0"}}},
        {"velocity Verlet", {{3, "5000.0"}, {6, "5.0"}, {8, "6"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string input = example_case(2, {{"bd-reduced-sim.txt", c.sim}, {"bd-reduced.dat", {{5, "-"}}}});
        const RunResult r = run_in_process(input + "\n", 2, 0);
        EXPECT_EQ(r.status, 1) << r.err;
        const auto at = r.out.find("*** ERROR: THE RUN HAS BLOWN UP: a coordinate of bead");
        ASSERT_NE(at, std::string::npos) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
        const std::string msg = r.out.substr(at);
        const auto line2 = msg.find("\n    Molecule:    1 step:");
        ASSERT_NE(line2, std::string::npos) << msg;
        const std::vector<double> v = numbers_of(msg.substr(line2 + 26));
        ASSERT_GE(v.size(), 1u);
        const auto t = msg.find(" time:", line2);
        ASSERT_NE(t, std::string::npos);
        const double step = v[0], time = numbers_of(msg.substr(t + 6))[0];
        EXPECT_GT(step, 0);
        EXPECT_EQ(std::fmod(step, 10.0), 0.0);  // a whole block of NPADIF = 10 steps
        EXPECT_NEAR(time, 5.0 * step, 5.0 * step * 1e-3);
        EXPECT_NE(msg.find("\n    USE A SMALLER TIME STEP (DELTAT)\n"), std::string::npos);
        EXPECT_EQ(r.out.find("END OF CALCULATIONS"), std::string::npos);
        EXPECT_EQ(r.out.find("NaN"), std::string::npos);
        for (const std::string& f : files_in(dir.path())) EXPECT_FALSE(holds_non_finite(f)) << f;
    }
}

// Two beads of the chain start at one point. Under Oseen interaction the run stops at the first
// refresh of the interaction, naming them, before any step, with or without a fixed bead (bead 1,
// the other bead of the pair or neither); Rotne-Prager-Yamakawa interaction of two equal beads
// at one point is singular: its factorisation fails, and the message names them too.
TEST(BrownianFaults, CoincidentBeadsWithHydrodynamicInteractionStop) {
    const struct {
        const char* inter;
        int line;  // of the initial coordinates, moved to the point of the bead before it
        const char* at;
        bool fixed;  // bead 1 fixed
        std::string message;
    } cases[] = {
        {"1", 2, "0.0 0.0 0.0", false,
         "*** ERROR: beads    1 and    2 coincide (distance 0) under Oseen interaction:\n"
         "    Fail in Cholesky decomposition."},
        {"2", 2, "0.0 0.0 0.0", false,
         "*** ERROR: beads    1 and    2 coincide (distance 0) under Rotne-Prager-Yamakawa interaction:\n"
         " Fail in Cholesky decomposition. INFO="},
        {"1", 3, "1.0 0.0 0.0", true,
         "*** ERROR: beads    2 and    3 coincide (distance 0) under Oseen interaction:\n"
         "    Fail in Cholesky decomposition."},
        {"1", 2, "0.0 0.0 0.0", true,
         "*** ERROR: beads    1 and    2 coincide (distance 0) under Oseen interaction:\n"
         "    Fail in Cholesky decomposition."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "INTER " << c.inter << ", bead " << c.line << (c.fixed ? ", bead 1 fixed" : ""));
        TempDir dir;
        std::vector<Changed> changes = {{"bd-reduced-sim.txt", {{8, c.inter}}}, {"bd-reduced-init.txt", {{c.line, c.at}}}};
        if (c.fixed) changes.push_back({"bd-reduced.dat", {{8, "fixed.txt"}}});
        const std::string input = example_case(2, changes);
        TempDir::write_file("fixed.txt", "1\n1 1\n0\n");
        const RunResult r = run_in_process(input + "\n", 2, 0);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.out.find(c.message), std::string::npos)
            << r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);
        EXPECT_EQ(r.out.find("BLOWN UP"), std::string::npos);
        for (const std::string& f : files_in(dir.path())) EXPECT_FALSE(holds_non_finite(f)) << f;
    }
}

}  // namespace
}  // namespace vardolin::testing
