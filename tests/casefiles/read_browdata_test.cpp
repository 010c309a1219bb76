/*
 * Tests readbrowdata, the reader of the brownian-simulation data: the values it reads, the counts
 * it derives, its echo to the screen and log, its copies, and the files it refuses. Brown builds
 * the input text line by line, and the BrowData fixture feeds that text on channel 13 through
 * read_through. The tests then check the records morebddata and bddata, the captured screen and
 * log, and the files written. Records and mode are reset between reads within one test, so each
 * read starts from fresh values.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "casefiles/read_support.hpp"
#include "casefiles/readers.hpp"

using namespace vardolin;
using vardolin::testing::ReaderTest;
using vardolin::testing::TempDir;

namespace {

// The lines of a simulation data file, as the case input writes them (I6 and G10.4).
struct Brown {
    // Each field is the exact text of one line, padded to the width of its Fortran edit
    // descriptor; npasos is empty by default, so its line is left out of the file.
    std::string nmol = "    10", tpre = " 0.000    ", ttraj = " 5000.    ", nconf = "   101", nscreen = "    20",
                deltat = "0.5000E-01", npasos = "", npadif = "     1", inter = "     9", iorder = "     1",
                iseed = " 12345", icdm = "     0";
    // Joins the lines in the reader's order, each ending in a newline; the step-per-block line
    // sits between deltat and npadif.
    std::string text() const {
        std::string s = nmol + "\n" + tpre + "\n" + ttraj + "\n" + nconf + "\n" + nscreen + "\n" + deltat + "\n";
        // An empty npasos omits the line altogether, giving the non-extended layout in which the
        // reader derives NPASOS instead of reading it.
        if (!npasos.empty()) s += npasos + "\n";
        return s + npadif + "\n" + inter + "\n" + iorder + "\n" + iseed + "\n" + icdm + "\n";
    }
};

// Fixture whose every read uses work mode 3 and the channel the driver uses.
class BrowData : public ReaderTest {
  protected:
    void SetUp() override {
        ReaderTest::SetUp();
        mode.workmode = 3;
    }
    // Reads the file on channel 13, as the driver does.
    void read(const Brown& b) { read_through("brown001mc.txt", b.text(), 13, readbrowdata); }
};

}  // namespace

// The defaults give 5000 / 0.05 = 100000 steps; with NPASOS = NPADIF = 1 that is 100000 blocks,
// 100000 / (101 - 1) = 1000 blocks per conformation and 100000 / 20 = 5000 blocks per screen
// notice.
TEST_F(BrowData, MonteCarloFileGivesTheDerivedCounts) {
    read(Brown{});
    EXPECT_EQ(morebddata.NMOL, 10);
    EXPECT_EQ(morebddata.tpre, 0.0f);
    EXPECT_EQ(morebddata.NCONF, 101);
    EXPECT_EQ(morebddata.NSCREEN, 20);
    EXPECT_EQ(bddata.DELTAT, 0.05f);
    EXPECT_EQ(bddata.NPADIF, 1);
    EXPECT_EQ(bddata.NPASOS, 1);  // not in the file: as many as NPADIF
    EXPECT_EQ(bddata.INTER, 9);
    EXPECT_EQ(bddata.IORDER, 1);
    EXPECT_EQ(bddata.ISEED, 12345);
    EXPECT_EQ(bddata.ICDM, 0);
    EXPECT_EQ(morebddata.nblocks, 100000);
    EXPECT_EQ(morebddata.nblkconf, 1000);
    EXPECT_EQ(morebddata.nblknotif, 5000);
    EXPECT_EQ(morebddata.TTRAJ, 5000.0f);  // 5 and 5000 are exact in single precision

    const std::string s = screen();
    for (const char* line : {
             "   *** Reading simulation data...\n",
             "   *** Writing simulation data...\n",
             "   * Number of molecules =    10\n",
             "   * Simulation trajectory time=  5.00E+03\n",
             "   * Number of conformations per molecule =     101\n",
             "   * Deltat (brownian time step) =  5.000E-02\n",
             "   * Integer seed for random number generation =     12345\n",
             "   * Number of simulation steps in trajectory =     100000\n",
             "   * Number of blocks of consecutive brownian steps =     100000\n",
             "   * Number of blocks for a new conformation =     1000\n",
             "   * Number of blocks for a new notification on screen =     5000\n",
         }) {
        EXPECT_NE(s.find(line), std::string::npos) << line;
    }
    // Without the step-per-block line, the echo leaves out the consecutive-steps line.
    EXPECT_EQ(s.find("Number of consecutive steps ="), std::string::npos);
    // The same echo in the log.
    EXPECT_NE(log().find("   * Number of blocks for a new conformation =     1000\n"), std::string::npos);
    // Work mode 3 copies nothing into the trajectory file.
    fio::close(9);
    // The trajectory file on channel 9 is closed before reading it, so anything written would be
    // on disk; it is empty.
    EXPECT_EQ(TempDir::read_file("tra"), "");
}

// Steps are TTRAJ / DELTAT rounded half up to a multiple of 1000: 1200 gives 1000, 1500 gives 2000
// and 1499 gives 1000.
TEST_F(BrowData, StepsRoundHalfUpToAMultipleOfAThousand) {
    struct Case {
        const char *ttraj, *deltat;
        std::int32_t nsteps;
    };
    for (const Case& c : {Case{" 5000.    ", "0.5000E-01", 100000}, Case{" 1200.    ", " 1.000    ", 1000},
                          Case{" 1500.    ", " 1.000    ", 2000}, Case{" 1499.    ", " 1.000    ", 1000}}) {
        // Each case starts from cleared records and sets work mode 3 again.
        reset_records();
        mode.workmode = 3;
        Brown b;
        b.ttraj = c.ttraj;
        b.deltat = c.deltat;
        b.nconf = "     2";
        read(b);
        EXPECT_EQ(morebddata.nblocks, c.nsteps) << c.ttraj << " / " << c.deltat;
        EXPECT_EQ(morebddata.nblkconf, c.nsteps);
        fio::close(9);
    }
}

// Each refused file must stop the run with its message on the screen and in the log.
TEST_F(BrowData, RefusedFilesStopWithTheirMessage) {
    struct Case {
        const char* name;
        int extendedmode;
        Brown file;
        std::vector<std::string> message;
    };
    // Builds a default Brown and applies one change, so each case differs from a valid file in
    // only the field it tests.
    auto with = [](auto f) {
        Brown b;
        f(b);
        return b;
    };
    const std::vector<Case> cases = {
        {"conformations do not divide the blocks",
         0,
         with([](Brown& b) { b.nconf = "   301"; }),
         {"***** ERROR: Number of blocks of brownian steps in \ntrayectory is not an integer "
          "multiple of number\nof conformations minus 1\n",
          "100000"}},
        {"no stored conformation", 0, with([](Brown& b) { b.nconf = "     1"; }), {"NCONF=      1"}},
        // A Monte Carlo file holds NCONF + 1 of the main input file: 0 and below store nothing
        // either (and would give a negative count of blocks between conformations).
        {"conformation count 0",
         0,
         with([](Brown& b) { b.nconf = "     0"; }),
         {"NCONF=      0\n(the starting one included) leaves no conformation to store\n"}},
        {"negative conformation count",
         0,
         with([](Brown& b) { b.nconf = "   -19"; }),
         {"NCONF=    -19\n(the starting one included) leaves no conformation to store\n"}},
        {"zero time step",
         0,
         with([](Brown& b) { b.deltat = " 0.000    "; }),
         {"Time step (Deltat) = 0.000E+00\nmust be greater than 0"}},
        {"negative time step",
         0,
         with([](Brown& b) { b.deltat = "-0.5000   "; }),
         {"Time step (Deltat) =-5.000E-01\nmust be greater than 0"}},
        {"zero steps between refreshes", 0, with([](Brown& b) { b.npadif = "     0"; }), {"NPADIF=  0\nmust not be 0"}},
        {"zero screen reports", 0, with([](Brown& b) { b.nscreen = "     0"; }), {"NSCREEN=   0\nmust not be 0"}},
        {"screen reports do not divide the blocks",
         0,
         with([](Brown& b) { b.nscreen = "     7"; }),
         {"***** ERROR: Number of blocks of brownian steps in\ntrayectory is not an integer "
          "multiple of number of \nnotifications on screen\n"}},
        {"negative seed", 0, with([](Brown& b) { b.iseed = "    -5"; }), {"ISEED=         -5\nmust not be negative"}},
        {"steps out of range",
         0,
         with([](Brown& b) {
             // 1e30 / 1e-10 gives 1e40 steps, far more than a 32-bit count holds.
             b.ttraj = "0.1000E+31";
             b.deltat = "0.1000E-09";
         }),
         {"Number of simulation steps in trajectory out of range"}},
        {"zero steps per block", 1, with([](Brown& b) { b.npasos = "     0"; }), {"NPASOS=    0\nmust not be 0"}},
        {"steps per block not a multiple of steps between refreshes",
         1,
         with([](Brown& b) {
             // Three steps per block is not a multiple of two steps between refreshes.
             b.npasos = "     3";
             b.npadif = "     2";
             b.inter = "     1";
         }),
         {"***** ERROR: Number of consecutive steps is not an\ninteger multiple of number of "
          "steps without \nrecalc. supermatrix\n"}},
        {"steps per block do not divide the steps",
         1,
         with([](Brown& b) { b.npasos = "     3"; }),
         {"***** ERROR: Number of brownian steps in trajectory \nis not an integer multiple of "
          "number of steps without\nrecalculating supermatrix\n"}},
    };
    // Cases run in order inside one test, so each tears the fixture down and sets it up again,
    // clearing the captured screen in between.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        screen_.str("");
        SetUp();
        mode.extendedmode = c.extendedmode;
        // Only the first message is passed to expect_stop; the loop below checks that the rest are
        // on the screen as well.
        expect_stop([&] { read(c.file); }, c.message.front());
        for (const std::string& m : c.message) {
            EXPECT_NE(screen().find(m), std::string::npos) << m;
        }
        // Only the divisibility case prints the two counts it compared, 100000 blocks and 300
        // intervals.
        if (std::string(c.name) == "conformations do not divide the blocks") {
            // Then the two numbers on one free-format line, on the screen only.
            EXPECT_TRUE(std::regex_search(screen(), std::regex("\\n +100000 +300\\n")));
            // The count line must not reach the log: its 300 appears on the screen only.
            EXPECT_EQ(log().find("300\n"), std::string::npos);
        }
        // Messages of the reader go to the log as well (the extra number line only to the screen).
        EXPECT_NE(log().find(c.message.front()), std::string::npos);
    }
}

// Here the file is 5000 / 0.05 = 100000 steps in blocks of 10, giving 10000 blocks, 10000 / 10 =
// 1000 per conformation and 10000 / 20 = 500 per notice.
TEST_F(BrowData, ExtendedFileCopiedAndReadBack) {
    // With the extended options the file carries the steps per block; its copy on channel 13
    // is a file the reader takes back with the same values.
    mode.extendedmode = 1;
    Brown b;
    b.tpre = " 250.0    ";
    b.npasos = "    10";
    b.npadif = "     5";
    b.inter = "     1";
    b.nconf = "    11";
    TempDir::write_file("in.txt", b.text());
    fio::open(20, "in.txt", fio::Status::old);
    fio::open(13, "copy.txt", fio::Status::unknown);
    // Reads from channel 20 and writes the copy to channel 13; channel 13 is closed before it is
    // reopened for reading.
    readbrowdata(8, 20, 13);
    fio::close(13);
    EXPECT_EQ(bddata.NPASOS, 10);
    EXPECT_EQ(morebddata.nblocks, 10000);
    EXPECT_EQ(morebddata.nblkconf, 1000);
    EXPECT_EQ(morebddata.nblknotif, 500);
    EXPECT_NE(screen().find("   * Number of consecutive steps =    10\n"), std::string::npos);

    // Keeps the first results so the reread can be compared with them after reset_records clears
    // them.
    const auto before = morebddata;
    const auto bdbefore = bddata;
    reset_records();
    mode.extendedmode = 1;
    fio::open(13, "copy.txt", fio::Status::old);
    // The -1 output channel means nothing is copied on the reread, so the copy is not overwritten
    // while it is being read.
    readbrowdata(8, 13, -1);
    EXPECT_EQ(morebddata.NMOL, before.NMOL);
    EXPECT_EQ(morebddata.tpre, before.tpre);
    EXPECT_EQ(morebddata.NCONF, before.NCONF);
    EXPECT_EQ(bddata.NPASOS, bdbefore.NPASOS);
    EXPECT_EQ(bddata.NPADIF, bdbefore.NPADIF);
    EXPECT_EQ(bddata.DELTAT, bdbefore.DELTAT);
    EXPECT_EQ(bddata.INTER, bdbefore.INTER);
    EXPECT_EQ(morebddata.nblocks, before.nblocks);
}

// A -1 input channel reads no file and works on the values already held in the records.
TEST_F(BrowData, RecordsWrittenAsAFileAndAsTrajectoryRecords) {
    // Reading nothing, the values held are echoed, tested and copied: eleven records with
    // the reals in 1PE15.8.
    morebddata.NMOL = 3;
    morebddata.tpre = 0.0f;
    morebddata.TTRAJ = 2000.0f;
    morebddata.NCONF = 3;
    morebddata.NSCREEN = 4;
    bddata.DELTAT = 0.5f;
    bddata.NPASOS = 2;
    bddata.NPADIF = 2;
    bddata.INTER = 1;
    bddata.IORDER = 1;
    bddata.ISEED = 77;
    // Work mode 2 makes the reader copy the records to the trajectory file; the later read in this
    // mode takes them back.
    mode.workmode = 2;
    fio::open(13, "reduced.txt", fio::Status::unknown);
    readbrowdata(8, -1, 13);
    fio::close(13);
    EXPECT_EQ(screen().find("Reading simulation data"), std::string::npos);
    // 2000 / 0.5 = 4000 steps in blocks of NPASOS = 2 gives 2000 blocks.
    EXPECT_EQ(morebddata.nblocks, 2000);
    // Integers in free format, one per line; the reals in 1PE15.8.
    EXPECT_TRUE(std::regex_match(TempDir::read_file("reduced.txt"), std::regex(" +3\n"
                                                                               " 0.00000000E\\+00\n"
                                                                               " 2.00000000E\\+03\n"
                                                                               " +3\n"
                                                                               " +4\n"
                                                                               " 5.00000000E-01\n"
                                                                               " +2\n"
                                                                               " +1\n"
                                                                               " +1\n"
                                                                               " +77\n"
                                                                               " +0\n")))
        << TempDir::read_file("reduced.txt");

    // Work modes 1 and 2 copy twelve unformatted records into the trajectory file, which the
    // reader takes back from channel 9.
    fio::open(9, "tra", fio::Status::unknown, fio::Form::unformatted);
    // The same held values are written again, this time unformatted on channel 9.
    readbrowdata(8, -1, 9);
    fio::close(9);
    const std::string bytes = TempDir::read_file("tra");
    // Each unformatted record has a 4-byte length marker before and after it, so a 4-byte value
    // takes 12 bytes and the 8-byte value 16: 11 × 12 + 16 = 148.
    EXPECT_EQ(bytes.size(), 11u * 12u + 16u);  // eleven 4-byte values, one 8-byte value
    const auto held = bddata;
    const auto moreheld = morebddata;
    // After the reset, the held values can come back only from the trajectory file.
    reset_records();
    mode.workmode = 2;
    fio::open(9, "tra", fio::Status::old, fio::Form::unformatted);
    // Reading channel 9 with -1 as output takes the records back without writing a further copy.
    readbrowdata(8, 9, -1);
    EXPECT_EQ(bddata.NPASOS, held.NPASOS);
    EXPECT_EQ(bddata.NPADIF, held.NPADIF);
    EXPECT_EQ(bddata.ISEED, held.ISEED);
    EXPECT_EQ(morebddata.TTRAJ, moreheld.TTRAJ);
    EXPECT_EQ(morebddata.nblocks, moreheld.nblocks);
}
