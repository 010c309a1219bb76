// Mistakes in a Monte Carlo case (and files that only the programs with the extended options
// read), each made on a shipped example: the message names the main input file's line, what the
// line should hold, or the program that runs the case.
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

// The shipped Brownian example of work mode 2 with the given lines of its main input file replaced.
std::map<std::string, std::string> reduced_case(const std::map<int, std::string>& changes) {
    std::map<std::string, std::string> files{{"bd-reduced.dat", example_with("bd-reduced.dat", changes)}};
    for (const char* f : {"bd-reduced-sim.txt", "bd-reduced-mol.txt", "bd-reduced-init.txt", "bd-reduced-flow.txt",
                          "bd-reduced-wall.txt"})
        files.emplace(f, TempDir::read_file((EXAMPLES / f).string()));
    return files;
}

// The shipped Monte Carlo example with a blank line after its generic name.
std::string chain_with_blank_title_line() {
    const std::string chain = TempDir::read_file((EXAMPLES / "chain.dat").string());
    const auto eol = chain.find('\n') + 1;
    return chain.substr(0, eol) + "\n" + chain.substr(eol);
}

TEST(MonteCarloInputMessages, NameTheLineWhatItShouldHoldOrTheProgram) {
    const struct {
        const char* name;
        int workmode;
        std::map<std::string, std::string> files;
        std::string keyboard;
        int status;
        std::string screen;  // a part of standard output ("" for none)
        std::string error;   // a part of standard error ("" for none)
    } mistakes[] = {
        // N one above the bead lines: the NBOND line "9   ! NBOND..." is read as the eleventh bead.
        {"N above the bead lines",
         3,
         {{"in.dat", example_with("chain.dat", {{10, "11"}})}},
         "in.dat\n",
         2,
         "",
         "vardolin: input/output error on channel 4 (file 'in.dat'): cannot read '!' as a real (item 2, record 21)\n"
         "vardolin: a bead line of the N entries could not be read: if the file holds fewer bead lines than N,\n"
         "vardolin: the lines after them were read as a bead: make N the number of bead lines\n"},
        // The same in nomove.txt, which ends before its second bead.
        {"NNMOV above the bead lines of nomove.txt",
         3,
         {{"in.dat", example_with("chain.dat", {})}, {"nomove.txt", "2\n5.0 5.0 5.0 0.25\n"}},
         "in.dat\n\n",
         2,
         "",
         "(file 'nomove.txt'): end of file\n"
         "vardolin: a bead line of the NNMOV entries could not be read: if the file holds fewer bead lines than "
         "NNMOV,\n"
         "vardolin: the lines after them were read as a bead: make NNMOV the number of bead lines\n"},
        // A blank line after the generic name is read as the title, and the title as NMOL.
        {"blank line after the generic name",
         3,
         {{"in.dat", chain_with_blank_title_line()}},
         "in.dat\n",
         2,
         "",
         "vardolin: input/output error on channel 4 (file 'in.dat'): cannot read 'Ten-bead' as an integer (item 1, "
         "record 3)\n"
         "vardolin: line 2 of the main input file, the title of the case, is blank, so NMOL was read from the line\n"
         "vardolin: after it: the line after the generic name holds the title (its first 30 columns) and the next\n"
         "vardolin: one NMOL, the number of molecules: remove the blank line\n"},
        // A pair with a bead beyond N = 10: the case input refuses it at its line.
        {"pair with a bead beyond N",
         3,
         {{"in.dat", example_with("chain.dat", {{34, "1 12 6 1.0 0.5"}})}},
         "in.dat\n",
         1,
         "*** ERROR in main input file in.dat, line      34:\n"
         "    non-bonded pair     1 joins beads     1    12\n"
         "    the model has N =   10 beads: a bead index must lie between 1 and   10\n",
         ""},
        // Files that only the programs with the extended options read.
        {"wall file without the extended options", 2, reduced_case({{7, "bd-reduced-wall.txt"}}), "bd-reduced.dat\n", 1,
         "Wallfile not available in this version. Supply a - \n"
         "    a case with a wall file runs with vardolin-bd-ext, the program with the extended options\n",
         ""},
        {"electric-field file without the extended options", 2, reduced_case({{6, "field.elec"}}), "bd-reduced.dat\n",
         1,
         "Elecfile not available in this version. Supply a - \n"
         "    a case with an electric-field file runs with vardolin-bd-ext, the program with the extended options\n",
         ""},
    };
    for (const auto& m : mistakes) {
        SCOPED_TRACE(m.name);
        TempDir dir;
        for (const auto& [name, text] : m.files) TempDir::write_file(name, text);
        const RunResult r = run_in_process(m.keyboard, m.workmode, 0);
        EXPECT_EQ(r.status, m.status) << r.out << r.err;
        if (!m.screen.empty()) {
            EXPECT_NE(r.out.find(m.screen), std::string::npos) << r.out;
        }
        if (!m.error.empty()) {
            EXPECT_NE(r.err.find(m.error), std::string::npos) << r.err;
        }
    }
}

}  // namespace
}  // namespace vardolin::testing
