// The format controller: literals, groups, reversion, the end of the items, and errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/fio.hpp"
#include "support/console.hpp"

namespace vardolin::fio {
namespace {

using testing::ConsoleCapture;

// I9 right-aligns 100 in nine columns. F5.2 of 100.0 needs six columns, "100.00", so it prints
// asterisks. The leading '/' gives an empty first record.
TEST(FormattedWrite, RejectionStatistics) {
    ConsoleCapture con;
    const std::int32_t nrej = 100, nacc = 0;
    const float percent = 100.0f;
    write(SCREEN,
          "(/, '* Monte Carlo rejection statistics', /, '    Rejected conformations (last molecule) :', I9, /, "
          "'    Accepted conformations (last molecule) :', I9, /, '    Percent of rejected :', F5.2)",
          nrej, nacc, percent);
    EXPECT_EQ(con.screen(),
              "\n* Monte Carlo rejection statistics\n"
              "    Rejected conformations (last molecule) :      100\n"
              "    Accepted conformations (last molecule) :        0\n"
              "    Percent of rejected :*****\n");
}

// Seven values fill 7(1PE9.2). The last two restart at that last group in a new record, not at I2
// or the literal. -1.50E+00 takes all nine columns, so it abuts its neighbour.
TEST(FormattedWrite, ReversionToTheLastGroupRunsValuesTogether) {
    ConsoleCapture con;
    const float props[9] = {1.5f, -1.5f, -2.5f, 1234.56f, 0.0f, 1e-30f, 2.0f, 3.0f, -4.0f};
    const std::int32_t n = 9;
    write(SCREEN, "(I2, ' Properties:', 7(1PE9.2))", n, arr(props, 9));
    EXPECT_EQ(con.screen(),
              " 9 Properties: 1.50E+00-1.50E+00-2.50E+00 1.23E+03 0.00E+00 1.00E-30 2.00E+00\n"
              " 3.00E+00-4.00E+00\n");
}

// With no group, reversion returns to the start. Five values in (2I3) give three records, the last
// holding one value, and 'x=' is repeated on each record.
TEST(FormattedWrite, ReversionWithoutGroupRestartsAtTheBeginning) {
    ConsoleCapture con;
    write(SCREEN, "(2I3)", 1, 2, 3, 4, 5);
    write(SCREEN, "('x=', I2)", 1, 2);
    EXPECT_EQ(con.screen(), "  1  2\n  3  4\n  5\nx= 1\nx= 2\n");
}

// Output stops at the first field left without an item, but literals and slashes before it are
// written. The trailing ',' appears, 'def' after I3 does not, and (I5, /) adds an empty record.
TEST(FormattedWrite, ItemsRunOutAtTheNextFieldAfterItsLiterals) {
    ConsoleCapture con;
    write(SCREEN, "(3(G17.4, ','))", 0.123456f, 0.0000123456f, 0.0f);
    write(SCREEN, "(I5, ',', I5, ',', I3, ',', 3(G12.4, ','))", 1, 2, 2, 0.123456f);
    write(SCREEN, "(I14, ',')", 7);
    write(SCREEN, "('abc', I3, 'def')");
    write(SCREEN, "(I5, /)", 5);
    write(SCREEN, "(5(I4, 2X), 6(2X, 1PE15.8))", 1, 2, 3, 4, 2, 1.5f);  // blanks at the end are not written
    EXPECT_EQ(con.screen(),
              "       0.1235    ,       0.1235E-04,        0.000    ,\n"
              "    1,    2,  2,  0.1235    ,\n"
              "             7,\n"
              "abc\n"
              "    5\n\n"
              "   1     2     3     4     2     1.50000000E+00\n");
}

// A doubled quote inside a literal stands for one quote. 3I1 of 10 gives '*' because two digits do
// not fit one column. G10.4 of the integer 5 right-aligns it, and G6.2 of "xy" pads it on the
// right.
TEST(FormattedWrite, LiteralsBlanksGroupsAndText) {
    ConsoleCapture con;
    write(SCREEN, "(5X, 70('='))");
    write(SCREEN, "('it''s', 1X, \"say \"\"hi\"\"\", 2X, 'end')");
    write(SCREEN, "(A9, A30)", "Title:", fstr<30>("Polymer chain"));
    write(SCREEN, "(A5, 3I1, A30)", "molec", 10, 0, 0, fstr<30>("run.dat"));
    const char* names[2] = {"a.txt", "b.txt"};
    write(SCREEN, "('Case:', I3, /, '   Files:', 2(/, 6X, A5))", 1, names[0], names[1]);
    write(SCREEN, "(1PE10.3, E10.3, G10.4, G6.2)", 1234.56, 1234.56, 5, "xy");
    write(SCREEN, "('  XA11', ' YA11', /, 2F7.4)", 0.5f, -0.25f);
    EXPECT_EQ(con.screen(), "     " + std::string(70, '=') +
                                "\n"
                                "it's say \"hi\"  end\n"
                                "Title:   Polymer chain                 \n"
                                "molec*00run.dat                       \n"
                                "Case:  1\n   Files:\n      a.txt\n      b.txt\n"
                                " 1.235E+03 0.123E+04         5xy    \n"
                                "  XA11 YA11\n 0.5000-0.2500\n");
}

TEST(FormattedWrite, ArraysAndSeveralChannels) {
    ConsoleCapture con;
    const float x[3] = {1.0f, 2.0f, 3.0f};
    write(SCREEN, "(3F6.2)", arr(x, 3));
    // A braced list of channels writes the same record to each channel.
    write({SCREEN, SCREEN}, "('twice', I2)", 2);
    EXPECT_EQ(con.screen(), "  1.00  2.00  3.00\ntwice 2\ntwice 2\n");
}

// The same buffer address carries different text on the second call. The second write must follow
// the new text, so a parse remembered from the first call cannot be reused on the address alone.
TEST(FormattedWrite, CacheNoticesAReusedBuffer) {
    ConsoleCapture con;
    char fmt[16];
    std::strcpy(fmt, "(I3)");
    write(SCREEN, fmt, 7);
    std::strcpy(fmt, "(I5)");
    write(SCREEN, fmt, 7);
    EXPECT_EQ(con.screen(), "  7\n    7\n");
}

// Each case passes 1.5f. A type mismatch or a malformed format throws IoError carrying the
// channel, and ADD_FAILURE runs only if write returns normally.
TEST(FormattedWrite, MismatchesAndBadFormatsAreErrorsOfTheChannel) {
    ConsoleCapture con;
    const struct {
        const char* fmt;
        const char* message_part;
    } cases[] = {
        {"(I5)", "item 1 (a real) does not fit the field I5"},
        {"('no fields')", "has no field for the items"},
        {"(I5", "missing ')'"},
        {"(Q5)", "unknown edit descriptor 'Q'"},
        {"(F5)", "F needs '.d'"},
        {"(1PI5)", "scale factor"},
    };
    for (const auto& c : cases) {
        try {
            write(SCREEN, c.fmt, 1.5f);
            ADD_FAILURE() << c.fmt;
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << c.fmt << ": " << e.what();
            EXPECT_EQ(e.channel, SCREEN);
        }
    }
}

}  // namespace
}  // namespace vardolin::fio
