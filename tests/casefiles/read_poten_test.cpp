// The potentials file of the tabulated spring.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "casefiles/read_support.hpp"
#include "casefiles/readers.hpp"
#include "runtime/fio.hpp"
#include "sampling/recentre.hpp"

using namespace vardolin;
using vardolin::testing::ReaderTest;
using vardolin::testing::TempDir;

namespace {

class Poten : public ReaderTest {
  protected:
    void read(const std::string& text) {
        TempDir::write_file("potens.txt", text);
        readpoten(19);
    }
};

// Lines (q, P) from q0 = 1 up to the closing point qmax with P = 0.
std::string table(int points_before_closing) {
    std::string s = "1.0 0.0\n";
    for (int i = 1; i <= points_before_closing; ++i) s += std::to_string(1.0 + 0.001 * i) + " 1.0\n";
    return s + std::to_string(1.0 + 0.001 * (points_before_closing + 1)) + " 0.0\n";
}

}  // namespace

// P = 1 on [2, 3), 3 on [3, 4), closing at 4: S = 4, normalised 1/4 and 3/4, potentials
// 2 ln q - ln Pnorm = 4 ln 2 and 2 ln 3 - ln(3/4), shifted to minimum 0.
TEST_F(Poten, TableFromADistribution) {
    read("1.0 0.0   lower end\n2.0 1.0\n3.0 3.0\n4.0 0.0\n5.0 7.0 never read\n");
    EXPECT_EQ(screen(),
              " Open and read potentials file: potens.txt\n"
              "    Number of values in potentials file:            3\n");
    ASSERT_EQ(potnum.NNUM, 3);
    EXPECT_EQ(potnum.QNUM(1), 2.0f);
    EXPECT_EQ(potnum.QNUM(3), 4.0f);
    EXPECT_EQ(potnum.PNUM(2), 3.0f);
    EXPECT_FLOAT_EQ(potnum.PNORM(1), 0.25f);
    EXPECT_FLOAT_EQ(potnum.PNORM(2), 0.75f);
    const double v1 = std::log(4.0 / 3.0);  // 4 ln 2 - (2 ln 3 - ln 0.75)
    EXPECT_NEAR(potnum.VNUM(1), v1, 1e-6);
    EXPECT_EQ(potnum.VNUM(2), 0.0f);
    EXPECT_NEAR(potnum.FNUM(1), v1, 1e-6);  // -(V2 - V1)/(q2 - q1)
    EXPECT_FLOAT_EQ(potenread.SUM, 4.0f);
    EXPECT_FLOAT_EQ(potenread.VMIN, static_cast<float>(2.0 * std::log(3.0) - std::log(0.75)));
    // The closing point: a steep finite wall and its force carried beyond the table.
    EXPECT_EQ(potnum.VNUM(3), 1.0e4f);
    EXPECT_FLOAT_EQ(potnum.FNUM(2), -1.0e4f);
    EXPECT_EQ(potnum.FNUM(3), potnum.FNUM(2));
    EXPECT_FALSE(fio::is_open(19));

    // The lookup: below the second point its values, at or beyond the second-last the wall.
    float f = 0, v = 0;
    poten_num(2.5f, f, v);
    EXPECT_EQ(v, 0.0f);
    EXPECT_FLOAT_EQ(f, -1.0e4f);
    poten_num(3.5f, f, v);
    EXPECT_EQ(v, 1e32f);
    EXPECT_FLOAT_EQ(f, -1.0e4f);
}

TEST_F(Poten, ClosingLineRightAfterTheFirstGivesOnePointAndNoPotential) {
    potnum.FNUM(2) = 7.0f;  // left by an earlier table
    read("1.0 0\n2.0 0\n");
    EXPECT_EQ(potnum.NNUM, 1);
    EXPECT_EQ(potenread.SUM, 0.0f);
    EXPECT_EQ(potenread.VMIN, 1e30f);
    float f = 1, v = 0;
    poten_num(1.5f, f, v);
    EXPECT_EQ(v, 1e32f);
    EXPECT_EQ(f, 0.0f);
}

