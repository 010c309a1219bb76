// Common mistakes of a new user, each made on a shipped example: the run stops with the message
// of the check that meets it and, after it, lines that name the file, the line or item, the cause
// and what to do.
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

const std::filesystem::path EXAMPLES = std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples";

struct Mistake {
    const char* name;
    int workmode;
    int extendedmode;
    std::map<std::string, std::string> files;  // written into the run's folder
    std::string keyboard;
    int status;
    std::string screen;  // a part of standard output ("" for none)
    std::string error;   // a part of standard error ("" for none)
};

// The shipped Brownian example files of work mode 2, with the given ones replaced.
std::map<std::string, std::string> reduced_case(std::map<std::string, std::string> changed) {
    for (const char* f : {"bd-reduced.dat", "bd-reduced-ext.dat", "bd-reduced-sim.txt", "bd-reduced-ext-sim.txt",
                          "bd-reduced-mol.txt", "bd-reduced-init.txt", "bd-reduced-flow.txt", "bd-reduced-wall.txt"})
        changed.try_emplace(f, TempDir::read_file((EXAMPLES / f).string()));
    return changed;
}

TEST(UserMistakes, EachMessageSaysWhereWhatAndWhatToDo) {
    const std::string chain = TempDir::read_file((EXAMPLES / "chain.dat").string());
    const std::vector<Mistake> mistakes = {
        // NBOND one above the spring lines, the counts after them without comments: the three
        // counts 0, 0 and 36 are read as a tenth spring of type 36.
        {"Monte Carlo: NBOND above the spring lines",
         3,
         0,
         {{"in.dat", example_with("chain.dat", {{21, "10"}, {31, "0"}, {32, "0"}, {33, "36"}})}},
         "in.dat\n",
         1,
         " ERROR: Bond: 10  beads:  0   0 ... ITYPE= 36  IS NOT VALID\n"
         "*** ERROR in main input file in.dat, line      33:\n"
         "    spring    10 of NBOND =    10 has type    36; the types are 1, 2, 3, 6\n"
         "    if the file holds fewer spring lines than NBOND, the lines after them were read as this spring:\n"
         "    make NBOND the number of spring lines\n",
         ""},
        {"molecular file: NBOND above the spring lines",
         2,
         0,
         reduced_case({{"bd-reduced-mol.txt", example_with("bd-reduced-mol.txt",
                                                           {{9, "6"}, {15, "0"}, {16, "0"}, {17, "0"}})}}),
         "bd-reduced.dat\n",
         1,
         " ERROR: Bond:  6  beads:  0   0 ... ITYPE=  0  IS NOT VALID\n"
         "*** ERROR in molecular file bd-reduced-mol.txt, line      17:\n"
         "    spring     6 of NBOND =     6 has type     0; the types are 1, 2, 3, 4, 5, 6\n",
         ""},
        // The same with the counts' comments kept: the next count's line cannot be read as a
        // spring at all.
        {"Monte Carlo: NBOND above the spring lines, counts with comments",
         3,
         0,
         {{"in.dat", example_with("chain.dat", {{21, "10    ! NBOND"}})}},
         "in.dat\n",
         2,
         "",
         "vardolin: input/output error on channel 4 (file 'in.dat'): cannot read '!' as an integer (item 2, record 31)\n"
         "vardolin: a spring line of the NBOND entries could not be read: if the file holds fewer spring lines than "
         "NBOND,\n"
         "vardolin: the lines after them were read as a spring: make NBOND the number of spring lines\n"},
        {"molecular file: NBOND above the spring lines, counts with comments",
         2,
         0,
         reduced_case({{"bd-reduced-mol.txt", example_with("bd-reduced-mol.txt", {{9, "6             springs"}})}}),
         "bd-reduced.dat\n",
         2,
         "",
         "(file 'bd-reduced-mol.txt'): cannot read 'valence' as an integer (item 2, record 15)\n"
         "vardolin: a spring line of the NBOND entries could not be read: if the file holds fewer spring lines than "
         "NBOND,\n"
         "vardolin: the lines after them were read as a spring: make NBOND the number of spring lines\n"},
        // A spring to bead 11 of 10: the Monte Carlo case input refuses it, naming its line.
        {"Monte Carlo: spring to a bead beyond N",
         3,
         0,
         {{"in.dat", example_with("chain.dat", {{30, "9 11 2 3.0"}})}},
         "in.dat\n",
         1,
         "    1    2    2    1 3.000E+00\n"
         "*** ERROR in main input file in.dat, line      30:\n"
         "    spring     9 joins beads     9    11\n"
         "    the model has N =   10 beads: a bead index must lie between 1 and   10\n",
         ""},
        {"molecular file: spring to a bead beyond N",
         2,
         0,
         reduced_case({{"bd-reduced-mol.txt", example_with("bd-reduced-mol.txt", {{14, "5 7 2 3.0"}})}}),
         "bd-reduced.dat\n",
         1,
         "     One of the following bead indices is not valid:    5    7\n"
         "*** ERROR in molecular file bd-reduced-mol.txt, line      14:\n"
         "    spring     5 joins beads     5     7\n"
         "    the model has N =    6 beads: a bead index must lie between 1 and    6\n",
         ""},
        // A name with a folder typed without quotes is cut at the slash.
        {"folder typed without quotes",
         3,
         0,
         {{"runs/chain.dat", chain}},
         "runs/chain.dat\n",
         2,
         "",
         "vardolin: input/output error on channel 4 (file 'runs'): is a directory\n"
         "vardolin: a file name is read up to its first blank, comma or slash: give a name with a folder\n"
         "vardolin: in quotes ('runs/...'), or start the program in the file's folder\n"},
        // The Monte Carlo program given a Brownian case, and the other way round.
        {"Monte Carlo program, Brownian case",
         3,
         0,
         reduced_case({}),
         "bd-reduced.dat\n",
         2,
         "",
         "(item 1, record 3)\n"
         "vardolin: the third line of a Monte Carlo case is NMOL, the number of molecules; a case that\n"
         "vardolin: names its files there (molecular file, initial coordinates, ...) is a Brownian-dynamics\n"
         "vardolin: case: run it with vardolin-bd (reduced quantities) or vardolin-bdphys (physical units)\n"},
        {"Brownian program, Monte Carlo case",
         2,
         0,
         {{"in.dat", chain}},
         "in.dat\n",
         2,
         "",
         "vardolin: input/output error on channel 13 (file '0.15'): file not found\n"
         "vardolin: '0.15' is the simulation data file of the case in the main input file 'in.dat';\n"
         "vardolin: the files of a Brownian case are looked for in the folder the program runs in\n"
         "vardolin: a file name that is a number: is this a Monte Carlo case? The program vardolin reads those\n"},
        {"physical-unit Brownian program, Monte Carlo case",
         1,
         0,
         {{"in.dat", chain}},
         "in.dat\n",
         1,
         " *** Electrical file not active in this version\n"
         " File name must be \"-\" \n"
         "    a file name that is a number: is this a Monte Carlo case? The program vardolin reads those\n",
         ""},
        {"Brownian case file that does not exist",
         2,
         0,
         reduced_case({{"bd-reduced.dat", example_with("bd-reduced.dat", {{3, "missing-mol.txt"}})}}),
         "bd-reduced.dat\n",
         2,
         "",
         "vardolin: 'missing-mol.txt' is the molecular file of the case in the main input file 'bd-reduced.dat';\n"
         "vardolin: the files of a Brownian case are looked for in the folder the program runs in\n"},
        // A name with a byte that is not printable text is shown escaped, not sent to the terminal.
        {"Brownian case file whose name holds an escape sequence",
         2,
         0,
         reduced_case({{"bd-reduced.dat", example_with("bd-reduced.dat", {{3, "mol\x1b[8m.txt"}})}}),
         "bd-reduced.dat\n",
         2,
         "",
         "vardolin: input/output error on channel 10 (file 'mol\\x1B[8m.txt'): file not found\n"
         "vardolin: 'mol\\x1B[8m.txt' is the molecular file of the case in the main input file 'bd-reduced.dat';\n"
         "vardolin: the files of a Brownian case are looked for in the folder the program runs in\n"},
        // The extended program given a simulation data file without the NPASOS line.
        {"extended program, simulation data without NPASOS",
         2,
         1,
         reduced_case({{"bd-reduced-ext-sim.txt", TempDir::read_file((EXAMPLES / "bd-reduced-sim.txt").string())}}),
         "bd-reduced-ext.dat\n",
         2,
         "",
         "(file 'bd-reduced-ext-sim.txt'): end of file\n"
         "vardolin: the programs with the extended options (vardolin-bd-ext, vardolin-bdphys-ext) read NPASOS,\n"
         "vardolin: the steps per block, on the line after the time step DELTAT: the simulation data file has one\n"
         "vardolin: line more than for vardolin-bd and vardolin-bdphys\n"},
        // The viscosity and the molecular weight on one line: the weight is read from the line
        // after, the end marker.
        {"viscosity and molecular weight on one line",
         3,
         0,
         {{"in.dat", example_with("chain-hydro.dat", {{72, "0.01 5000.0"}, {73, "*"}, {74, ""}})}},
         "in.dat\n",
         2,
         "",
         "cannot read '*' as a real (item 1, record 73)\n"
         "vardolin: the molecular weight is read from the line after the viscosity: the viscosity\n"
         "vardolin: and the molecular weight go on two lines, one value each\n"},
    };
    for (const Mistake& m : mistakes) {
        SCOPED_TRACE(m.name);
        TempDir dir;
        for (const auto& [name, text] : m.files) {
            const std::filesystem::path p(name);
            if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
            TempDir::write_file(name, text);
        }
        const RunResult r = run_in_process(m.keyboard, m.workmode, m.extendedmode);
        EXPECT_EQ(r.status, m.status) << r.out << r.err;
        if (!m.screen.empty()) {
            EXPECT_NE(r.out.find(m.screen), std::string::npos) << r.out;
        }
        if (!m.error.empty()) {
            EXPECT_NE(r.err.find(m.error), std::string::npos) << r.err;
        }
    }
}

