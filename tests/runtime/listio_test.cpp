// Free-format records: the reading rules one by one, and the widths and wrap of the output.
#include <gtest/gtest.h>

#include <string>

#include "runtime/fio.hpp"
#include "support/console.hpp"

namespace vardolin::fio {
namespace {

using testing::ConsoleCapture;

constexpr std::int32_t kNoInt = -777;
constexpr float kNoReal = -7.5f;

struct ReadCase {
    const char* input;
    std::int32_t i;
    float x;
    const char* t;  // the 8-character text target, trailing blanks removed
};

// One read of (integer, real, 8-character text) from the keyboard, targets preset.
TEST(ListRead, Rules) {
    const ReadCase cases[] = {
        {"1 2.5 abc", 1, 2.5f, "abc"},
        {"1,2.5,abc", 1, 2.5f, "abc"},
        {"  1 ,  2.5 ,abc  ", 1, 2.5f, "abc"},
        {"1\t2.5\tabc", 1, 2.5f, "abc"},
        {"1\n2.5\n\n   \nabc", 1, 2.5f, "abc"},     // continues over lines, blank lines too
        {"1,\n2.5, abc", 1, 2.5f, "abc"},           // comma and line end: one separator
        {"1\n,2.5 abc", 1, 2.5f, "abc"},            // line end and comma: one separator
        {"1,,abc", 1, kNoReal, "abc"},              // two commas: a null value
        {",2.5,abc", kNoInt, 2.5f, "abc"},          // a leading comma: the first item is null
        {"1,\n,abc", 1, kNoReal, "abc"},            // comma, line end, comma: a null value
        {"1 2.5 abc extra words", 1, 2.5f, "abc"},  // the rest of the line is a comment
        {"1 2.5 abc, 9 9", 1, 2.5f, "abc"},
        {"1 / 2.5 abc", 1, kNoReal, "KEEP"},  // a slash ends the read
        {"1,/", 1, kNoReal, "KEEP"},
        {"/", kNoInt, kNoReal, "KEEP"},
        {"2*3 abc", 3, 3.0f, "abc"},         // r*value
        {"2* abc", kNoInt, kNoReal, "abc"},  // r* alone: r null values
        {"3*4", 4, 4.0f, "4"},
        {"1 2.5 'a b,c/'", 1, 2.5f, "a b,c/"},  // quoted text holds blanks, commas, slashes
        {"1 2.5 'it''s'", 1, 2.5f, "it's"},
        {"1 2.5 \"x 'y'\"", 1, 2.5f, "x 'y'"},
        {"1 2.5 'open", 1, 2.5f, "open"},            // an unclosed quote ends with its line
        {"1 2.5 abcdefghijk", 1, 2.5f, "abcdefgh"},  // longer text keeps its first characters
        {"1 2.5 dir/name.txt", 1, 2.5f, "dir"},      // unquoted text ends at a slash
        {"1 2.5 a,b", 1, 2.5f, "a"},
        {"+1 -2.5E+01 *", 1, -25.0f, "*"},
        {"1 1.5D0 x", 1, 1.5f, "x"},
        {"1 3 x", 1, 3.0f, "x"},
    };
    for (const auto& c : cases) {
        ConsoleCapture con(c.input);
        std::int32_t i = kNoInt;
        float x = kNoReal;
        FString<8> t = fstr<8>("KEEP");
        read_list(KEYBOARD, i, x, t);
        EXPECT_EQ(i, c.i) << c.input;
        EXPECT_EQ(x, c.x) << c.input;
        EXPECT_EQ(t.str(), c.t) << c.input;
        EXPECT_EQ(t.view().size(), 8u);
    }
}

TEST(ListRead, EachReadStartsOnANewLineAndArraysTakeElements) {
    ConsoleCapture con("1 2 3\n4 5 6 7\n8 9\n10\n");
    std::int32_t a = 0, b = 0;
    read_list(KEYBOARD, a);
    read_list(KEYBOARD, b);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 4);
    float v[3] = {0, 0, 0};
    read_list(KEYBOARD, arr(v, 3));
    EXPECT_EQ(v[0], 8.0f);
    EXPECT_EQ(v[2], 10.0f);
    std::int64_t big = 0;
    double d = 0;
    con.type("12345678901234 0.1\n");
    read_list(KEYBOARD, big, d);
    EXPECT_EQ(big, 12345678901234);
    EXPECT_EQ(d, 0.1);
}

TEST(ListRead, EndOfFile) {
    {
        ConsoleCapture con("");
        std::int32_t i = kNoInt;
        EXPECT_FALSE(read_list_eof(KEYBOARD, i));
        EXPECT_EQ(i, kNoInt);
    }
    {
        // A record cut short by the end: what was read keeps its value.
        ConsoleCapture con("1 2.5\n");
        std::int32_t i = kNoInt;
        float x = kNoReal, y = kNoReal;
        EXPECT_FALSE(read_list_eof(KEYBOARD, i, x, y));
        EXPECT_EQ(i, 1);
        EXPECT_EQ(x, 2.5f);
        EXPECT_EQ(y, kNoReal);
    }
    {
        ConsoleCapture con("1\n");
        std::int32_t i = 0, j = 0;
        try {
            read_list(KEYBOARD, i, j);
            ADD_FAILURE();
        } catch (const IoError& e) {
            EXPECT_STREQ(e.what(), "end of file");
            EXPECT_EQ(e.channel, KEYBOARD);
            EXPECT_EQ(e.file, "<standard input>");
        }
    }
}

// A read confined to one record takes what the line holds and counts the leading items that
// took a value; the next read starts on the next line.
TEST(ListRead, ConfinedToOneRecord) {
    const struct {
        const char* input;
        int given;
        std::int32_t i;
        float x, y;
    } cases[] = {
        {"1 2.5 3.5 rest\n9\n", 3, 1, 2.5f, 3.5f},
        {"1 2.5\n9 9\n", 2, 1, 2.5f, kNoReal},  // the line ends: y keeps its value
        {"1\n", 1, 1, kNoReal, kNoReal},
        {"\n1 2 3\n", 0, kNoInt, kNoReal, kNoReal},  // an empty line gives nothing
        {"1,,3.5\n", 1, 1, kNoReal, 3.5f},           // a null value ends the leading items
        {"1 2.5 /\n", 2, 1, 2.5f, kNoReal},
        {"1 2*4\n", 3, 1, 4.0f, 4.0f},
        {"1 2*\n", 1, 1, kNoReal, kNoReal},
    };
    for (const auto& c : cases) {
        ConsoleCapture con(c.input);
        std::int32_t i = kNoInt;
        float v[2] = {kNoReal, kNoReal};
        EXPECT_EQ(read_list_record(KEYBOARD, i, arr(v, 2)), c.given) << c.input;
        EXPECT_EQ(i, c.i) << c.input;
        EXPECT_EQ(v[0], c.x) << c.input;
        EXPECT_EQ(v[1], c.y) << c.input;
    }
    ConsoleCapture con("1\n7 8\n");
    std::int32_t a = 0, b = 0;
    EXPECT_EQ(read_list_record(KEYBOARD, a, b), 1);
    EXPECT_EQ(read_list_record(KEYBOARD, b), 1);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(read_list_record(KEYBOARD, a), -1);  // the end of the file
}

TEST(ListRead, UnreadableValuesAreErrors) {
    const struct {
        const char* input;
        const char* message;
    } cases[] = {
        {"*****", "cannot read '*****' as an integer (item 1, record 1)"},
        {"1.5", "cannot read '1.5' as an integer (item 1, record 1)"},
        {"7 abc", "cannot read 'abc' as a real (item 2, record 1)"},
        {"\n7 1.2.3", "cannot read '1.2.3' as a real (item 2, record 2)"},
        {"99999999999", "'99999999999' is too large for an integer (item 1, record 1)"},
        {"7 1e39", "'1e39' is too large for a real (item 2, record 1)"},
        {"0*5", "bad repeat count '0*' (item 1, record 1)"},
        {"7 'x'", "cannot read ''x'' as a real (item 2, record 1)"},
        // Bytes that are not printable text are shown, not sent to the terminal.
        {"7 1\x1b[2J", "cannot read '1\\x1B[2J' as a real (item 2, record 1)"},
        {"7\x01 2", "cannot read '7\\x01' as an integer (item 1, record 1)"},
    };
    for (const auto& c : cases) {
        ConsoleCapture con(c.input);
        std::int32_t i = 0;
        float x = 0;
        try {
            read_list(KEYBOARD, i, x);
            ADD_FAILURE() << c.input;
        } catch (const IoError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    ConsoleCapture con("'abc'def\n");
    FString<8> t;
    EXPECT_THROW(read_list(KEYBOARD, t), IoError);
}

// A read of a line that holds one number: a comma right after the number with a digit behind it
// is a decimal comma and refused; every other comment form reads as in any free-format read.
TEST(ListRead, OneValueLineRefusesADecimalComma) {
    const struct {
        const char* input;
        float x;  // the value read, or 0 where the read is refused
        const char* message;
    } cases[] = {
        {"1.0E-7", 1.0e-7f, nullptr},
        {"1.0E-7   ! unit of length, cm", 1.0e-7f, nullptr},
        {"1.0E-7, unit of length", 1.0e-7f, nullptr},
        {"1.0E-7,", 1.0e-7f, nullptr},  // the form of the case data files' lines
        {"0.1235E-04,", 1.235e-5f, nullptr},
        {"2.5 ,5", 2.5f, nullptr},  // the comma does not follow the number directly
        {"2.5, 5", 2.5f, nullptr},
        {"2.5,x5", 2.5f, nullptr},
        {"2.5 3,5", 2.5f, nullptr},
        {"\n\n  7", 7.0f, nullptr},
        {"1,0E-7", 0, "decimal comma in '1,0E-7' on line 1: the line holds one value and the decimal separator is a point"},
        {"4,1E-14   ! erg", 0, "decimal comma in '4,1E-14' on line 1: the line holds one value and the decimal separator is a point"},
        {"\n-0,15,2 x", 0, "decimal comma in '-0,15,2' on line 2: the line holds one value and the decimal separator is a point"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        ConsoleCapture con(c.input);
        float x = 0;
        if (c.message == nullptr) {
            read_value(KEYBOARD, x);
            EXPECT_EQ(x, c.x);
            continue;
        }
        try {
            read_value(KEYBOARD, x);
            ADD_FAILURE() << "read " << x;
        } catch (const IoError& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_NE(e.help, "");
        }
    }
    // Integers too ("1,000" would be 1), and only in a read of one value: elsewhere the comma
    // separates values.
    ConsoleCapture con("1,000\n1,000\n");
    std::int32_t n = 0;
    EXPECT_THROW(read_value(KEYBOARD, n), IoError);
    read_list(KEYBOARD, n);
    EXPECT_EQ(n, 1);
}

TEST(FormattedRead, ColumnsWithoutQuoteProcessing) {
    ConsoleCapture con(
        "'A quoted title' that runs past thirty columns\n"
        "short\n"
        "\n"
        "  123 4.5  -17\n"
        "  123\n");
    FString<30> title, other;
    read(KEYBOARD, "(A30)", title);
    read(KEYBOARD, "(A30)", other);
    EXPECT_EQ(title.view(), "'A quoted title' that runs pas");
    EXPECT_EQ(other.view(), "short                         ");
    read(KEYBOARD, "(A30)", other);  // an empty line: all blanks
    EXPECT_EQ(other.view(), std::string(30, ' '));
    std::int32_t i = 0, k = 0;
    float x = 0;
    read(KEYBOARD, "(I5, F4.1, I5)", i, x, k);
    EXPECT_EQ(i, 123);
    EXPECT_EQ(x, 4.5f);
    EXPECT_EQ(k, -17);
    read(KEYBOARD, "(F5.2)", x);  // no point: two implied decimals
    EXPECT_EQ(x, 1.23f);
    EXPECT_FALSE(read_items(KEYBOARD, "(A30)", nullptr, 0, true));
    EXPECT_THROW(read(KEYBOARD, "(A30)", title), IoError);
}

TEST(ListWrite, WidthsAndTheLeadingBlank) {
    ConsoleCapture con;
    write_list(SCREEN, 5);
    write_list(SCREEN, std::int64_t{-5});
    write_list(SCREEN, 1.0f, -0.5f);
    write_list(SCREEN, 0.0f, 1e7f);
    write_list(SCREEN, "Give name of main input file:");
    write_list(SCREEN, "ab", "cd", 3);
    write_list(SCREEN, "Open and read potentials file: ", fstr<12>("potens.txt"));
    write_list(SCREEN);
    EXPECT_EQ(con.screen(),
              "            5\n"
              "                     -5\n"
              "    1.000000     -0.5000000    \n"
              "   0.0000000E+00  1.0000000E+07\n"
              " Give name of main input file:\n"
              " abcd           3\n"
              " Open and read potentials file: potens.txt  \n"
              " \n");
}

TEST(ListWrite, AnItemPastColumnEightyStartsANewLine) {
    ConsoleCapture con;
    const float x[6] = {1, 2, 3, 4, 5, 6};
    write_list(SCREEN, arr(x, 6));
    const std::int32_t k[7] = {1, 2, 3, 4, 5, 6, 7};
    write_list(SCREEN, arr(k, 7));
    write_list(SCREEN, "Number of total children of spring", 2, " not equal to           number of beads");
    write_list(SCREEN, std::string(75, 'a'), 5, std::string(10, 'b'));
    std::string want = " ";
    for (int i = 1; i <= 5; ++i) want += "   " + std::to_string(i) + ".000000    ";
    want += "\n    6.000000    \n ";
    for (int i = 1; i <= 6; ++i) want += "           " + std::to_string(i);
    want += "\n            7\n";
    want += " Number of total children of spring           2\n  not equal to           number of beads\n";
    want += " " + std::string(75, 'a') + "\n            5" + std::string(10, 'b') + "\n";
    EXPECT_EQ(con.screen(), want);
}

}  // namespace
}  // namespace vardolin::fio
