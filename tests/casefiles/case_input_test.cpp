// The Monte Carlo case input, run in-process on small case bodies: the three case data files,
// the echo on the screen, the log, the results and the Monte Carlo trajectory files, and the
// refusals of counts, types and values.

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

// Runs one default case followed by a "*" line. It checks the three case data files against the
// fixture's expected contents and the records the case input fills, from counts and file names to
// entries of every interaction table.
TEST_F(CaseInput, WritesTheThreeCaseDataFilesAndStoresTheCase) {
    run(Body().text() + "*\n");
    ASSERT_EQ(status, -1) << screen();

    // Channel 4 stands on the line after the case.
    FString<22> next;
    // Reading one list item from channel 4 shows where the case input left the main input file: at
    // the "*" after the body, so nothing past the case was consumed.
    fio::read_list(4, next);
    EXPECT_EQ(next.trimmed(), "*");
    finish();

    EXPECT_EQ(file("molec001mc.txt"), kMolecFile);
    EXPECT_EQ(file("initc001mc.txt"), kInitFile);
    EXPECT_EQ(file("brown001mc.txt"), kBrownFile);

    // fresh zeroes the records, so this first case is number 1 and its files carry 001 in their
    // names; the overflow test shows that a preset NCASE of 999 gives case 1000.
    EXPECT_EQ(miscellanea.NCASE, 1);
    EXPECT_EQ(browfiles.BROWFILE.trimmed(), "brown001mc.txt");
    EXPECT_EQ(browfiles.moleculefile.trimmed(), "molec001mc.txt");
    EXPECT_EQ(browfiles.INITFILE.trimmed(), "initc001mc.txt");
    // The beads of the main input file all have IMOVE 0; the beads of nomove.txt get 9 in the
    // other test file.
    EXPECT_EQ(pos.N, 4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(beadmove.IMOVE(i), 0);
    EXPECT_EQ(morebddata.NMOL, 2);
    // NCONF is the count read, 10, plus one, matching the "NCONF+1" echo and the 11 of the
    // simulation data file.
    EXPECT_EQ(morebddata.NCONF, 11);
    EXPECT_EQ(morebddata.NSCREEN, 20);
    // Written as the float product rather than 50 so that the exact comparison matches NSTEPS
    // times DELTAMC formed in single precision.
    EXPECT_EQ(morebddata.TTRAJ, 1000.0f * 0.05f);
    // These algorithm settings are fixed for Monte Carlo, as the echo lines "not used in Monte
    // Carlo" and "INTER=9, IORDER=1 for Monte Carlo" state.
    EXPECT_EQ(bddata.NPASOS, 1);
    EXPECT_EQ(bddata.NPADIF, 1);
    EXPECT_EQ(bddata.INTER, 9);
    EXPECT_EQ(bddata.IORDER, 1);
    EXPECT_EQ(bddata.ICDM, 0);
    EXPECT_EQ(bddata.ISEED, 12345);
    // Without the extended options no ICASE line is read and ICODE(22) holds 12; with them, the
    // extended test reads 11 into it.
    EXPECT_EQ(codeprop.ICODE(22), 12);
    EXPECT_EQ(units.UNITL, 1.0e-8f);
    EXPECT_EQ(units.UNITE, 4.11e-14f);
    EXPECT_EQ(soldata.TEMP, 298.0f);
    EXPECT_EQ(mode.propsmode, 4);
    EXPECT_EQ(soldata.VISC, 0.01f);
    EXPECT_EQ(soldata.MOLW, 10000.0f);
    // Entries as read, before the molecular file rounds them.
    EXPECT_EQ(intbond.NBOND, 3);
    // Bond 2 has type 6 and three parameters spread over two input lines; PARBO(2, 3) = 2.0 shows
    // that the continuation line was read.
    EXPECT_EQ(intbond.IB1(2), 2);
    EXPECT_EQ(intbond.IB2(2), 3);
    EXPECT_EQ(intbond.IBOTYPE(2), 6);
    EXPECT_EQ(intbond.PARBO(2, 3), 2.0f);
    // PARBO(1, 2) holds 1.5 although the line of bond 1 ends with a word after its two parameters.
    EXPECT_EQ(intbond.PARBO(1, 2), 1.5f);
    EXPECT_EQ(angles.NANGLES, 1);
    EXPECT_EQ(angles.PARANG(1, 1), 120.0f);
    EXPECT_EQ(torsions.IT4(1), 4);
    EXPECT_EQ(torsions.PARTOR(1, 1), 1.5f);
    EXPECT_EQ(nonbonded.JNB(1), 4);
    EXPECT_EQ(nonbonded.PARNB(1, 3), 3.0f);
}

// Checks every echo of a default case. The screen is compared line by line. The log is the same
// lines with one duplicate. The results file is a subset of the echoes. The trajectory file is a
// list-directed record of every value read.
TEST_F(CaseInput, EchoesTheCaseOnScreenLogResultsAndTrajectory) {
    run(Body().text() + "*\n");
    ASSERT_EQ(status, -1) << screen();
    finish();

    // Only the first and last bead are shown. Each interaction line gives its beads, type,
    // parameter count and parameters. The spring of type 6 has no line here, though its entries
    // are stored.
    const std::vector<std::string> scr = {
        "Additional data reading in Monte Carlo mode. Case:  1",
        "   Build files:",
        "      " + pad30("molec001mc.txt"),
        "      " + pad30("initc001mc.txt"),
        "      " + pad30("brown001mc.txt"),
        "Title of the case: " + pad30("Test chain"),
        "Number of molecules or subsamples, nmol:     2",
        "Number of Monte Carlo steps, NSTEPS:        1000",
        "Number of conformations (-1, round number), NCONF:          10",
        "Integer seed for random numbers generator, ISEED:       12345",
        "Unit of length: 1.000E-08  cm",
        "Unit of energy: 4.110E-14  erg",
        "Writing initial configuration file: " + pad30("initc001mc.txt"),
        "Writing molecular file: " + pad30("molec001mc.txt"),
        "Amplitude of Monte Carlo steps, deltamc:    0.050",
        "Number of beads, N:     4",
        "First and last",
        " " + ff("1.000000") + ff("1.000000") + ff("1.000000") + ff("0.1234560"),
        " " + ff("4.000000") + ff("1.000000") + ff("1.000000") + ff("0.5000000"),
        "Number of bonds, NBOND:   3",
        "    1    2    1    2 1.000E+02 1.500E+00",
        "    3    4    2    1 5.000E+01",
        "Number of angles, NANGLES:   1",
        "    1    2    3    1    2 1.200E+02 5.000E+00",
        "Number of dihedral angles, NTORS:   1",
        "    1    2    3    4    2    1 1.500E+00",
        "Number of nonbonded (EV) interactions, NNONBON:     1",
        "    1    4    1    3 1.000E+00 2.000E+00 3.000E+00",
        "Writing simulation data file: " + pad30("brown001mc.txt"),
        "Number of molecules or subsamples, NMOL:           2",
        "tpre=nstepspre*deltamc:" + g("0.000", 10),
        "ttraj=nsteps*deltamc:" + g("50.00", 10),
        "Number of conform. (per molec.) in trajectory file, NCONF+1:          11",
        "Number of tracking reports on screen, NSCREEN:   20",
        "Number of consecutive algorithm steps (not used in Monte Carlo), NPASOS: 1",
        "Number of steps without refreshing HI (not used in Monte Carlo), NPADIF: 1",
        "INTER:  9 IORDER:  1(INTER=9, IORDER=1 for Monte Carlo)",
        "Lab reference coordinate system, ICDM: 0",
        "Temperature (Kelvin): 298.0",
        "Mode for calc. of props. (3-Dims. only 4-RBMC) : 4",
        "Molecular weight:  1.00E+04",
        "Solvent viscosity: 0.0100",
        "Transformation from Monte Carlo input file to Teskamor",
        "   input files ended apparently with success",
    };
    // screen_lines covers the whole capture, so any extra, missing or reordered line fails here.
    EXPECT_EQ(screen_lines(), scr);

    // The log holds the same lines, with the conformation count a second time.
    std::vector<std::string> log = scr;
    // The log differs only in the conformation-count line written twice; inserting a copy before
    // the first one gives the expected log.
    const auto at =
        std::find(log.begin(), log.end(), "Number of conform. (per molec.) in trajectory file, NCONF+1:          11");
    log.insert(at, *at);
    EXPECT_EQ(file("case-log.txt"), log);

    // The results file keeps the item echoes. It leaves out the file names, bead and interaction
    // lines, derived run values such as tpre and ttraj, and the property mode.
    const std::vector<std::string> res = {
        "Title of the case: " + pad30("Test chain"),
        "Number of molecules or subsamples, nmol:     2",
        "Number of Monte Carlo steps, NSTEPS:        1000",
        "Number of conformations (-1, round number), NCONF:          10",
        "Integer seed for random numbers generator, ISEED:       12345",
        "Unit of length: 1.000E-08  cm",
        "Unit of energy: 4.110E-14  erg",
        "Amplitude of Monte Carlo steps, deltamc:    0.050",
        "Number of beads, N:     4",
        "Number of bonds, NBOND:   3",
        "Number of angles, NANGLES:   1",
        "Number of dihedral angles, NTORS:   1",
        "Number of nonbonded (EV) interactions, NNONBON:     1",
        "Number of molecules or subsamples, NMOL:           2",
        "Temperature (Kelvin): 298.0",
        "Molecular weight:  1.00E+04",
        "Solvent viscosity: 0.0100",
    };
    EXPECT_EQ(file("abc-res.txt"), res);

    // One blank plus i12 plus a digit gives the 12 columns of a list-directed integer of one
    // digit, as right(s, 12) does for longer ones.
    const std::string i12 = std::string(11, ' ');
    // Each record starts with a blank. Reals are in fixed notation, or in exponent form for small
    // values and zero. They carry more digits than the input, so 1.0E-8 read as a float shows as
    // 9.9999999E-09 and 0.05 as 5.0000001E-02.
    const std::vector<std::string> tmc = {
        " " + pad30("Test chain"),
        " " + i12 + "2",
        " " + right("1000", 12),
        " " + right("10", 12),
        " " + right("12345", 12),
        "   9.9999999E-09",
        "   4.1100000E-14",
        "   5.0000001E-02",
        " " + i12 + "4",
        " " + ff("1.000000") + ff("1.000000") + ff("1.000000") + ff("0.1234560"),
        " " + ff("2.000000") + "  1.2345600E-05" + ff("1.000000") + ff("0.5000000"),
        " " + ff("3.000000") + "  0.0000000E+00" + ff("1.000000") + ff("0.5000000"),
        " " + ff("4.000000") + ff("1.000000") + ff("1.000000") + ff("0.5000000"),
        " " + i12 + "3",
        " " + i12 + "1" + i12 + "2" + i12 + "1" + ff("100.0000") + ff("1.500000"),
        " " + i12 + "2" + i12 + "3" + i12 + "6" + ff("30.00000") + ff("1.000000"),
        " " + ff("2.000000"),
        " " + i12 + "3" + i12 + "4" + i12 + "2" + ff("50.00000"),
        " " + i12 + "1",
        "   1     2     3     1     1.20000000E+02   5.00000000E+00",
        " " + i12 + "1",
        "   1     2     3     4     2     1.50000000E+00",
        " " + i12 + "1",
        // A record that would run past 80 columns goes on on a new line.
        " " + i12 + "1" + i12 + "4" + i12 + "1" + ff("1.000000") + ff("2.000000"),
        " " + ff("3.000000"),
        " " + ff("298.0000"),
        "        4",
        "   9.9999998E-03",
        " " + ff("10000.00"),
    };
    EXPECT_EQ(file("abc-tmc.txt"), tmc);
}

// The three files read back through the validating readers as the driver reads them, with the
// values rounded by their layouts.
TEST_F(CaseInput, CaseDataFilesReadBackThroughTheReaders) {
    // Writes the case data files, then reads them back in the driver's order: simulation data on
    // channel 13, molecular data on channel 10, initial coordinates on channel 7, with 8 passed as
    // the log channel.
    run(Body().text());
    ASSERT_EQ(status, -1) << screen();
    // Channel 9 is an unnamed unformatted scratch file, passed to both readers.
    fio::open(9, "", fio::Status::scratch, fio::Form::unformatted);
    fio::open(13, browfiles.BROWFILE.trimmed(), fio::Status::old);
    readbrowdata(8, 13, 9);
    fio::close(13);
    fio::open(10, browfiles.moleculefile.trimmed(), fio::Status::old);
    readmechdata(8, 10, 9);
    fio::close(10);
    fio::open(7, browfiles.INITFILE.trimmed(), fio::Status::old);
    // iflag starts at -1 so that the check below shows that initial set it.
    std::int32_t iflag = -1;
    initial(8, iflag, true);
    EXPECT_EQ(iflag, 1);

    EXPECT_EQ(bddata.DELTAT, 0.05f);
    EXPECT_EQ(morebddata.NCONF, 11);
    // The expected counts agree with ttraj / DELTAT = 50 / 0.05 = 1000 blocks, 1000 over the 10
    // intervals between 11 conformations = 100, and 1000 over the 20 screen reports = 50.
    EXPECT_EQ(morebddata.nblocks, 1000);
    EXPECT_EQ(morebddata.nblkconf, 100);
    EXPECT_EQ(morebddata.nblknotif, 50);
    EXPECT_EQ(bddata.INTER, 9);
    EXPECT_EQ(bddata.ISEED, 12345);
    EXPECT_EQ(pos.N, 4);
    // The molecular file stores radii with four decimals, so 0.123456 comes back as 0.1235. The
    // initial file likewise returns bead 2's y as 0.1235E-04 instead of 0.0000123456.
    EXPECT_EQ(pos.SIGMA(1), 0.1235f);
    EXPECT_EQ(pos.SIGMA(4), 0.5f);
    EXPECT_EQ(pos.X(2, 2), 0.1235e-4f);
    EXPECT_EQ(pos.X(1, 4), 4.0f);
    EXPECT_EQ(intbond.NPARBO(2), 3);
    EXPECT_EQ(intbond.PARBO(2, 1), 30.0f);
    EXPECT_EQ(angles.PARANG(1, 1), 120.0f);
    EXPECT_EQ(angles.IBA2(1), 2);
    EXPECT_EQ(torsions.IBT3(1), 3);
    EXPECT_EQ(nonbonded.NPARNB(1), 3);
    EXPECT_EQ(nonbonded.PARNB(1, 3), 3.0f);
}

// Case 1 uses property mode 3, which reads no solvent values: the values set beforehand survive
// and the echo ends at the mode. Case 2, read on from the same channel, uses mode 4 and overwrites
// them.
TEST_F(CaseInput, PropertyMode3ReadsNoSolventAndTheNextCaseTakesNumber002) {
    soldata.VISC = 0.02f;
    soldata.MOLW = 5.0f;
    Body first;
    first.props = "3";
    Body second;
    second.title = "Second case";
    run(first.text() + "next\n" + second.text() + "*\n");
    ASSERT_EQ(status, -1) << screen();
    EXPECT_EQ(mode.propsmode, 3);
    EXPECT_EQ(soldata.VISC, 0.02f);
    EXPECT_EQ(soldata.MOLW, 5.0f);
    std::vector<std::string> scr = screen_lines();
    ASSERT_GE(scr.size(), 3u);
    EXPECT_EQ(scr[scr.size() - 3], "Mode for calc. of props. (3-Dims. only 4-RBMC) : 3");
    EXPECT_EQ(scr[scr.size() - 2], "Transformation from Monte Carlo input file to Teskamor");
    // Flushing rather than finish keeps channel 4 open at its position, so the second case can
    // still be read from it.
    fio::flush_all();
    // With mode 3 the results file ends at the temperature and the trajectory file at the mode,
    // with no solvent entries.
    EXPECT_EQ(file("abc-res.txt").back(), "Temperature (Kelvin): 298.0");
    EXPECT_EQ(file("abc-tmc.txt").back(), "        3");

    // The driver reads the next generic name; the second case counts on.
    FString<22> name;
    fio::read_list(4, name);
    EXPECT_EQ(name.trimmed(), "next");
    // Clearing the capture makes the first screen line the second case's heading.
    console.clear();
    // call, not run, reuses the open channels and does not reset the records: the body is read
    // from where channel 4 stands, and NCASE counts on from 1 to 2.
    call();
    ASSERT_EQ(status, -1) << screen();
    finish();
    EXPECT_EQ(miscellanea.NCASE, 2);
    EXPECT_EQ(browfiles.BROWFILE.trimmed(), "brown002mc.txt");
    EXPECT_EQ(screen_lines().at(0), "Additional data reading in Monte Carlo mode. Case:  2");
    EXPECT_EQ(file("molec002mc.txt").at(0), "Second case                     ! Title");
    EXPECT_EQ(file("brown002mc.txt"), kBrownFile);
    // The second case writes files of its own number and leaves those of case 1 as they were.
    EXPECT_EQ(file("molec001mc.txt"), kMolecFile);  // the first case's files stay
    EXPECT_EQ(soldata.VISC, 0.01f);
    EXPECT_EQ(soldata.MOLW, 10000.0f);
}

// Every refusal: its message as the last screen line (and on the log where it goes there),
// the echo before it, a stop with status 1, and no count stored beyond its table.
struct Refusal {
    const char* name;
    // Edits a default body so that it carries the one bad item of the row.
    std::function<void(Body&)> change;
    std::string message;
    std::string before;  // the screen line before the message ("" = not checked)
    // Refusals of a type or of a property mode are expected on the screen only, not in the log.
    bool in_log;
};

// Each row changes one item of a default body. The loop checks the message, the help lines that
// may follow it, the echo line before it, whether it reaches the log, and that every interaction
// count stays inside its table.
TEST_F(CaseInput, RefusesBadCountsTypesAndPropertyModes) {
    // A bead count above the tables is refused before "Number of beads" is echoed, so the line
    // before it is the step amplitude. A pair count of 1000001 overflows its six-column echo,
    // which shows asterisks. A spring of type 8 is refused without the extended options.
    const std::vector<Refusal> table = {
        {"negative NMOL", [](Body& b) { b.nmol = "-3"; },
         "ERROR! NMOL=         -3; MOLECULES MUST BE A NON NEGATIVE INTEGER",
         "Number of molecules or subsamples, nmol:    -3", true},
        {"no beads", [](Body& b) { b.beads = "0"; }, "ERROR! N=    0; BEADS MUST BE GREATER THAN 0",
         "Number of beads, N:     0", true},
        {"negative N", [](Body& b) { b.beads = "-2"; }, "ERROR! N=   -2; BEADS MUST BE GREATER THAN 0",
         "Number of beads, N:    -2", true},
        {"too many beads", [](Body& b) { b.beads = "1001"; },
         "ERROR! N=      1001; BEADS (MOVING + NON-MOVING) MUST NOT BE MORE THAN 1000",
         "Amplitude of Monte Carlo steps, deltamc:    0.050", true},
        {"negative NBOND", [](Body& b) { b.springs = "-1"; },
         "ERROR! NBOND=   -1; BONDS MUST BE A NON NEGATIVE INTEGER", "Number of bonds, NBOND:  -1", true},
        {"too many springs", [](Body& b) { b.springs = "3001"; },
         "ERROR! NBOND=      3001; BONDS MUST NOT BE MORE THAN 3000", "Number of bonds, NBOND:3001", true},
        {"spring type 4", [](Body& b) { b.springs = "1\n1 2 4 1.0 2.0"; },
         " ERROR: Bond:  1  beads:  1   2 ... ITYPE=  4  IS NOT VALID", "Number of bonds, NBOND:   1", false},
        {"spring type 8 without extended options", [](Body& b) { b.springs = "2\n1 2 1 1.0 2.0\n3 2 8"; },
         " ERROR: Bond:  2  beads:  3   2 ... ITYPE=  8  IS NOT VALID", "    1    2    1    2 1.000E+00 2.000E+00",
         false},
        {"negative NANGLES", [](Body& b) { b.angles = "-2"; },
         "ERROR! NANGLES=   -2; ANGLES MUST BE A NON NEGATIVE INTEGER", "Number of angles, NANGLES:  -2", true},
        {"too many angles", [](Body& b) { b.angles = "3001"; },
         "ERROR! NANGLES=      3001; ANGLES MUST NOT BE MORE THAN 3000", "Number of angles, NANGLES:3001", true},
        {"angle type 2", [](Body& b) { b.angles = "1\n1 2 3 2 120.0 5.0"; },
         " ERROR: Angle:  1  beads:   1   2   3 ... ITYPE=  2IS NOT VALID", "Number of angles, NANGLES:   1", false},
        {"angle type 3", [](Body& b) { b.angles = "1\n1 2 3 3 120.0 5.0 1.0 2.0"; },
         " ERROR: Angle:  1  beads:   1   2   3 ... ITYPE=  3IS NOT VALID", "Number of angles, NANGLES:   1", false},
        {"negative NTORS", [](Body& b) { b.torsions = "-1"; },
         "ERROR! NTORS=   -1; DIHEDRAL ANGLES MUST BE A NON NEGATIVE INTEGER", "Number of dihedral angles, NTORS:  -1",
         true},
        {"too many dihedral angles", [](Body& b) { b.torsions = "1001"; },
         "ERROR! NTORS=      1001; DIHEDRAL ANGLES MUST NOT BE MORE THAN 1000", "Number of dihedral angles, NTORS:1001",
         true},
        {"dihedral type 8", [](Body& b) { b.torsions = "1\n1 2 3 4 8 1.0"; },
         " ERROR: Torsion:  1  beads:   1   2   3   4 ... ITYPE=  8IS NOT VALID",
         "Number of dihedral angles, NTORS:   1", false},
        {"negative NNONBON", [](Body& b) { b.pairs = "-1"; },
         "ERROR! NNONOBON=    -1; NONBONDED INTERACTIONS MUST BE A NON-NEGATIVE INTEGER",
         "Number of nonbonded (EV) interactions, NNONBON:    -1", true},
        {"too many pairs", [](Body& b) { b.pairs = "1000001"; },
         "ERROR! NNONBON=   1000001; NONBONDED INTERACTIONS MUST NOT BE MORE THAN 1000000",
         "Number of nonbonded (EV) interactions, NNONBON:******", true},
        {"pair type 10", [](Body& b) { b.pairs = "1\n1 4 10 1.0 2.0 3.0"; },
         " ERROR: Nonbonded pair:    1 beads:  1   4 ... ITYPE= 10 IS NOT VALID",
         "Number of nonbonded (EV) interactions, NNONBON:     1", false},
        {"property mode 2", [](Body& b) { b.props = "2\n0.01\n10000.0"; }, "ERROR: propsmode NOT VALID",
         "Mode for calc. of props. (3-Dims. only 4-RBMC) : 2", false},
        {"property mode 5", [](Body& b) { b.props = "5"; }, "ERROR: propsmode NOT VALID",
         "Mode for calc. of props. (3-Dims. only 4-RBMC) : 5", false},
    };
    for (const Refusal& r : table) {
        SCOPED_TRACE(r.name);
        // fresh closes every channel and zeroes the records, so each row starts from the fixture's
        // configuration and sees no count left by the previous row.
        fresh();
        Body b;
        r.change(b);
        run(b.text());
        EXPECT_EQ(status, 1);
        finish();
        const std::vector<std::string> scr = screen_lines();
        ASSERT_GE(scr.size(), 2u);
        // The message is the last line, or, for a refused type, followed by its help: the line
        // naming the file and the line read, then indented lines.
        const auto at = std::find(scr.rbegin(), scr.rend(), r.message);
        ASSERT_NE(at, scr.rend());
        // k is that line's index from the front: with 10 lines and the match at reverse offset 2,
        // k = 10 - 1 - 2 = 7.
        const std::size_t k = scr.size() - 1 - static_cast<std::size_t>(at - scr.rbegin());
        for (std::size_t j = k + 1; j < scr.size(); ++j) {
            // rfind(prefix, 0) == 0 tests that the line starts with the prefix. The first line
            // after the message must name the main input file, and every later one must be
            // indented four blanks.
            EXPECT_EQ(scr[j].rfind(j == k + 1 ? "*** ERROR in main input file " : "    ", 0), 0u) << scr[j];
        }
        if (!r.before.empty()) {
            ASSERT_GE(k, 1u);
            EXPECT_EQ(scr[k - 1], r.before);
        }
        const std::vector<std::string> log = file("case-log.txt");
        EXPECT_EQ(std::find(log.begin(), log.end(), r.message) != log.end(), r.in_log);
        // A refused count never reaches its record.
        EXPECT_LE(intbond.NBOND, MAXBONDS);
        EXPECT_GE(intbond.NBOND, 0);
        EXPECT_LE(angles.NANGLES, MAXANGLES);
        EXPECT_GE(angles.NANGLES, 0);
        EXPECT_LE(torsions.NTORS, MAXTORS);
        EXPECT_GE(torsions.NTORS, 0);
        EXPECT_LE(nonbonded.NNONBON, MAXNONBON);
        EXPECT_GE(nonbonded.NNONBON, 0);
    }
}

// Values that make no physical sense, cases that would store no conformation and values too
// wide for the fixed layouts of the case data files: each is refused right after its echo on
// the screen and the log, with its item, its value and what is allowed, before it reaches the
// results file (status 1).
TEST_F(CaseInput, RefusesValuesWithoutMeaningOrTooWideForTheCaseDataFiles) {
    struct Row {
        const char* name;
        std::function<void(Body&)> change;
        std::vector<std::string> message;  // the last screen lines
        std::string not_in_results;        // the refused item's echo, absent from the results file
    };
    const std::string beads_with = "4\n1.0 1.0 1.0 0.5\n";
    // bead2 builds a four-bead list whose second line is the given text, so each bead row changes
    // bead 2 only and the message names bead 2.
    auto bead2 = [&](const std::string& line) { return beads_with + line + "\n3.0 0.0 1.0 0.5\n4.0 1.0 1.0 0.5"; };
    const std::vector<Row> rows = {
        {"radius 0",
         [&](Body& b) { b.beads = bead2("2.0 0.0 1.0 0"); },
         {"ERROR! Bead    2: radius=  0.0000E+00; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Number of beads"},
        {"negative radius",
         [&](Body& b) { b.beads = bead2("2.0 0.0 1.0 -0.5"); },
         {"ERROR! Bead    2: radius= -5.0000E-01; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Number of beads"},
        {"radius not a number",
         [&](Body& b) { b.beads = bead2("2.0 0.0 1.0 NaN"); },
         {"ERROR! Bead    2: radius=         NaN; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Number of beads"},
        {"infinite coordinate",
         [&](Body& b) { b.beads = bead2("2.0 Infinity 1.0 0.5"); },
         {"ERROR! Bead    2: coordinates=  2.0000E+00    Infinity  1.0000E+00; MUST BE FINITE NUMBERS"},
         "Number of beads"},
        {"spring parameter not a number",
         [](Body& b) { b.springs = "1\n1 2 1 100.0 NaN"; },
         {"ERROR! Bond:    1 parameter 2=         NaN; MUST BE A FINITE NUMBER"},
         "Number of angles"},
        {"pair parameter infinite",
         [](Body& b) { b.pairs = "1\n1 4 1 1.0 -Infinity 3.0"; },
         {"ERROR! Nonbonded pair:    1 parameter 2=   -Infinity; MUST BE A FINITE NUMBER"},
         "NMOL"},
        {"unit of length 0",
         [](Body& b) { b.unitl = "0.0"; },
         {"ERROR! Unit of length (cm)=  0.0000E+00; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Unit of length"},
        {"unit of length not a number",
         [](Body& b) { b.unitl = "NaN"; },
         {"ERROR! Unit of length (cm)=         NaN; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Unit of length"},
        {"negative unit of energy",
         [](Body& b) { b.unite = "-4.11E-14"; },
         {"ERROR! Unit of energy (erg)= -4.1100E-14; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Unit of length"},
        {"step amplitude 0",
         [](Body& b) { b.deltamc = "0"; },
         {"ERROR! Amplitude of Monte Carlo steps, DELTAMC=  0.0000E+00; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Amplitude"},
        {"temperature 0",
         [](Body& b) { b.temp = "0.0"; },
         {"ERROR! Temperature (Kelvin)=  0.0000E+00; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Temperature"},
        {"negative temperature",
         [](Body& b) { b.temp = "-300.0"; },
         {"ERROR! Temperature (Kelvin)= -3.0000E+02; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Temperature"},
        {"viscosity 0",
         [](Body& b) { b.props = "4\n0.0\n10000.0"; },
         {"ERROR! Solvent viscosity (poise)=  0.0000E+00; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Molecular weight"},
        {"negative molecular weight",
         [](Body& b) { b.props = "4\n0.01\n-10000.0"; },
         {"ERROR! Molecular weight= -1.0000E+04; MUST BE A FINITE NUMBER GREATER THAN 0"},
         "Molecular weight"},
        // 400 steps round to none: the molecules would store nothing. So do 0 and negative counts.
        {"400 steps",
         [](Body& b) { b.nsteps = "400"; },
         {"ERROR! NSTEPS=         400 ROUNDED TO A MULTIPLE OF 1000 GIVES NO STEP:",
          "   NONE OF THE NCONF=          10 CONFORMATIONS OF THE NMOL=      2 MOLECULES WOULD BE STORED"},
         "Amplitude"},
        {"no steps",
         [](Body& b) { b.nsteps = "0"; },
         {"ERROR! NSTEPS=           0 ROUNDED TO A MULTIPLE OF 1000 GIVES NO STEP:",
          "   NONE OF THE NCONF=          10 CONFORMATIONS OF THE NMOL=      2 MOLECULES WOULD BE STORED"},
         "Amplitude"},
        {"negative steps",
         [](Body& b) { b.nsteps = "-2000"; },
         {"ERROR! NSTEPS=       -2000 ROUNDED TO A MULTIPLE OF 1000 GIVES NO STEP:",
          "   NONE OF THE NCONF=          10 CONFORMATIONS OF THE NMOL=      2 MOLECULES WOULD BE STORED"},
         "Amplitude"},
        {"seed of seven digits",
         [](Body& b) { b.iseed = "1234567"; },
         {"ERROR! ISEED=    1234567; THE SIMULATION DATA FILE HOLDS VALUES FROM -99999 TO 999999"},
         "ISEED"},
        {"molecules beyond six columns",
         [](Body& b) { b.nmol = "99999999"; },
         {"ERROR! NMOL=   99999999; THE SIMULATION DATA FILE HOLDS VALUES FROM -99999 TO 999999"},
         "nmol"},
        {"conformations beyond six columns",
         [](Body& b) { b.nconf = "999999"; },
         {"ERROR! NCONF+1=    1000000; THE SIMULATION DATA FILE HOLDS VALUES FROM -99999 TO 999999"},
         "NCONF"},
        {"bead index in the hundred thousands",
         [](Body& b) { b.springs = "1\n123456 2 1 1.0 2.0"; },
         {"ERROR! Bond:    1 bead index=     123456; THE MOLECULAR FILE HOLDS INDICES FROM -9999 TO 99999"},
         "Number of angles"},
        {"equilibrium angle beyond its field",
         [](Body& b) { b.angles = "1\n1 2 3 1 10000.0 5.0"; },
         {"ERROR! Angle:    1 equilibrium angle=  1.0000E+04; THE MOLECULAR FILE HOLDS VALUES ABOVE -1000 AND "
          "BELOW 10000"},
         "Number of dihedral angles"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fresh();
        Body b;
        r.change(b);
        run(b.text());
        EXPECT_EQ(status, 1);
        finish();
        const std::vector<std::string> scr = screen_lines();
        ASSERT_GE(scr.size(), r.message.size());
        // A refusal can take two lines, as the step rows do, so the whole tail of the screen is
        // compared.
        EXPECT_EQ(std::vector<std::string>(scr.end() - static_cast<long>(r.message.size()), scr.end()), r.message);
        const std::vector<std::string> log = file("case-log.txt");
        // Only the last line of the message is looked for in the log.
        EXPECT_NE(std::find(log.begin(), log.end(), r.message.back()), log.end());
        // The results file is read as one string because the text looked for is a fragment of a
        // line.
        EXPECT_EQ(TempDir::read_file("abc-res.txt").find(r.not_in_results), std::string::npos);
    }

    // What stays allowed: no steps without molecules, the largest values the files hold, and
    // a negative molecular weight with the extended options, which give it a meaning.
    const std::vector<std::pair<const char*, std::function<void(Body&)>>> accepted = {
        {"no molecules, no steps",
         [](Body& b) {
             // Without molecules a case with no steps stores nothing to lose and is accepted,
             // unlike the no-steps row above with two molecules.
             b.nmol = "0";
             b.nsteps = "0";
         }},
        {"500 steps round up to 1000",
         [](Body& b) {
             // 500 steps round up to 1000, the smallest count that gives a step, where 400 round
             // to none.
             b.nsteps = "500";
             b.deltamc = "0.15";
         }},
        {"widest values",
         [](Body& b) {
             // 999999 is the top of the six-column range that the seven-digit seed exceeds.
             b.iseed = "999999";
             // 999998 is the largest NCONF whose NCONF+1, 999999, fits six columns; 999999 is
             // refused above.
             b.nconf = "999998";
             b.nsteps = "999998000";
             b.deltamc = "1.0";
             // 9999.999 stays below the bound of 10000 that the angle row above refuses.
             b.angles = "1\n1 2 3 1 9999.999 5.0";
         }},
    };
    for (const auto& [name, change] : accepted) {
        SCOPED_TRACE(name);
        fresh();
        Body b;
        change(b);
        run(b.text());
        EXPECT_EQ(status, -1) << screen();
        finish();
        // A '*' in these files would be a value too wide for its field, as the overflowing case
        // number shows in its file names.
        for (const char* f : {"brown001mc.txt", "molec001mc.txt"})
            EXPECT_EQ(TempDir::read_file(f).find('*'), std::string::npos) << f;  // every value fits its field
    }
    fresh();
    // With the extended options and ICASE 12, mode 4 accepts the negative molecular weight that
    // the same row refuses without them.
    mode.extendedmode = 1;
    Body ext;
    ext.icase = "12";
    ext.props = "4\n0.01\n-10000.0";
    run(ext.text());
    EXPECT_EQ(status, -1) << screen();
    EXPECT_EQ(soldata.MOLW, -10000.0f);
}

// With the extended options every property mode reads the viscosity and the molecular weight,
// and modes 2 and 4 use them for the hydrodynamic properties: there a viscosity that is not a
// finite number above 0, or a molecular weight of 0 or not finite, is refused before it reaches
// the results file. A negative molecular weight keeps its meaning, and modes 1 and 3, which use
// neither value, take them as read.
TEST_F(CaseInput, ExtendedOptionsRefuseASolventWithoutMeaningWhereItIsUsed) {
    struct Row {
        const char* props;
        const char* message;  // nullptr: accepted
    };
    // Modes 2 and 4 check both solvent values, while modes 1 and 3 accept zeros, NaN and
    // infinities; a weight read as -NaN is shown as NaN.
    const Row rows[] = {
        {"4\n0.0\n10000.0", "ERROR! Solvent viscosity (poise)=  0.0000E+00; MUST BE A FINITE NUMBER GREATER THAN 0"},
        {"2\n-0.01\n10000.0", "ERROR! Solvent viscosity (poise)= -1.0000E-02; MUST BE A FINITE NUMBER GREATER THAN 0"},
        {"4\nNaN\n10000.0", "ERROR! Solvent viscosity (poise)=         NaN; MUST BE A FINITE NUMBER GREATER THAN 0"},
        {"2\n0.01\n0.0", "ERROR! Molecular weight=  0.0000E+00; MUST BE A FINITE NUMBER OTHER THAN 0"},
        {"4\n0.01\nInfinity", "ERROR! Molecular weight=    Infinity; MUST BE A FINITE NUMBER OTHER THAN 0"},
        {"2\n0.01\n-NaN", "ERROR! Molecular weight=         NaN; MUST BE A FINITE NUMBER OTHER THAN 0"},
        {"2\n0.01\n-10000.0", nullptr},
        {"3\n0.0\n0.0", nullptr},
        {"1\nNaN\n-Infinity", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.props);
        fresh();
        mode.extendedmode = 1;
        Body b;
        b.icase = "12";
        b.props = r.props;
        run(b.text());
        finish();
        // Accepted rows check only the status, not the files.
        if (r.message == nullptr) {
            EXPECT_EQ(status, -1) << screen();
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(screen_lines().back(), r.message);
        const std::vector<std::string> log = file("case-log.txt");
        // Unlike the screen, the log must end with the message itself, so nothing is written to it
        // after the refusal.
        EXPECT_EQ(log.back(), r.message);
        // The absence of the molecular weight echo shows that neither solvent value reached the
        // results file.
        EXPECT_EQ(TempDir::read_file("abc-res.txt").find("Molecular weight"), std::string::npos);
    }
}

}  // namespace