// A time step far beyond the springs' (H = 3, dt = 5000: each first-order step multiplies a bond
// by about -45000) overflows the coordinates within the first block of 10 steps. The message names
// the shortest spring of the last conformation before it, here the start: the chain along x with
// bead 4 moved to x = 2.7, so spring 3 (beads 3 and 4) of length 0.7 is the shortest.
TEST(UserMistakes, BlowUpNamesTheShortestSpringBeforeIt) {
    TempDir dir;
    for (const auto& [name, text] : reduced_case(
             {{"bd-reduced-sim.txt", example_with("bd-reduced-sim.txt", {{3, "5.0E6"}, {6, "5000.0"}})},
              {"bd-reduced-init.txt", example_with("bd-reduced-init.txt", {{4, "2.7 0.0 0.0"}})},
              {"bd-reduced.dat", example_with("bd-reduced.dat", {{5, "-"}})}}))
        TempDir::write_file(name, text);
    const RunResult r = run_in_process("bd-reduced.dat\n", 2, 0);
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string message =
        "    Molecule:    1 step:          10 time: 5.000E+04\n"
        "    USE A SMALLER TIME STEP (DELTAT)\n"
        "    Shortest spring at the last conformation before it (step           0):\n"
        "    spring     3, beads     3     4, length 7.000E-01\n"
        "    A spring near length 0 means overlapping beads (a model without a repulsive core);\n"
        "    see \"Choosing the time step\" in docs/brownian-user-guide.md\n";
    EXPECT_NE(r.out.find(message), std::string::npos) << r.out.substr(r.out.size() > 1500 ? r.out.size() - 1500 : 0);
    EXPECT_NE(TempDir::read_file("bd-reduced-log.txt").find(message), std::string::npos);
}

// The remedy the directory message gives works: the same name in quotes runs the case.
TEST(UserMistakes, QuotedNameWithAFolderRuns) {
    TempDir dir;
    std::filesystem::create_directories("runs");
    TempDir::write_file("runs/chain.dat", example_with("chain.dat", {{3, "1"}, {4, "1000"}, {5, "1"}}));
    const RunResult r = run_in_process("'runs/chain.dat'\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

}  // namespace
}  // namespace vardolin::testing
