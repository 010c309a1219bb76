// The main program and the case loop, run in-process with a redirected console.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin {
namespace {

using testing::files_in;
using testing::padded;
using testing::RunResult;
using testing::TempDir;

// Work mode 3 and extended mode 0 by default.
RunResult run(const std::string& keyboard, int workmode = 3, int extendedmode = 0) {
    return testing::run_in_process(keyboard, workmode, extendedmode);
}

const std::string kRule = "     " + std::string(70, '=') + "\n";
// Work mode 3 prints this banner, and modes 1 and 2 print kBannerBD, as the work-mode cases below
// show.
const std::string kBannerMC = "\n\n" + kRule + std::string(25, ' ') + "Program QUENTARISO\n" + std::string(9, ' ') +
                              "ZORVENTIKA and QUENTARISO: Conformational search and\n" + std::string(12, ' ') +
                              "Monte Carlo calculation of solution properties\n" + std::string(20, ' ') +
                              "of rigid and flexible bead models\n" + kRule + "\n";
const std::string kBannerBD = "\n\n" + kRule + std::string(25, ' ') + "Program TESKAMOR\n" + std::string(9, ' ') +
                              "VARDOLIN: Algorithms and Tools for Simulation of the\n" + std::string(9, ' ') +
                              "Conformation and Dynamics of Flexible Molecules and\n" + std::string(18, ' ') +
                              "Nanoparticles in Dilute Solution\n" + kRule + "\n";
const std::string kEnd = " **** END OF INPUTFILE. END OF CALCULATIONS\n";

TEST(MainProgram, EndMarkerAloneEndsTheRunAndCreatesNoFile) {
    for (const std::string head : {"*", "*abc   a comment", "  *"}) {
        SCOPED_TRACE(head);
        TempDir dir;
        TempDir::write_file("in.dat", head + "\n");
        const RunResult r = run("in.dat\n");
        EXPECT_EQ(r.status, 0);
        // Exact equality: nothing but the prompt, the open message, the banner and the end line
        // may appear, whether the star follows leading blanks or comes before a comment.
        EXPECT_EQ(r.out,
                  " Give name of main input file:\n"
                  "Main input data file is open: " +
                      padded("in.dat", 30) + "\n\n" + kBannerMC + kEnd);
        EXPECT_EQ(files_in(dir.path()), std::set<std::string>{"in.dat"});
    }
}

TEST(MainProgram, NameTypedAtThePromptEndsAtItsFirstBlank) {
    TempDir dir;
    TempDir::write_file("in.dat", "*\n");
    // Only in.dat is taken; "other words" would otherwise have to be part of a file name that does
    // not exist.
    const RunResult r = run("in.dat other words\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Main input data file is open: " + padded("in.dat", 30) + "\n"), std::string::npos);
}

TEST(MainProgram, MissingMainInputFileGivesADiagnosticNamingIt) {
    TempDir dir;
    const RunResult r = run("nosuch.dat\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("nosuch.dat"), std::string::npos) << r.err;
    // The diagnostic comes before any banner, and the directory stays empty.
    EXPECT_EQ(r.out.find("Program QUENTARISO"), std::string::npos);
    EXPECT_TRUE(files_in(dir.path()).empty());
}

TEST(MainProgram, MainInputFileEndingWithoutEndMarkerIsAnInputError) {
    TempDir dir;
    // An empty file ends before any line starting with a star can be found.
    TempDir::write_file("in.dat", "");
    const RunResult r = run("in.dat\n");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("in.dat"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("END OF CALCULATIONS"), std::string::npos);
}

TEST(MainProgram, WorkModesAndExtendedOptions) {
    struct Case {
        int workmode, extendedmode;
        std::string input;
        int status;
        std::string expected;  // text the screen must hold
        std::string absent;    // text it must not hold
    };
    // In the valid cases the work-mode line, banner and end line are matched as one string, so
    // their order is checked. Invalid modes 5 and 0 stop with status 1 before the banner or the
    // work-mode line appears.
    const Case cases[] = {
        {5, 0, "*\n", 1, " ERROR workmode flag not valid:           5\n", "Program"},
        {0, 1, "*\n", 1, " ERROR workmode flag not valid:           0\n", "Work mode:"},
        {3, 1, "*\n", 0, "   Work mode: Monte Carlo, physical units           3\n" + kBannerMC + kEnd, ""},
        {2, 0, "*\n", 0, kBannerBD + kEnd, "QUENTARISO"},
        {1, 1, "*\n", 0, "   Work mode: Brownian dynamics, physical units           1\n" + kBannerBD + kEnd, ""},
        {2, 1, "*\n", 0, "   Work mode: Brownian dynamics, reduced quantities           2\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("workmode " + std::to_string(c.workmode) + " extendedmode " + std::to_string(c.extendedmode));
        TempDir dir;
        TempDir::write_file("in.dat", c.input);
        const RunResult r = run("in.dat\n", c.workmode, c.extendedmode);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
        if (!c.absent.empty()) {
            EXPECT_EQ(r.out.find(c.absent), std::string::npos) << r.out;
        }
        // A main input holding only the end marker leaves no file behind in any work mode.
        EXPECT_EQ(files_in(dir.path()), std::set<std::string>{"in.dat"});
    }
}

// Work modes 1 and 2 take the property mode the main program sets; the Monte Carlo work mode
// leaves it to its case input.
TEST(MainProgram, PropertyModeOfTheMainProgramOnlyInTheBrownianWorkModes) {
    // Each case holds the work mode, the property mode given to the main program and the value
    // expected in mode.propsmode afterwards; in mode 3 it stays 0.
    const struct { int workmode, propsmode, stored; } cases[] = {{1, 4, 4}, {2, 1, 1}, {2, 2, 2}, {3, 1, 0}, {3, 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.workmode) + " " + std::to_string(c.propsmode));
        TempDir dir;
        TempDir::write_file("in.dat", "*\n");
        const RunResult r = testing::run_in_process("in.dat\n", c.workmode, 0, c.propsmode);
        EXPECT_EQ(r.status, 0);
        // The records are global, so the value can be read after the run has returned.
        EXPECT_EQ(mode.propsmode, c.stored);
    }
}

}  // namespace
}  // namespace vardolin
