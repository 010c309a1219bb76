// The Monte Carlo case input, run in-process: the beads of "nomove.txt", the extended options,
// long names and one-bead cases, and input that ends or cannot be read.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "casefiles/case_input.hpp"
#include "casefiles/case_input_fixture.hpp"
#include "casefiles/readers.hpp"
#include "records/records.hpp"
#include "run/initial.hpp"
#include "runtime/fio.hpp"
#include "support/console.hpp"
#include "support/temp_dir.hpp"

using namespace vardolin;
using namespace vardolin::case_input_test;

namespace {

// Beads of "nomove.txt" follow those of the main input file and never move; the four lines
// announcing them go to the screen only, followed by the pause.
TEST_F(CaseInput, NonMovingBeadsAreAppendedAfterThePause) {
    TempDir::write_file("nomove.txt", "3\n1.0 1.0 1.0 0.5\n2.0 1.0 1.0 0.5\n3.0 1.0 1.0 0.25\n");
    Body b;
    b.beads = "0";
    b.springs = "2\n1 2 1 100.0 1.5\n2 3 1 100.0 1.5";
    b.angles = b.torsions = b.pairs = "0";
    run(b.text(), "\n");
    ASSERT_EQ(status, -1) << screen();
    finish();
    EXPECT_EQ(pos.N, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(beadmove.IMOVE(i), 9);
    const std::vector<std::string> announce = {
        "A second input file is open: nomove.txt",
        "Number of non-moving beads, Nnmov:     3",
        "Total number of (moving + non-moving) beads, N:     3",
        "If you agree with the above information, press enter",
    };
    const std::string out = screen();
    const std::size_t at = out.find(announce[0]);
    ASSERT_NE(at, std::string::npos);
    const std::vector<std::string> after = lines_of(out.substr(at));
    ASSERT_GE(after.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 4), announce);
    EXPECT_NE(after[4].find("PAUSE prompt> "), std::string::npos);
    const std::vector<std::string> log = file("case-log.txt");
    EXPECT_EQ(std::find(log.begin(), log.end(), announce[0]), log.end());
    EXPECT_EQ(file("initc001mc.txt"),
              (std::vector<std::string>{g("1.000", 17) + "," + g("1.000", 17) + "," + g("1.000", 17) + ",",
                                        g("2.000", 17) + "," + g("1.000", 17) + "," + g("1.000", 17) + ",",
                                        g("3.000", 17) + "," + g("1.000", 17) + "," + g("1.000", 17) + ","}));
    EXPECT_EQ(file("molec001mc.txt").at(4), g("0.2500", 17) + ",");
}

TEST_F(CaseInput, NonMovingBeadCountsZeroAndNegative) {
    // A count of 0 still announces the file and pauses; no bead is added.
    TempDir::write_file("nomove.txt", "0\n");
    run(Body().text(), "\n");
    ASSERT_EQ(status, -1) << screen();
    EXPECT_NE(screen().find("Number of non-moving beads, Nnmov:     0"), std::string::npos);
    EXPECT_NE(screen().find("PAUSE prompt> "), std::string::npos);
    EXPECT_EQ(pos.N, 4);
    finish();
    EXPECT_EQ(file("initc001mc.txt"), kInitFile);

    // A negative count is refused where it is read, naming the file and the line, before the
    // announcement and the pause.
    fresh();
    TempDir::write_file("nomove.txt", "-1\n");
    run(Body().text(), "\n");
    EXPECT_EQ(status, 1);
    finish();
    const std::vector<std::string> msg = {"*** ERROR in non-moving beads file nomove.txt, line       1:",
                                          "    number of non-moving beads NNMOV =         -1; must be 0 or more"};
    const std::vector<std::string> out = screen_lines();
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(out.end() - 2, out.end()), msg);
    EXPECT_EQ(screen().find("PAUSE"), std::string::npos);
    const std::vector<std::string> log = file("case-log.txt");
    EXPECT_NE(std::find(log.begin(), log.end(), msg[1]), log.end());
}

TEST_F(CaseInput, NonMovingBeadsBeyondTheTablesAreRefusedBeforeTheirFlags) {
    struct Row {
        const char* name;
        std::string beads;
        std::string nomove;
        std::string message;
    };
    std::string many = "999\n";
    for (int i = 0; i < 999; ++i) many += "1.0 1.0 1.0 0.5\n";
    many.pop_back();
    const std::vector<Row> rows = {
        {"more than 1000 in all", many, "2\n1.0 1.0 1.0 0.5\n1.0 1.0 1.0 0.5\n",
         "ERROR! N=      1001; BEADS (MOVING + NON-MOVING) MUST NOT BE MORE THAN 1000"},
        {"negative N", "-2", "3\n1.0 1.0 1.0 0.5\n2.0 1.0 1.0 0.5\n3.0 1.0 1.0 0.5\n",
         "ERROR! N=         -2 WITH NON-MOVING BEADS IN nomove.txt; N MUST NOT BE NEGATIVE"},
    };

    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh();
        beadmove.IMOVE(1000) = 5;
        TempDir::write_file("nomove.txt", r.nomove);
        Body b;
        b.beads = r.beads;
        run(b.text(), "\n");
        EXPECT_EQ(status, 1);
        finish();
        EXPECT_EQ(screen_lines().back(), r.message);
        EXPECT_EQ(screen().find("PAUSE"), std::string::npos);  // refused before the pause
        const std::vector<std::string> log = file("case-log.txt");
        EXPECT_NE(std::find(log.begin(), log.end(), r.message), log.end());
        EXPECT_EQ(beadmove.IMOVE(1000), 5);
        for (int i = 1; i <= 3; ++i) EXPECT_NE(beadmove.IMOVE(i), 9);
    }
}

