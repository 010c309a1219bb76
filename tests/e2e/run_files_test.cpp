// Within one run no output file overwrites an input file of the run or another output file:
// the final coordinates, the hydrodynamic listing, the files read by a fixed name and the files
// of earlier cases included; and a Brownian case creates its trajectory only once all of its
// input files have been read. A blank log or trajectory line is refused naming its line, and a
// case file that does not exist is named by the role of the file the run failed to open. Each
// case is built from the shipped examples, with names changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e/example_files.hpp"
#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

std::string example_text(const char* name) {
    return TempDir::read_file((std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples" / name).string());
}

// Every file of the working folder with its text.
std::map<std::string, std::string> folder() {
    std::map<std::string, std::string> m;
    for (const std::string& name : files_in(std::filesystem::current_path())) m[name] = TempDir::read_file(name);
    return m;
}

// The lines first..last (from 1) of an example.
std::string example_lines(const char* name, int first, int last) {
    const std::vector<std::string> lines = lines_of(example_text(name));
    std::string s;
    for (int i = first; i <= last; ++i) s += lines[static_cast<std::size_t>(i) - 1] + "\n";
    return s;
}

// A run in a folder of the example's files (work mode 2 "bd-reduced", 1 "bd-physical", 3 the
// Monte Carlo examples), with a main input file of its own and some files added.
struct Clash {
    const char* name;
    int workmode, extendedmode, propsmode;
    std::string main;                          // the main input file's text
    std::map<std::string, std::string> added;  // further files
    std::string message;                       // a part of the screen output
    std::set<std::string> created;             // the files the run creates (of the cases before the refused one)
    const char* input = "run.dat";
    struct Link {
        std::string name, target;
        bool symbolic;
    };
    std::vector<Link> links = {};  // made after the files
};

void copy_examples(const char* prefix) {
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples"))
        if (f.path().filename().string().rfind(prefix, 0) == 0)
            std::filesystem::copy_file(f.path(), f.path().filename());
}

// The Brownian case of the example with the log and trajectory names given.
std::string bd_case(const char* example, const std::string& log, const std::string& traj,
                    const std::map<int, std::string>& names = {}) {
    std::map<int, std::string> lines = names;
    lines[1] = log;
    lines[2] = traj;
    const std::vector<std::string> text = lines_of(example_with(example, lines));
    std::string s;
    for (int i = 0; i < 9; ++i) s += text[static_cast<std::size_t>(i)] + "\n";
    return s;
}

// Refused with status 1 before any file that the refused case would write is touched: every
// file of the folder is as it was, and only the files of the earlier cases are added.
TEST(RunFiles, OutputThatWouldOverwriteAFileOfTheRunIsRefused) {
    const std::string init = example_text("bd-reduced-init.txt");
    const std::string tabulated_mol = example_with("bd-reduced-mol.txt", {{10, "1 2 8"}});
    const std::string nomove = "1\n0.0 0.0 20.0 0.25\n";
    const std::vector<Clash> clashes = {
        {"initial coordinates named as the final coordinates",
         2, 0, 3,
         bd_case("bd-reduced.dat", "a-log.txt", "a-tra.txt", {{4, "finalcoorrun.dat"}}) + "*\n",
         {{"finalcoorrun.dat", init}},
         "ERROR! Log file: a-log.txt\n"
         "   the initial-coordinates file and the final-coordinates file would be one file: finalcoorrun.dat\n"
         "   AN OUTPUT FILE MUST NOT OVERWRITE AN INPUT FILE OF THE RUN OR ANOTHER OUTPUT FILE\n",
         {}},
        {"physical units: initial coordinates named as the final coordinates",
         1, 0, 3,
         bd_case("bd-physical.dat", "a-log.txt", "a-tra.txt", {{4, "finalcoorrun.dat"}}) + "*\n",
         {{"finalcoorrun.dat", example_text("bd-physical-init.txt")}},
         "   the initial-coordinates file and the final-coordinates file would be one file: finalcoorrun.dat\n",
         {}},
        {"log named as the final coordinates",
         2, 1, 3,
         bd_case("bd-reduced.dat", "finalcoorrun.dat", "a-tra.txt") + "*\n",
         {},
         "   the log file and the final-coordinates file would be one file: finalcoorrun.dat\n",
         {}},
        {"log and trajectory, neither yet created, named by two paths",
         2, 0, 3,
         bd_case("bd-reduced.dat", "a-log.txt", "./a-log.txt") + "*\n",
         {},
         "   the log file and the trajectory file would be one file: ./a-log.txt\n",
         {}},
        {"second case's log named as the first case's molecular file",
         2, 0, 3,
         bd_case("bd-reduced.dat", "a-log.txt", "a-tra.txt") +
             bd_case("bd-reduced.dat", "bd-reduced-mol.txt", "b-tra.txt", {{3, "b-mol.txt"}}) + "*\n",
         {{"b-mol.txt", example_text("bd-reduced-mol.txt")}},
         "ERROR! Log file: bd-reduced-mol.txt\n"
         "   the molecular file of case 1 (a-log.txt) and the log file would be one file: bd-reduced-mol.txt\n",
         {"a-log.txt", "a-tra.txt", "finalcoorrun.dat"}},
        {"physical units: second case's trajectory named as the first case's simulation data file",
         1, 0, 3,
         bd_case("bd-physical.dat", "a-log.txt", "a-tra.txt") +
             bd_case("bd-physical.dat", "b-log.txt", "bd-physical-sim.txt", {{9, "b-sim.txt"}}) + "*\n",
         {{"b-sim.txt", example_text("bd-physical-sim.txt")}},
         "   the simulation data file of case 1 (a-log.txt) and the trajectory file would be one file: "
         "bd-physical-sim.txt\n",
         {"a-log.txt", "a-tra.txt", "finalcoorrun.dat"}},
        {"second case's log named as the first case's trajectory",
         2, 0, 3,
         bd_case("bd-reduced.dat", "a-log.txt", "a-tra.txt") + bd_case("bd-reduced.dat", "a-tra.txt", "b-tra.txt") + "*\n",
         {},
         "   the trajectory file of case 1 (a-log.txt) and the log file would be one file: a-tra.txt\n",
         {"a-log.txt", "a-tra.txt", "finalcoorrun.dat"}},
        {"Brownian listing of property mode 4 named as the log",
         2, 0, 4,
         bd_case("bd-reduced.dat", "fort.2", "a-tra.txt") + "*\n",
         {},
         "ERROR! Log file: fort.2\n"
         "   the log file and the hydrodynamic listing would be one file: fort.2\n",
         {}},
        {"Monte Carlo main input file named as the hydrodynamic listing",
         3, 1, 3,
         example_text("chain-tabulated.dat"),
         {},
         "ERROR! Generic name: chaintab\n"
         "   the main input file and the hydrodynamic listing would be one file: fort.2\n"
         "   THE HYDRODYNAMIC LISTING IS WRITTEN TO fort.2 IN THE WORKING FOLDER: NO INPUT OR OTHER OUTPUT FILE OF "
         "THE RUN MAY BE THAT FILE\n",
         // The case's own files, written while its input was read.
         {"chaintab-log.txt", "chaintab-tra.txt", "chaintab-tmc.txt", "chaintab-res.txt", "chaintab-val.txt",
          "brown001fort.2", "molec001fort.2", "initc001fort.2"},
         "fort.2"},
        {"two Monte Carlo cases of one generic name",
         3, 0, 3,
         example_lines("chain.dat", 1, 71) + example_text("chain.dat"),
         {},
         "ERROR! Generic name: chain\n"
         "   the Monte Carlo trajectory file of case 1 (chain) and the Monte Carlo trajectory file would be one "
         "file: chain-tmc.txt\n",
         {"chain-tmc.txt", "chain-res.txt", "chain-val.txt", "finalcoorrun.dat", "brown001run.dat", "molec001run.dat",
          "initc001run.dat"}},
        // The files read by a fixed name: the non-moving beads of a Monte Carlo case and, with
        // the extended options, the potential of a tabulated spring.
        {"Brownian log named as the potentials file of its tabulated springs",
         2, 1, 3,
         bd_case("bd-reduced-ext.dat", "potens.txt", "a-tra.txt", {{3, "tab-mol.txt"}}) + "*\n",
         {{"potens.txt", example_text("potens.txt")}, {"tab-mol.txt", tabulated_mol}},
         "ERROR! Log file: potens.txt\n"
         "   the potentials file potens.txt and the log file would be one file: potens.txt\n"
         "   AN OUTPUT FILE MUST NOT OVERWRITE AN INPUT FILE OF THE RUN OR ANOTHER OUTPUT FILE\n",
         {}},
        {"Monte Carlo simulation data file a hard link to the non-moving beads file",
         3, 0, 3,
         example_text("chain.dat"),
         {{"nomove.txt", nomove}},
         "ERROR! Generic name: chain\n"
         "   the non-moving beads file nomove.txt and the simulation data file would be one file: brown001run.dat\n",
         {},
         "run.dat",
         {{"brown001run.dat", "nomove.txt", false}}},
        {"Monte Carlo final coordinates a symbolic link to the non-moving beads file",
         3, 0, 3,
         example_text("chain.dat"),
         {{"nomove.txt", nomove}},
         "   the non-moving beads file nomove.txt and the final-coordinates file would be one file: finalcoorrun.dat\n",
         {},
         "run.dat",
         {{"finalcoorrun.dat", "nomove.txt", true}}},
        {"Monte Carlo results file a symbolic link to the non-moving beads file",
         3, 0, 3,
         example_text("chain.dat"),
         {{"nomove.txt", nomove}},
         "   the non-moving beads file nomove.txt and the results file would be one file: chain-res.txt\n",
         {},
         "run.dat",
         {{"chain-res.txt", "nomove.txt", true}}},
        {"Monte Carlo log a symbolic link to the potentials file",
         3, 1, 3,
         example_text("chain-tabulated.dat"),
         {},
         "   the potentials file potens.txt and the log file would be one file: chaintab-log.txt\n",
         {},
         "run.dat",
         {{"chaintab-log.txt", "potens.txt", true}}},
        {"Monte Carlo hydrodynamic listing a hard link to the potentials file",
         3, 1, 3,
         example_text("chain-tabulated.dat"),
         {},
         "   the potentials file potens.txt and the hydrodynamic listing would be one file: fort.2\n",
         // The case's own files, written while its input was read.
         {"chaintab-log.txt", "chaintab-tra.txt", "chaintab-tmc.txt", "chaintab-res.txt", "chaintab-val.txt",
          "brown001run.dat", "molec001run.dat", "initc001run.dat"},
         "run.dat",
         {{"fort.2", "potens.txt", false}}},
        // A symbolic link whose target is not yet created: writing through it creates the target.
        {"log a symbolic link to the trajectory, neither yet created",
         2, 0, 3,
         bd_case("bd-reduced.dat", "a.txt", "b.txt") + "*\n",
         {},
         "ERROR! Log file: a.txt\n"
         "   the log file and the trajectory file would be one file: b.txt\n",
         {},
         "run.dat",
         {{"a.txt", "b.txt", true}}},
        {"log a symbolic link to the final coordinates, not yet created",
         2, 0, 3,
         bd_case("bd-reduced.dat", "a.txt", "b.txt") + "*\n",
         {},
         "   the log file and the final-coordinates file would be one file: finalcoorrun.dat\n",
         {},
         "run.dat",
         {{"a.txt", "finalcoorrun.dat", true}}},
    };
    for (const Clash& c : clashes) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copy_examples(c.workmode == 2 ? "bd-reduced" : c.workmode == 1 ? "bd-physical" : "potens");
        TempDir::write_file(c.input, c.main);
        for (const auto& [name, text] : c.added) TempDir::write_file(name, text);
        for (const Clash::Link& l : c.links) {
            if (l.symbolic)
                std::filesystem::create_symlink(l.target, l.name);
            else
                std::filesystem::create_hard_link(l.target, l.name);
        }
        const auto before = folder();
        const RunResult r = run_in_process(std::string(c.input) + "\n", c.workmode, c.extendedmode, c.propsmode);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out.substr(r.out.size() > 800 ? r.out.size() - 800 : 0);
        const auto after = folder();
        for (const auto& [name, text] : before) EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", text) << name;
        std::set<std::string> created;
        for (const auto& [name, text] : after)
            if (!before.count(name)) created.insert(name);
        EXPECT_EQ(created, c.created);
    }
}

// The second case of a generic name used twice is refused before it writes anything: the first
// case's results are those of a run of that case alone.
TEST(RunFiles, SecondCaseOfAGenericNameLeavesTheFirstCasesResults) {
    std::map<std::string, std::string> alone;
    {
        TempDir dir;
        TempDir::write_file("run.dat", example_text("chain.dat"));
        ASSERT_EQ(run_in_process("run.dat\n").status, 0);
        alone = folder();
    }
    TempDir dir;
    // The second case is another chain: its case data files would differ.
    TempDir::write_file("run.dat", example_lines("chain.dat", 1, 71) +
                                       example_with("chain.dat", {{3, "2"}, {12, "0.0 0.0 1.5 0.25"}}));
    ASSERT_EQ(run_in_process("run.dat\n").status, 1);
    const auto twice = folder();
    for (const char* f : {"chain-tmc.txt", "chain-res.txt", "chain-val.txt", "finalcoorrun.dat", "brown001run.dat"})
        EXPECT_EQ(twice.at(f), alone.at(f)) << f;
    EXPECT_EQ(twice.count("brown002run.dat"), 0u);
}

// Calculation type 12 writes no listing: a main input file named as the listing runs.
TEST(RunFiles, MainInputNamedAsTheListingRunsWhenNoListingIsWritten) {
    TempDir dir;
    copy_examples("potens");
    const std::string text = example_with("chain-tabulated.dat", {{6, "12"}});
    TempDir::write_file("fort.2", text);
    const RunResult r = run_in_process("fort.2\n", 3, 1);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(TempDir::read_file("fort.2"), text);
}

// A Brownian case creates its log and trajectory only once its input files have been read. A
// case head without its trajectory line shifts the names, so that the molecular file is taken
// for the trajectory and "*" for the simulation data file: the run ends on that file before
// any file of the user's is touched. A case refused for a value of its input leaves its log,
// with the message, and no trajectory.
TEST(RunFiles, BrownianCaseOpensItsOutputsAfterItsInputs) {
    const struct {
        const char* name;
        std::string main;
        std::map<int, std::string> sim;  // changed lines of bd-reduced-sim.txt
        int status;
        std::string in_log;  // a part of the log
    } cases[] = {
        {"no trajectory line",
         "a-log.txt\nbd-reduced-mol.txt\nbd-reduced-init.txt\nbd-reduced-flow.txt\n-\n-\n-\nbd-reduced-sim.txt\n*\n",
         {},
         2,
         "Open trajectory file:bd-reduced-mol.txt"},
        {"refused simulation data",
         bd_case("bd-reduced.dat", "a-log.txt", "notes.txt") + "*\n",
         {{1, "-2"}},
         1,
         "***** ERROR: Number of molecules NMOL=         -2\nmust not be negative\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copy_examples("bd-reduced");
        TempDir::write_file("bd-reduced-sim.txt", example_with("bd-reduced-sim.txt", c.sim));
        TempDir::write_file("notes.txt", "the user's notes\n");
        const std::string& main = c.main;
        TempDir::write_file("run.dat", main);
        const auto before = folder();
        const RunResult r = run_in_process("run.dat\n", 2, 0);
        EXPECT_EQ(r.status, c.status) << r.err;
        const auto after = folder();
        for (const auto& [name, text] : before) EXPECT_EQ(after.count(name) ? after.at(name) : "(gone)", text) << name;
        EXPECT_EQ(after.size(), before.size() + 1);  // the log
        EXPECT_NE(TempDir::read_file("a-log.txt").find(c.in_log), std::string::npos) << TempDir::read_file("a-log.txt");
    }
}

// A blank line where the log or trajectory file is named would shift every name after it.
TEST(RunFiles, BlankLogOrTrajectoryLineIsRefusedNamingItsLine) {
    const std::string example = example_with("bd-reduced.dat", {});
    const std::string without_end = example.substr(0, example.rfind('*'));
    const struct {
        const char* name;
        int workmode;
        const char* prefix;
        std::string main;
        std::string message;
        std::set<std::string> created;  // the files of the cases before it
    } cases[] = {
        {"blank first line",
         2,
         "bd-reduced",
         "\n" + example,
         "*** ERROR in main input file run.dat, line       1:\n    the log file name is blank;",
         {}},
        {"blank trajectory line",
         2,
         "bd-reduced",
         example_with("bd-reduced.dat", {{2, ""}}),
         "*** ERROR in main input file run.dat, line       2:\n    the trajectory file name is blank;",
         {}},
        {"physical units, blank log line",
         1,
         "bd-physical",
         example_with("bd-physical.dat", {{1, "   "}}),
         "*** ERROR in main input file run.dat, line       1:\n    the log file name is blank;",
         {}},
        // The first case runs; the blank line after it is a blank log name.
        {"blank line before the end marker",
         2,
         "bd-reduced",
         without_end + "\n*\n",
         "*** ERROR in main input file run.dat, line      10:\n    the log file name is blank;",
         {"bd-reduced-log.txt", "bd-reduced-tra.txt", "finalcoorrun.dat"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copy_examples(c.prefix);
        TempDir::write_file("run.dat", c.main);
        const auto before = files_in(dir.path());
        const RunResult r = run_in_process("run.dat\n", c.workmode, 0);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(c.message + " a Brownian case names its log file on its first line and\n"
                                         "    its trajectory file on the next, each in the first 30 columns\n"),
                  std::string::npos)
            << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
        std::set<std::string> created;
        for (const std::string& f : files_in(dir.path()))
            if (!before.count(f)) created.insert(f);
        EXPECT_EQ(created, c.created);
    }
}

// The help after a case file that does not exist names the role of the file the run failed to
// open, also where the same name stands on another line of the case head.
TEST(RunFiles, MissingCaseFileIsNamedByTheRoleOfTheFileThatFailed) {
    const struct {
        const char* name;
        std::map<int, std::string> lines;  // changed lines of bd-reduced.dat
        std::string error;
    } cases[] = {
        {"simulation data file named \"-\"",
         {{9, "-"}},
         "vardolin: input/output error on channel 13 (file '-'): file not found\n"
         "vardolin: '-' is the simulation data file of the case in the main input file 'run.dat';\n"},
        {"simulation data and special-forces files of one missing name",
         {{8, "gone.txt"}, {9, "gone.txt"}},
         "vardolin: 'gone.txt' is the simulation data file of the case in the main input file 'run.dat';\n"},
        {"flow file missing",
         {{5, "gone.txt"}},
         "vardolin: input/output error on channel 11 (file 'gone.txt'): file not found\n"
         "vardolin: 'gone.txt' is the flow file of the case in the main input file 'run.dat';\n"
         "vardolin: the files of a Brownian case are looked for in the folder the program runs in\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        copy_examples("bd-reduced");
        TempDir::write_file("run.dat", example_with("bd-reduced.dat", c.lines));
        const RunResult r = run_in_process("run.dat\n", 2, 0);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace vardolin::testing
