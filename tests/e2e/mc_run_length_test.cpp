// The run length of a Monte Carlo case as the simulation data file gives it back: conformation
// counts that store nothing, and step counts that the 4 significant digits of the trajectory time
// change, refused with lines that name the main input file's items and what to give instead.
#include <gtest/gtest.h>

#include <string>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

// A dumbbell with a Gaussian spring; NSTEPS on line 4, NCONF on line 5.
std::string dumbbell(const std::string& nsteps, const std::string& nconf, const std::string& deltamc) {
    return "dumb        generic name\n"
           "Dumbbell\n"
           "1           NMOL\n" +
           nsteps + "      NSTEPS\n" + nconf + "      NCONF\n" +
           "4711        ISEED\n"
           "1.0E-7      unit of length\n"
           "4.1415E-14  unit of energy\n" +
           deltamc + "      DELTAMC\n" +
           "2           N\n"
           "0.0 0.0 0.0 0.25\n"
           "0.0 0.0 1.0 0.25\n"
           "1           NBOND\n"
           "1 2 2 3.0\n"
           "0\n0\n0\n"
           "300.0       TEMP\n"
           "3           property mode\n"
           "*\n";
}

RunResult run(const std::string& text) {
    TempDir::write_file("in.dat", text);
    return run_in_process("in.dat\n");
}

// NCONF 0 and every negative NCONF store no conformation (NCONF + 1 in the simulation data file).
TEST(MonteCarloRunLength, ConformationCountBelowOneIsRefusedNamingItsLine) {
    for (const auto& [nconf, in_file] :
         {std::pair{"0", "      1"}, std::pair{"-1", "      0"}, std::pair{"-20", "    -19"}}) {
        SCOPED_TRACE(nconf);
        TempDir dir;
        const RunResult r = run(dumbbell("20000", nconf, "0.15"));
        EXPECT_EQ(r.status, 1);
        const std::string message = std::string("***** ERROR: Number of conformations per molecule NCONF=") + in_file +
                                    "\n(the starting one included) leaves no conformation to store\n"
                                    "*** ERROR in main input file in.dat, line       5:\n"
                                    "    NCONF =" +
                                    std::string(7 - std::string(nconf).size(), ' ') + nconf +
                                    ", the conformations stored per molecule after the starting one, must be 1 or "
                                    "more\n";
        EXPECT_NE(r.out.find(message), std::string::npos) << r.out.substr(r.out.size() > 700 ? r.out.size() - 700 : 0);
        EXPECT_EQ(r.out.find("END OF CALCULATIONS"), std::string::npos);
        EXPECT_EQ(TempDir::read_file("dumb-val.txt"), "");
    }
}

// Steps that are no multiple of NCONF: after the reader's message, lines in the main input file's
// terms, and an NSTEPS that works, which then runs.
TEST(MonteCarloRunLength, StepsNotAMultipleOfTheConformationsSuggestAnNstepsThatRuns) {
    const struct {
        const char* nsteps;
        const char* nconf;
        const char* deltamc;
        const char* lines;
        const char* works;
    } cases[] = {
        // 12345000 x 0.037 = 456765, kept as 4.568E+05; over 0.037 that is 12345945.9 steps,
        // rounded to 12346000. The steps must be multiples of lcm(1000, 12345) = 2469000: 12345000
        // itself changes; 9876000 and 14814000 lie as far from it, the lower is tried first:
        // 9876000 x 0.037 = 365412, kept as 3.654E+05, gives 9875676 + 500 -> 9876000 steps.
        {"12345000", "12345", "0.037",
         "*** ERROR in main input file in.dat, line       4:\n"
         "    NSTEPS =   12345000 gives   12346000 Monte Carlo steps, not a multiple of NCONF =  12345 (line     5)\n"
         "    (the trajectory time NSTEPS x DELTAMC is kept to 4 significant digits, 4.568E+05, and over\n"
         "    DELTAMC rounded to a multiple of 1000 steps)\n"
         "    NSTEPS =    9876000 works: its run takes that many steps, a multiple of NCONF\n",
         "9876000"},
        // The rounding keeps 100000 steps, which 300 does not divide: of the multiples of 3000,
        // 99000 is the nearest (4950 is exact in 4 digits).
        {"100000", "300", "0.05",
         "*** ERROR in main input file in.dat, line       4:\n"
         "    NSTEPS =     100000 gives     100000 Monte Carlo steps, not a multiple of NCONF =    300 (line     5)\n"
         "    (the trajectory time NSTEPS x DELTAMC is kept to 4 significant digits, 5.000E+03, and over\n"
         "    DELTAMC rounded to a multiple of 1000 steps)\n"
         "    NSTEPS =      99000 works: its run takes that many steps, a multiple of NCONF\n",
         "99000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nsteps);
        TempDir dir;
        const RunResult r = run(dumbbell(c.nsteps, c.nconf, c.deltamc));
        EXPECT_EQ(r.status, 1);
        // The reader's message stays, with its line of the two numbers.
        const std::string reader_message =
            "***** ERROR: Number of blocks of brownian steps in \n"
            "trayectory is not an integer multiple of number\n"
            "of conformations minus 1\n";
        const auto at = r.out.find(reader_message);
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.lines, at), std::string::npos) << r.out.substr(at);

        // The suggested NSTEPS runs exactly its steps.
        const RunResult ok = run(dumbbell(c.works, c.nconf, c.deltamc));
        EXPECT_EQ(ok.status, 0) << ok.out.substr(ok.out.size() > 700 ? ok.out.size() - 700 : 0);
        EXPECT_NE(ok.out.find("   * Number of simulation steps in trajectory = " +
                              std::string(10 - std::string(c.works).size(), ' ') + c.works + "\n"),
                  std::string::npos);
        EXPECT_NE(ok.out.find("END OF CALCULATIONS"), std::string::npos);
    }
}

}  // namespace
}  // namespace vardolin::testing
