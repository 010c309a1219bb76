// Malformed main input files, each derived from a shipped example by changing one or two of its
// lines: every one ends with its message and status 1, before any result is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/example_files.hpp"
#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

struct Fault {
    const char* name;
    const char* example;
    std::map<int, std::string> changes;
    std::string message;  // a part of the screen output
    const char* input = "in.dat";
    const char* prompt = nullptr;  // the answer at the prompt, when not the input's name
};

TEST(BadInput, EachFaultEndsWithItsMessageAndStatus1) {
    const std::vector<Fault> faults = {
        // A bead paired with itself.
        {"pair of a bead with itself",
         "chain.dat",
         {{34, "3 3 6 1.0 0.5"}},
         " *** ERROR in moleculefile data\n     In a declared non-bonded pair, beads:  3   3 are the same bead\n"},
        // Values without physical meaning.
        {"radius 0",
         "chain.dat",
         {{11, "0.0 0.0 0.0 0.0"}},
         "ERROR! Bead    1: radius=  0.0000E+00; MUST BE A FINITE NUMBER GREATER THAN 0"},
        {"negative radius",
         "chain.dat",
         {{20, "0.0 0.0 9.0 -0.25"}},
         "ERROR! Bead   10: radius= -2.5000E-01; MUST BE A FINITE NUMBER GREATER THAN 0"},
        {"coordinate not a number", "chain.dat", {{12, "0.0 NaN 1.0 0.25"}}, "ERROR! Bead    2: coordinates="},
        {"pair parameter not a number",
         "chain.dat",
         {{34, "1 3 6 NaN 0.5"}},
         "ERROR! Nonbonded pair:    1 parameter 1=         NaN; MUST BE A FINITE NUMBER"},
        // Finite values whose starting energy overflows single precision: a spring to a bead at
        // 1e20 (H/2 Q^2 = 1.5e40) and a pair of type 8 with depth 1e38 at r = p2/2
        // (1e38 x (5 x 2^12 - 6 x 2^10) = 1.4e42).
        {"coordinate of 1e20",
         "chain.dat",
         {{20, "0.0 0.0 1e20 0.25"}},
         "*** ERROR: THE ENERGY OF THE STARTING CONFORMATION IS NOT A FINITE NUMBER\n"
         "    Case:   1 (chain)  molecule:    1  Pot.Energy=  Infinity\n"
         "    the energy stops being finite at spring       9 (its energy   Infinity), beads:     9    10\n"
         "    CHECK THE COORDINATES AND THE INTERACTION PARAMETERS OF THE CASE\n"},
        {"pair depth of 1e38",
         "chain.dat",
         {{34, "1 3 8 1e38 4.0 5.0"}},
         "    the energy stops being finite at non-bonded pair       1 (its energy   Infinity), beads:     1     3\n"},
        {"temperature 0",
         "chain.dat",
         {{70, "0.0"}},
         "ERROR! Temperature (Kelvin)=  0.0000E+00; MUST BE A FINITE NUMBER GREATER THAN 0"},
        {"unit of length 0", "chain.dat", {{7, "0"}}, "ERROR! Unit of length (cm)=  0.0000E+00;"},
        {"negative unit of energy", "chain.dat", {{8, "-4.1415E-14"}}, "ERROR! Unit of energy (erg)= -4.1415E-14;"},
        {"viscosity 0", "chain-hydro.dat", {{72, "0.0"}}, "ERROR! Solvent viscosity (poise)=  0.0000E+00;"},
        {"negative molecular weight", "chain-hydro.dat", {{73, "-5000.0"}}, "ERROR! Molecular weight= -5.0000E+03;"},
        // No conformation would be stored.
        {"400 steps",
         "chain.dat",
         {{4, "400"}},
         "ERROR! NSTEPS=         400 ROUNDED TO A MULTIPLE OF 1000 GIVES NO STEP:\n"
         "   NONE OF THE NCONF=          20 CONFORMATIONS OF THE NMOL=      5 MOLECULES WOULD BE STORED\n"},
        {"no steps", "chain-hydro.dat", {{4, "0"}}, "ERROR! NSTEPS=           0 ROUNDED TO A MULTIPLE OF 1000"},
        {"negative steps", "chain.dat", {{4, "-20000"}}, "ERROR! NSTEPS=      -20000 ROUNDED TO A MULTIPLE OF 1000"},
        // Values too wide for the case data files.
        {"seed of seven digits",
         "chain.dat",
         {{6, "1234567"}},
         "ERROR! ISEED=    1234567; THE SIMULATION DATA FILE HOLDS VALUES FROM -99999 TO 999999"},
        {"molecules beyond six columns",
         "chain.dat",
         {{3, "99999999"}},
         "ERROR! NMOL=   99999999; THE SIMULATION DATA FILE HOLDS VALUES FROM -99999 TO 999999"},
        {"bead index in the hundred thousands",
         "chain.dat",
         {{22, "123456 2 2 3.0"}},
         "ERROR! Bond:    1 bead index=     123456; THE MOLECULAR FILE HOLDS INDICES FROM -9999 TO 99999"},
        // Output files that would not be distinct files.
        {"generic name with a blank",
         "chain.dat",
         {{1, "'my run'"}},
         "ERROR! Generic name: my run\n"
         "   the Monte Carlo trajectory file and the results file would be one file: my\n"},
        {"generic name with a slash",
         "chain-hydro.dat",
         {{1, "'out/chain'"}},
         "ERROR! Generic name: out/chain\n"
         "   the Monte Carlo trajectory file and the results file would be one file: out\n"},
        {"results file is the main input file",
         "chain.dat",
         {{1, "x"}},
         "ERROR! Generic name: x\n   the main input file and the results file would be one file: x-res.txt\n",
         "x-res.txt"},
        {"results file is the main input file by another path",
         "chain.dat",
         {{1, "x"}},
         "   the main input file and the results file would be one file: x-res.txt\n",
         "x-res.txt",
         "'./x-res.txt'"},
        {"trajectory file is a case data file",
         "chain.dat",
         {{1, "brown001x"}},
         "ERROR! Generic name: brown001x\n"
         "   the simulation data file and the Monte Carlo trajectory file would be one file: brown001x-tmc.txt\n",
         "x-tmc.txt"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string text = example_with(f.example, f.changes);
        TempDir::write_file(f.input, text);
        const RunResult r = run_in_process(std::string(f.prompt ? f.prompt : f.input) + "\n");
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(f.message), std::string::npos)
            << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
        EXPECT_EQ(r.out.find("END OF CALCULATIONS"), std::string::npos);
        EXPECT_EQ(TempDir::read_file(f.input), text);  // the main input file is untouched
        // No result: the summary file is absent or empty.
        for (const char* val : {"chain-val.txt", "chainhyd-val.txt"}) EXPECT_EQ(TempDir::read_file(val), "") << val;
    }
}

