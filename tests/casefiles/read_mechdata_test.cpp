/*
 * Tests the molecular-model reader `readmechdata`. Each test builds the text of a molecular file
 * from a `Mol`, writes it to the fixture's temporary directory and reads it on channel 10, with
 * the log on channel 8 and a trajectory copy on channel 9. Results are checked in the shared
 * records (`pos`, `intbond`, `springsqmax`, `angles`, `torsions`, `nonbonded`, `potnum`) and in
 * the captured screen and log text. Records and channels are shared state, so a test that reads
 * more than once resets them and the work mode between reads.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "casefiles/read_support.hpp"
#include "casefiles/readers.hpp"

using namespace vardolin;
using vardolin::testing::ReaderTest;
using vardolin::testing::TempDir;

namespace {

// Right-aligns n in 14 columns and adds a comma, so 5 gives 13 spaces, "5,\n". The 32-byte buffer
// holds the widest long (20 characters for LONG_MIN) plus ",\n" and the terminator.
std::string count_line(long n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%14ld,\n", n);
    return buf;
}

// A molecular file in the layout the case input writes. The default is a chain of five beads
// with a spring declared backwards (3 to 2), springs with limiting lengths, two angles, a
// dihedral angle and three pairs; the third spring's second parameter is on a line of its own.
struct Mol {
    std::string title = "Chain of five beads";
    std::vector<std::string> radii = {"0.5000", "0.5000", "0.5000", "0.5000", "0.2500"};
    // LONG_MIN is only a marker for "no count given", never a count a test uses. Leaving a count
    // at LINES writes the number of lines, while setting it lets a test declare a count that
    // disagrees with its lines (e.g. 3001 springs over four lines) to reach the dimension checks.
    static constexpr long LINES = LONG_MIN;  // a count that is the number of lines given
    long nbond = LINES, nangles = LINES, ntors = LINES, nnonbon = LINES;
    std::vector<std::string> springs = {
        "    1,    2,  1,   100.0    ,   1.500    ,",
        "    3,    2,  6,   50.00    ,   1.000    ,   2.500    ,",
        "    3,    4,  3,   10.00    ,\n   3.000    ,",
        "    4,    5,  2,   7.000    ,",
    };
    std::vector<std::string> angles = {
        "    1,    2,    3,  1, 109.4712206,   5.000    ,",
        "    4,    3,    2,  2,  90.0000000,   2.000    ,",
    };
    std::vector<std::string> torsions = {"    1,    2,    3,    4,  2,   1.000    ,"};
    std::vector<std::string> pairs = {
        "    1,    4,  1,   1.000    ,   2.000    ,   3.000    ,",
        "    5,    1,  6,  0.5000    ,  0.2500    ,",
        "    2,    5,  9,   1.000    ,   2.000    ,   8.500    ,",
    };
    std::string text() const {
        // Pads the title to 30 columns before the "! Title" marker, so a title must be 30
        // characters or fewer.
        std::string s = title + std::string(30 - title.size(), ' ') + "  ! Title\n";
        s += count_line(static_cast<long>(radii.size()));
        for (const auto& r : radii) s += "       " + r + "    ,\n";
        // Writes a count line, then each entry as given. An entry holding an embedded "\n", like
        // the third spring, becomes one record over two file lines.
        auto block = [&s](long count, const std::vector<std::string>& lines) {
            s += count_line(count != LINES ? count : static_cast<long>(lines.size()));
            for (const auto& l : lines) s += l + "\n";
        };
        block(nbond, springs);
        block(nangles, angles);
        block(ntors, torsions);
        block(nnonbon, pairs);
        // The closing -9 follows the pairs block.
        return s + "-9\n";
    }
};

class MechData : public ReaderTest {
  protected:
    void SetUp() override {
        ReaderTest::SetUp();
        // Set after the base SetUp, whose `reset_records` would otherwise clear it.
        mode.workmode = 3;
    }
    // Reads the file on channel 10, as the driver does.
    void read(const Mol& m) { read_through("molec001mc.txt", m.text(), 10, readmechdata); }
};

// angle: the first angle's equilibrium value as the file that was read carries it.
void expect_default_model(float angle = 109.4712206f) {
    EXPECT_EQ(pos.N, 5);
    EXPECT_EQ(pos.SIGMA(1), 0.5f);
    EXPECT_EQ(pos.SIGMA(5), 0.25f);
    EXPECT_EQ(intbond.NBOND, 4);
    EXPECT_EQ(intbond.IB1(2), 3);
    EXPECT_EQ(intbond.IB2(2), 2);
    EXPECT_EQ(intbond.IBOTYPE(2), 6);
    // Spring 2 carries three numbers (50, 1, 2.5) and spring 3 two, its second on the continuation
    // line.
    const int nparbo[] = {2, 3, 2, 1};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(intbond.NPARBO(k), nparbo[k - 1]) << k;
    EXPECT_EQ(intbond.PARBO(1, 1), 100.0f);
    EXPECT_EQ(intbond.PARBO(3, 2), 3.0f);  // from the continuation line
    EXPECT_EQ(intbond.PARBO(4, 1), 7.0f);
    // IBOUNCE is 1 because at least one spring has a limiting length.
    EXPECT_EQ(springsqmax.IBOUNCE, 1);
    // Springs without a limiting length hold -9. Spring 2 (type 6) and spring 3 (type 3) take
    // their last parameter as the limit, 2.5 and 3.0.
    const float qmax[] = {-9.0f, 2.5f, 3.0f, -9.0f};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(springsqmax.QMAX(k), qmax[k - 1]) << k;
    EXPECT_EQ(angles.NANGLES, 2);
    EXPECT_EQ(angles.NPARANG(1), 2);
    EXPECT_EQ(angles.PARANG(1, 1), angle);
    EXPECT_EQ(angles.IBA1(1), 1);   // 1-2 along spring 1
    EXPECT_EQ(angles.IBA2(1), -2);  // 2-3 against spring 2 (declared 3-2)
    // Angle 4-3-2: 4 to 3 runs against spring 3 (declared 3-4), giving -3; 3 to 2 runs along
    // spring 2, giving +2.
    EXPECT_EQ(angles.IBA1(2), -3);
    EXPECT_EQ(angles.IBA2(2), 2);
    EXPECT_EQ(torsions.NTORS, 1);
    EXPECT_EQ(torsions.NPARTOR(1), 1);
    // Dihedral 1-2-3-4 reuses the signs of the angle path: 1-2 is +1, 2-3 is -2, 3-4 is +3.
    EXPECT_EQ(torsions.IBT1(1), 1);
    EXPECT_EQ(torsions.IBT2(1), -2);
    EXPECT_EQ(torsions.IBT3(1), 3);
    EXPECT_EQ(nonbonded.NNONBON, 3);
    // Pair 2 keeps its declared order, 5 then 1, rather than being sorted.
    EXPECT_EQ(nonbonded.INB(2), 5);
    EXPECT_EQ(nonbonded.JNB(2), 1);
    EXPECT_EQ(nonbonded.ITYPENB(2), 6);
    EXPECT_EQ(nonbonded.NPARNB(2), 2);
    EXPECT_EQ(nonbonded.NPARNB(3), 3);
    EXPECT_EQ(nonbonded.PARNB(3, 3), 8.5f);
}

}  // namespace

TEST_F(MechData, GoodFileReadWithSignedIndicesAndLimitingLengths) {
    read(Mol{});
    expect_default_model();
    const std::string s = screen();
    for (const char* line : {
             "   *** Reading molecular model data...\n",
             "   * Title:Chain of five beads           \n",
             "   * Number of beads:   5\n",
             "   * Radii of beads 1 and n:   5.00E-01   2.50E-01\n",
             "   * Number of bonds:    4 . First and last:\n",
             "      1 Beads:   1   2  Bond type: 1   2 Params:  1.00E+02  1.50E+00\n",
             "      4 Beads:   4   5  Bond type: 2   1 Params:  7.00E+00\n",
             "    --- There are bonds with limiting length\n",
             "   * Number of angles:    2 . First and last:\n",
             "   * Number of dihedral angles:    1 . First and last:\n",
             "   1 Beads:   1   2   3   4  Int. rot. type: 2\n        1 Params:  1.00E+00\n",
             "   * Number of intramolecular interaction pairs:      3     First and last:\n",
             "      1 Beads:   1   4  Pair type:  1   3 Params:  1.00E+00  2.00E+00  3.00E+00\n",
             "      3 Beads:   2   5  Pair type:  9   3 Params:  1.00E+00  2.00E+00  8.50E+00\n",
         }) {
        // Each expected block is searched for anywhere in the screen text, so only content and
        // layout are checked, not order.
        EXPECT_NE(s.find(line), std::string::npos) << line;
    }
    // Middle springs go to the log only.
    EXPECT_EQ(s.find("      2 Beads:   3   2"), std::string::npos);
    // The log shows the middle spring that the screen leaves out, with the bead order as declared.
    EXPECT_NE(log().find("      2 Beads:   3   2  Bond type: 6   3 Params:"), std::string::npos);
    // A compact log line for pair 2: beads, type, parameter count and the two parameters.
    EXPECT_NE(log().find("    5    1    6    2 5.000E-01 2.500E-01\n"), std::string::npos);
}

TEST_F(MechData, ModelCopiedToAMolecularFileAndToTheTrajectoryReadsBack) {
    read(Mol{});
    // Closing channel 9 ends the trajectory copy so that it can be reopened below as an old file.
    fio::close(9);

    // Reading nothing and writing channel 10 gives a molecular file with the same model.
    fio::open(10, "copy.txt", fio::Status::unknown);
    // Input channel -1 reads no file; the model already in the records is written as a molecular
    // file on channel 10.
    readmechdata(8, -1, 10);
    fio::close(10);
    // Clearing the records makes the checks below prove the read-back, not values left from the
    // first read.
    reset_records();
    mode.workmode = 3;
    fio::open(10, "copy.txt", fio::Status::old);
    readmechdata(8, 10, -1);
    fio::close(10);
    expect_default_model(109.4712f);  // free format keeps 7 significant digits

    // The unformatted trajectory copy carries the parameter counts and reads back too.
    reset_records();
    mode.workmode = 3;
    // Opened unformatted, matching how `read_through` wrote it while the extended options were
    // off.
    fio::open(9, "tra", fio::Status::old, fio::Form::unformatted);
    readmechdata(8, 9, -1);
    fio::close(9);
    // The unformatted copy keeps the float bits, so the exact default angle is expected, unlike
    // the free-format copy.
    expect_default_model();
}

TEST_F(MechData, OneSpringShownOnceAndNoPairsNoLimitingLength) {
    Mol m;
    m.radii = {"0.5000", "0.5000"};
    m.springs = {"    2,    1,  1,   100.0    ,   1.500    ,"};
    m.angles = {};
    m.torsions = {};
    m.pairs = {};
    read(m);
    EXPECT_EQ(springsqmax.IBOUNCE, 0);
    EXPECT_EQ(springsqmax.QMAX(1), -9.0f);
    const std::string s = screen();
    const std::string line = "      1 Beads:   2   1  Bond type: 1   2 Params:";
    // One spring is both first and last; equal first and last positions mean its line is shown
    // only once.
    EXPECT_EQ(s.find(line), s.rfind(line));
    EXPECT_EQ(s.find("limiting length"), std::string::npos);
    EXPECT_EQ(s.find("Pair type"), std::string::npos);
}

// 1000 beads is the dimension limit; the refusal cases show 1001 stopping the run.
TEST_F(MechData, ThousandBeadsAccepted) {
    Mol m;
    m.radii.assign(1000, "0.5000");
    m.springs = {"    1, 1000,  2,   1.000    ,"};
    m.angles = {};
    m.torsions = {};
    // Beads 2 and 999 are not joined by the only spring (1 to 1000), so the pair is accepted.
    m.pairs = {"    2,  999,  7,   1.000    ,   2.000    ,"};
    read(m);
    EXPECT_EQ(pos.N, 1000);
    EXPECT_EQ(nonbonded.JNB(1), 999);
}

TEST_F(MechData, RefusedModelsStopWithTheirMessage) {
    struct Case {
        const char* name;
        int extendedmode;
        Mol file;
        std::string message;
        // Each case states whether its message also reaches the log.
        bool on_log;  // type messages go to the screen only
    };
    // Starts from the default `Mol` and applies one change, so each case differs from a good file
    // in one place.
    auto with = [](auto f) {
        Mol m;
        f(m);
        return m;
    };
    const std::string err = " *** ERROR in moleculefile data\n";
    const std::vector<Case> cases = {
        {"too many beads", 0, with([](Mol& m) { m.radii.assign(1001, "0.5"); }),
         err + "     Number of beads1001 greater than dimensioned value1000\n", true},
        {"no beads", 0, with([](Mol& m) { m.radii = {}; }), err + "     Number of beads     0 must be at least 1\n",
         true},
        {"too many springs", 0, with([](Mol& m) { m.nbond = 3001; }),
         err + "     Number of bonds:3001 greater than dimensioned value:3000\n", true},
        {"negative spring count", 0, with([](Mol& m) { m.nbond = -2; }),
         err + "     Number of bonds:         -2 must not be negative\n", true},
        {"spring type 7", 0, with([](Mol& m) { m.springs[0] = "    1,    2,  7,   1.0,  2.0,"; }),
         " ERROR: Bond:  1  beads:  1   2 ... ITYPE=  7  IS NOT VALID\n", false},
        {"tabulated spring without extended options", 0, with([](Mol& m) { m.springs[3] = "    4,    5,  8,"; }),
         " ERROR: Bond:  4  beads:  4   5 ... ITYPE=  8  IS NOT VALID\n", false},
        {"spring bead beyond N", 0, with([](Mol& m) { m.springs[3] = "    4,    6,  2,   7.000    ,"; }),
         err + "     One of the following bead indices is not valid:    4    6\n", true},
        {"too many angles", 0, with([](Mol& m) { m.nangles = 3001; }),
         err + "     Number of angles:       3001 greater than dimensioned value:    3000\n", true},
        {"angle type 3", 0, with([](Mol& m) { m.angles[1] = "    4,    3,    2,  3,  90.0,  2.0,  1.0,  1.0,"; }),
         " ERROR: Angle:  2  beads:   4   3   2 ... ITYPE=  3IS NOT VALID\n", false},
        {"angle vertex beyond N", 0, with([](Mol& m) { m.angles[0] = "    1,    9,    3,  1,  90.0,  2.0,"; }),
         err + "     One of the following bead indices is not valid:    1    9    3\n", true},
        {"angle third bead 0", 0, with([](Mol& m) { m.angles[0] = "    1,    2,    0,  1,  90.0,  2.0,"; }),
         err + "     In a declared angle, beads:  2   0 are not bonded\n", true},
        {"angle over unbonded beads", 0, with([](Mol& m) { m.angles[0] = "    1,    3,    4,  1,  90.0,  2.0,"; }),
         err + "     In a declared angle, beads:  1   3 are not bonded\n", true},
        {"too many dihedral angles", 0, with([](Mol& m) { m.ntors = 1001; }),
         err + "     Number of dihedral angles:       1001 greater than dimensioned value:    1000\n", true},
        {"dihedral type 9", 0, with([](Mol& m) { m.torsions[0] = "    1,    2,    3,    4,  9,   1.000    ,"; }),
         " ERROR: Torsion:  1  beads:   1   2   3   4 ... ITYPE=  9IS NOT VALID\n", false},
        {"dihedral over unbonded beads", 0,
         with([](Mol& m) { m.torsions[0] = "    1,    2,    3,    5,  2,   1.000    ,"; }),
         err + "     In a declared torsion, beads:  3   5 are not bonded\n", true},
        {"too many pairs", 0, with([](Mol& m) { m.nnonbon = 1000001; }),
         err + "     Number of intramolecular interaction pairs:    1000001 greater than "
               "dimensioned value: 1000000\n",
         true},
        {"negative pair count", 0, with([](Mol& m) {
             // The pair lines are removed too, so only the negative count is wrong.
             m.nnonbon = -2;
             m.pairs = {};
         }),
         err + "     Number of intramolecular interaction pairs:         -2 must not be negative\n", true},
        {"pair type 10", 0, with([](Mol& m) { m.pairs[1] = "    5,    1, 10,   1.0,  2.0,  3.0,"; }),
         " ERROR: Nonbonded pair:    2 beads:  5   1 ... ITYPE= 10 IS NOT VALID\n", false},
        {"pair bead beyond N", 0, with([](Mol& m) { m.pairs[1] = "    5,    6,  6,  0.5000    ,  0.2500    ,"; }),
         err + "     One of the following bead indices is not valid:    5    6\n", true},
        {"pair bead 0", 0, with([](Mol& m) { m.pairs[1] = "    0,    5,  6,  0.5000    ,  0.2500    ,"; }),
         err + "     One of the following bead indices is not valid:    0    5\n", true},
        {"pair of a bead with itself", 0,
         with([](Mol& m) { m.pairs[1] = "    5,    5,  6,  0.5000    ,  0.2500    ,"; }),
         err + "     In a declared non-bonded pair, beads:  5   5 are the same bead\n", true},
        {"bonded pair", 0, with([](Mol& m) { m.pairs[1] = "    3,    2,  6,  0.5000    ,  0.2500    ,"; }),
         err + "     In a declared non-bonded pair, beads:  3   2 are bonded\n", true},
        {"pair at the ends of an angle", 0,
         with([](Mol& m) { m.pairs[1] = "    3,    1,  6,  0.5000    ,  0.2500    ,"; }),
         err + "     In a declared non-bonded pair, beads:  3   1     are ends of a bond angle\n", true},
        {"pair at the first and third beads of a dihedral angle", 0, with([](Mol& m) {
             // Without angles, beads 3 and 1 are no longer ends of an angle. They are refused only
             // as first and third beads of dihedral 1-2-3-4.
             m.angles = {};
             m.pairs[1] = "    3,    1,  6,  0.5000    ,  0.2500    ,";
         }),
         err + "     In a declared non-bonded pair, beads:  3   1     are ends of a torsional "
               "interaction\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting between cases closes every channel, clears the records and starts a fresh log.
        // The screen stream is the same object across cases, so it is emptied by hand.
        TearDown();
        screen_.str("");
        SetUp();
        // Set after SetUp, since `reset_records` clears it, and before `read`, which picks the
        // trajectory form from it.
        mode.extendedmode = c.extendedmode;
        expect_stop([&] { read(c.file); }, c.message);
        // The comparison holds both ways: a message meant for the screen only must not appear in
        // the log.
        EXPECT_EQ(log().find(c.message) != std::string::npos, c.on_log);
    }
}

// With the extended options a tabulated spring is accepted with no parameters and the
// potentials file is read once, for the lowest-numbered such spring, after all springs.
TEST_F(MechData, TabulatedSpringsReadThePotentialsFileOnce) {
    // Turned on before `read`, so the trajectory is opened formatted and type 8 is accepted.
    mode.extendedmode = 1;
    Mol m;
    m.springs[1] = "    3,    2,  8,";
    m.springs[3] = "    4,    5,  8,";
    // Four lines yield three values: the first line is the lower end and is not counted, as `NNUM`
    // shows.
    TempDir::write_file("potens.txt", "0.5 0\n1.0 1.0\n2.0 2.0\n3.0 0\n");
    read(m);
    EXPECT_EQ(intbond.IBOTYPE(2), 8);
    EXPECT_EQ(intbond.NPARBO(2), 0);
    EXPECT_EQ(intbond.NPARBO(4), 0);
    // A tabulated spring holds no limiting length.
    EXPECT_EQ(springsqmax.QMAX(2), -9.0f);
    EXPECT_EQ(potnum.NNUM, 3);
    const std::string s = screen();
    const std::string numeric = " Numeric potential for bond   2 .  Reading file potens.txt\n";
    const auto at = s.find(numeric);
    ASSERT_NE(at, std::string::npos) << s;
    // A second search from just past the first match finds nothing, so the notice appears once,
    // naming spring 2 and not spring 4.
    EXPECT_EQ(s.find(numeric, at + 1), std::string::npos);
    // The first "Open and read" on the screen is this one, so no other file is announced before
    // the potentials file.
    EXPECT_EQ(s.find("Open and read potentials file: potens.txt"), s.find("Open and read"));
    // The file is opened only after the last spring's line is shown.
    EXPECT_LT(s.find("    4 Beads:   4   5"), s.find("Open and read potentials file"));
    // The notice for the tabulated spring comes before the angles block.
    EXPECT_LT(at, s.find("   * Number of angles:"));
}