// A second table read in the same run is built from its own file alone.
TEST_F(Poten, SecondTableOwesNothingToTheFirst) {
    read("0 0\n1 1\n2 2\n3 3\n4 4\n5 0\n");
    read("1.0 0.0\n2.0 1.0\n3.0 3.0\n4.0 0.0\n");
    EXPECT_EQ(potnum.NNUM, 3);
    EXPECT_EQ(potnum.VNUM(3), 1.0e4f);
    EXPECT_FLOAT_EQ(potnum.FNUM(3), -1.0e4f);
    const std::string s = screen();
    EXPECT_NE(s.find("potentials file:            5\n"), std::string::npos);
    EXPECT_NE(s.find("potentials file:            3\n"), std::string::npos);
}

TEST_F(Poten, TenThousandPointsAreTheLimit) {
    read(table(9999));
    EXPECT_EQ(potnum.NNUM, 10000);
    EXPECT_EQ(potnum.VNUM(10000), 1.0e4f);
    TearDown();
    screen_.str("");
    SetUp();
    expect_stop([&] { read(table(10000)); },
                "  ERROR READING POTENTIALS\n"
                "  NUMBER OF VALUES REACHED MAXIMUM DIMENSION       10000\n");
}

TEST_F(Poten, FaultyFilesStopWithTheirMessage) {
    const struct {
        const char* name;
        std::string text;
        std::string message;
    } cases[] = {
        {"first P not 0", "1.0 0.5\n2.0 0\n",
         "  ERROR READING POTENTIALS. FIRST LINE:\n    1.000000      0.5000000    \n  P IS NOT 0.\n"},
        {"q going back", "0.5 0\n1.0 1\n1.2 1\n1.1 1\n2.0 0\n",
         "  ERROR READING POTENTIALS. LINE:\n    1.100000       1.000000    \n"
         "  Q IS NOT GREATER THAN Q IN PREVIOUS LINE\n"},
        {"equal q", "0.5 0\n1.0 1\n1.0 2\n2.0 0\n",
         "  ERROR READING POTENTIALS. LINE:\n    1.000000       2.000000    \n"
         "  Q IS NOT GREATER THAN Q IN PREVIOUS LINE\n"},
        {"no closing line", "0.5 0\n1.0 1\n2.0 2\n",
         "  ERROR READING LAST LINE IN PROTENTIALS\n    2.000000       2.000000    \n"
         "  P IS NOT NEGATIVE FOR QMAX\n"},
        // A probability below 0 or not a number is refused at its line, table point or not.
        {"negative P", "0.5 0\n1.0 1\n2.0 -0.2\n3.0 0\n",
         "  ERROR READING POTENTIALS. LINE:                     3\n    2.000000     -0.2000000    \n"
         "  P MUST BE A FINITE NUMBER, 0 OR ABOVE\n"},
        {"negative P where the file ends", "0.5 0\n1.0 1\n2.0 -1\n",
         "  ERROR READING POTENTIALS. LINE:                     3\n    2.000000      -1.000000    \n"
         "  P MUST BE A FINITE NUMBER, 0 OR ABOVE\n"},
        {"P not a number", "0.5 0\n1.0 nan\n2.0 0\n",
         "  ERROR READING POTENTIALS. LINE:                     2\n    1.000000                NaN\n"
         "  P MUST BE A FINITE NUMBER, 0 OR ABOVE\n"},
        {"P infinite", "0.5 0\n1.0 1\n1.5 inf\n2.0 0\n",
         "  ERROR READING POTENTIALS. LINE:                     3\n    1.500000           Infinity\n"
         "  P MUST BE A FINITE NUMBER, 0 OR ABOVE\n"},
        {"empty file", "", "  ERROR READING LAST LINE IN PROTENTIALS\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        screen_.str("");
        SetUp();
        expect_stop([&] { read(c.text); }, c.message);
        EXPECT_EQ(log(), "");  // the potentials file's messages go to the screen only
    }
}

TEST_F(Poten, MissingFileIsAnInputError) {
    try {
        readpoten(19);
        ADD_FAILURE() << "no error";
    } catch (const fio::IoError& e) {
        EXPECT_NE(std::string(e.what()).find("file not found"), std::string::npos) << e.what();
    }
}