// The decimal separator is a point: a decimal comma on a line of the main input file that holds
// one value ends the run with the input/output diagnostic naming the file and the line, before
// any result, where the comma would otherwise end the number (1 cm as the unit of length, 4 erg
// as the unit of energy, a step of 0, 20 steps).
TEST(BadInput, DecimalCommaIsRefusedNamingItsLine) {
    const struct {
        int line;
        const char* text;
        const char* value;
    } cases[] = {
        {7, "1,0E-7      ! unit of length", "1,0E-7"},
        {8, "4,1E-14", "4,1E-14"},
        {9, "0,15 ! DELTAMC", "0,15"},
        {4, "20,000", "20,000"},
        {3, "5,0", "5,0"},  // NMOL, whose other read errors suggest a Brownian case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        TempDir::write_file("in.dat", example_with("chain.dat", {{c.line, c.text}}));
        const RunResult r = run_in_process("in.dat\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "vardolin: input/output error on channel 4 (file 'in.dat'): decimal comma in '" +
                             std::string(c.value) + "' on line " + std::to_string(c.line) +
                             ": the line holds one value and the decimal separator is a point\n"
                             "vardolin: write the number with a point as its decimal separator (1.5, not 1,5) and "
                             "without thousands separators\n");
        EXPECT_EQ(TempDir::read_file("chain-val.txt"), "");
    }
}

// A name refused for its files opens none of them.
TEST(BadInput, RefusedGenericNameCreatesNoFile) {
    TempDir dir;
    TempDir::write_file("in.dat", example_with("chain.dat", {{1, "'my run'"}}));
    const RunResult r = run_in_process("in.dat\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(files_in(dir.path()), std::set<std::string>{"in.dat"});
}

}  // namespace
}  // namespace vardolin::testing