// A non-moving bead is tested as a bead of the main input file, its message naming the file.
TEST_F(CaseInput, NonMovingBeadWithoutARadiusIsRefused) {
    TempDir::write_file("nomove.txt", "2\n1.0 1.0 1.0 0.5\n2.0 1.0 1.0 0.0\n");
    run(Body().text(), "\n");
    EXPECT_EQ(status, 1);
    finish();
    const std::string msg =
        "ERROR! Bead    6 of nomove.txt: radius=  0.0000E+00; MUST BE A FINITE NUMBER GREATER THAN 0\n";
    ASSERT_GE(screen().size(), msg.size());
    EXPECT_EQ(screen().substr(screen().size() - msg.size()), msg);  // after the pause's prompt
}

TEST_F(CaseInput, DecliningThePauseEndsTheRun) {
    TempDir::write_file("nomove.txt", "0\n");
    run(Body().text(), "no\n");
    EXPECT_EQ(status, 0);
}

// The extended options: ICASE is read, springs of type 8 carry no parameters, every property
// mode 1 to 4 reads the solvent, and the simulation data file holds NPASOS.
TEST_F(CaseInput, ExtendedOptionsReadIcaseTabulatedSpringsAndNpasos) {
    mode.extendedmode = 1;
    Body b;
    b.icase = "11";
    b.springs = "3\n1 2 8\n2 3 1 100.0 1.5\n3 4 2 50.0";
    b.props = "1\n0.01\n10000.0";
    run(b.text());
    ASSERT_EQ(status, -1) << screen();
    finish();
    EXPECT_EQ(codeprop.ICODE(22), 11);
    EXPECT_EQ(mode.propsmode, 1);
    EXPECT_EQ(soldata.VISC, 0.01f);
    EXPECT_EQ(file("molec001mc.txt").at(7), "    1,    2,  8,");
    std::vector<std::string> brown = kBrownFile;
    brown.insert(brown.begin() + 6, "     1");
    EXPECT_EQ(file("brown001mc.txt"), brown);
    const std::vector<std::string> scr = screen_lines();
    const std::vector<std::string> expected = {
        "Type of HI calculation of hydrod. properties, ICASE:          11",
        "    1    2    8    0",
        "Mode for calc. of props. (1-Dims.+angles, 2-RBMC extended 3-Dims. only, 4-RBMC) : 1",
        "Molecular weight:  1.00E+04",
    };
    for (const std::string& l : expected) EXPECT_NE(std::find(scr.begin(), scr.end(), l), scr.end()) << l;
    const std::vector<std::string> res = file("abc-res.txt");
    EXPECT_EQ(res.at(4), "Type of HI calculation of hydrod. properties, ICASE:          11");
    EXPECT_EQ(file("abc-tmc.txt").at(4), " " + right("11", 12));
}

// A case number above 999 shows as asterisks in its echo and its file names. Only the first 22
// characters of the main input file's name take part.
TEST_F(CaseInput, OverflowingCaseNumberAndLongInputNames) {
    miscellanea.NCASE = 999;
    generafiles.INPUTFILE = "main_input_file_name_long.dat";
    run(Body().text());
    ASSERT_EQ(status, -1) << screen();
    finish();
    EXPECT_EQ(screen_lines().at(0), "Additional data reading in Monte Carlo mode. Case:***");
    EXPECT_EQ(browfiles.BROWFILE.trimmed(), "brown*00main_input_file_name_l");
    EXPECT_EQ(browfiles.INITFILE.trimmed(), "initc*00main_input_file_name_l");
    EXPECT_EQ(file("brown*00main_input_file_name_l").at(9), " 12345");
}

// One bead and no interactions: one bead line under "First and last", count lines only, and
// a molecular file of four zero counts and the closing line after the radius.
TEST_F(CaseInput, OneBeadWithoutInteractions) {
    Body b;
    b.beads = "1\n1.0 2.0 3.0 0.5";
    b.springs = b.angles = b.torsions = b.pairs = "0";
    run(b.text());
    ASSERT_EQ(status, -1) << screen();
    finish();
    const std::vector<std::string> scr = screen_lines();
    const auto at = std::find(scr.begin(), scr.end(), "First and last");
    ASSERT_NE(at, scr.end());
    const std::vector<std::string> expected = {
        "First and last",
        " " + ff("1.000000") + ff("2.000000") + ff("3.000000") + ff("0.5000000"),
        "Number of bonds, NBOND:   0",
        "Number of angles, NANGLES:   0",
        "Number of dihedral angles, NTORS:   0",
        "Number of nonbonded (EV) interactions, NNONBON:     0",
        "Writing simulation data file: " + pad30("brown001mc.txt"),
    };
    EXPECT_EQ(std::vector<std::string>(at, at + 7), expected);
    EXPECT_EQ(
        file("molec001mc.txt"),
        (std::vector<std::string>{"Test chain                      ! Title", "             1,", g("0.5000", 17) + ",",
                                  "             0,", "             0,", "             0,", "             0,", "-9"}));
}

// A main input file that ends inside the case, or a value that is not a number, is an input
// error of the run time, not a stop of the case input.
TEST_F(CaseInput, TruncatedOrUnreadableInputIsAnInputError) {
    const std::string whole = Body().text();
    Body bad;
    bad.nsteps = "many";
    for (const std::string& text : {whole.substr(0, whole.find("298.0")), bad.text()}) {
        fresh();
        EXPECT_THROW(run(text), fio::IoError);
    }
}

}  // namespace
