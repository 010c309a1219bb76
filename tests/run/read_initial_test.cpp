#include <gtest/gtest.h>

#include <string>

#include "casefiles/read_support.hpp"
#include "run/initial.hpp"

using namespace vardolin;
using vardolin::testing::ReaderTest;
using vardolin::testing::TempDir;

namespace {

class Initial : public ReaderTest {
  protected:
    void open_coordinates(const std::string& text) {
        TempDir::write_file("initc001mc.txt", text);
        browfiles.INITFILE = "initc001mc.txt";
        fio::open(7, "initc001mc.txt", fio::Status::old);
    }
    void set_beads(int n, float v) {
        pos.N = n;
        for (int i = 1; i <= n; ++i)
            for (int a = 1; a <= 3; ++a) pos.X(a, i) = v;
    }
};

const char* const eof_lines =
    "   * Reached end-of-file in initial coords. file: initc001mc.txt                \n"
    "        Initial conformation is a copy of the last one\n"
    "        There will be no previous time for this molecule\n";

}  // namespace

TEST_F(Initial, OneConformationServesTheFirstOfThreeMolecules) {
    set_beads(2, 0.0f);
    open_coordinates(
        "      1.000    ,      2.000    ,      3.000    ,\n"
        "      4.000    ,      5.000    ,      6.000    ,\n");
    std::int32_t iflag = -1;
    initial(8, iflag, true);
    EXPECT_EQ(iflag, 1);
    EXPECT_EQ(pos.X(3, 1), 3.0f);
    EXPECT_EQ(pos.X(1, 2), 4.0f);
    EXPECT_NE(screen().find("** Taking initial coordinate data\n"
                            "   * Reading initial coordinates from file: initc001mc.txt"),
              std::string::npos);
    EXPECT_EQ(screen().find("end-of-file"), std::string::npos);

    // Molecules 2 and 3 meet the end of the file and continue from the last conformation.
    pos.X(1, 1) = 9.5f;
    for (int mol = 2; mol <= 3; ++mol) {
        iflag = -1;
        initial(8, iflag, false);
        EXPECT_EQ(iflag, 0);
        EXPECT_EQ(pos.X(1, 1), 9.5f);
        EXPECT_EQ(pos.X(3, 2), 6.0f);
    }
    const std::string s = screen();
    const auto first = s.find(eof_lines);
    ASSERT_NE(first, std::string::npos) << s;
    EXPECT_NE(s.find(eof_lines, first + 1), std::string::npos);
    EXPECT_NE(log().find(eof_lines), std::string::npos);
}

// A later molecule that meets the end of the file keeps the conformation the molecule before
// it ended with, for the beads the file does not give.
TEST_F(Initial, ShortFileReplacesTheBeadsItHolds) {
    set_beads(3, 7.0f);
    // A fourth value on a line is ignored; a line with two values continues on the next.
    open_coordinates(
        "1.0, 2.0, 3.0, 99\n"
        "4.0 5.0\n"
        "6.0\n");
    std::int32_t iflag = -1;
    initial(8, iflag, false);
    EXPECT_EQ(iflag, 0);
    EXPECT_EQ(pos.X(1, 1), 1.0f);
    EXPECT_EQ(pos.X(3, 1), 3.0f);
    EXPECT_EQ(pos.X(1, 2), 4.0f);
    EXPECT_EQ(pos.X(2, 2), 5.0f);
    EXPECT_EQ(pos.X(3, 2), 6.0f);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(pos.X(a, 3), 7.0f);  // bead N keeps its place
}

TEST_F(Initial, RecordCutShortByTheEndChangesNothing) {
    set_beads(2, 7.0f);
    open_coordinates("1.0 2.0 3.0\n4.0 5.0\n");
    std::int32_t iflag = -1;
    initial(8, iflag, false);
    EXPECT_EQ(iflag, 0);
    EXPECT_EQ(pos.X(1, 1), 1.0f);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(pos.X(a, 2), 7.0f);
}

TEST_F(Initial, NoBeadsReadsNothing) {
    set_beads(0, 0.0f);
    open_coordinates("");
    std::int32_t iflag = -1;
    initial(8, iflag, true);
    EXPECT_EQ(iflag, 1);
    EXPECT_EQ(screen().find("end-of-file"), std::string::npos);
}

// The first molecule of a case has no earlier conformation: a file that ends before its last
// bead (empty, a bead short, or a record cut short) stops the run, naming the file and the first
// bead it lacks, on the screen and in the log; the beads keep what they held.
TEST_F(Initial, FirstMoleculeRefusesAShortFile) {
    const struct {
        const char* text;
        int bead;
    } cases[] = {{"", 1}, {"1 2 3\n4 5 6\n", 3}, {"1 2 3\n4 5\n", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        set_beads(3, 7.0f);
        open_coordinates(c.text);
        std::int32_t iflag = -1;
        const std::string message = "*** ERROR in initial-coordinates file initc001mc.txt:\n"
                                    "    it ends before the coordinates (x, y, z) of bead     " +
                                    std::to_string(c.bead) +
                                    " of     3: the first molecule has no earlier conformation to start from\n";
        expect_stop([&] { initial(8, iflag, true); }, message);
        EXPECT_NE(log().find(message), std::string::npos);
        EXPECT_EQ(screen().find("end-of-file"), std::string::npos);
        for (int a = 1; a <= 3; ++a) EXPECT_EQ(pos.X(a, 3), 7.0f);
        fio::close(7);
    }
}
