// Edit routines alone, against the field layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "runtime/edit.hpp"

namespace vardolin::fio::detail {
namespace {

// One integer edit case: value v, width w and minimum digit count m, where the cases use -1 for no
// minimum; with m = 0 a zero value gives all blanks, and width 0 gives the fewest columns the
// value needs.
struct IntCase {
    std::int64_t v;
    int w, m;
    const char* want;
};

// A value that needs more columns than w gives w asterisks: 123456 needs six columns for I5, and
// -5 needs two for I1. The last case checks the most negative int64, whose 19 digits and sign are
// right-aligned in 22 columns.
TEST(EditInt, RightAlignedOrAsterisks) {
    const IntCase cases[] = {
        {42, 5, -1, "   42"},
        {-1234, 5, -1, "-1234"},
        {123456, 5, -1, "*****"},
        {1000, 3, -1, "***"},
        {10, 1, -1, "*"},
        {-5, 1, -1, "*"},
        {1234567, 6, -1, "******"},
        {7, 4, 3, " 007"},
        {0, 3, 0, "   "},
        {-9, 0, -1, "-9"},
        {std::numeric_limits<std::int64_t>::min(), 22, -1, "  -9223372036854775808"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so the comparison sees only this one field.
        std::string out;
        edit_int(out, c.v, c.w, c.m);
        EXPECT_EQ(out, c.want) << c.v << " I" << c.w;
    }
}

// One real edit case; code picks the routine in the switch below.
struct RealCase {
    char code;  // F, E, P (1PE), G
    double x;
    int w, d;
    const char* want;
};

// Worked example for E10.4 of 1234.56: it becomes 0.123456E+04 and is rounded to four digits,
// 0.1235. For G10.4 of 0.123456, the value lies in [0.1, 10^4), so it is written fixed in 6
// columns followed by 4 blanks.
TEST(EditReal, FieldLayouts) {
    const double inf = std::numeric_limits<double>::infinity();
    const RealCase cases[] = {
        // Fw.d
        {'F', 100.0f, 5, 2, "*****"},  // all steps rejected: 100.00 does not fit
        {'F', 99.99, 5, 2, "99.99"},
        {'F', 2.5, 5, 2, " 2.50"},
        {'F', 0.5, 5, 4, ".5000"},  // no room for the zero before the point
        {'F', 0.5, 6, 4, "0.5000"},
        {'F', -0.5, 6, 4, "-.5000"},
        {'F', 25.0, 9, 3, "   25.000"},
        {'F', 109.47f, 12, 7, " 109.4700012"},  // the float's exact value, rounded
        {'F', 12345.0, 12, 7, "************"},
        {'F', 2.0, 3, 0, " 2."},
        {'F', 0.1235f, 6, 4, "0.1235"},
        {'F', inf, 5, 2, "  Inf"},
        {'F', -inf, 10, 2, " -Infinity"},
        {'F', std::nan(""), 6, 2, "   NaN"},
        // Ew.d: a zero before the point only where the width leaves room
        {'E', 1234.56, 10, 4, "0.1235E+04"},
        {'E', 1234.56, 9, 4, ".1235E+04"},
        {'E', 1234.56, 8, 4, "********"},
        {'E', -1234.56, 10, 4, "-.1235E+04"},
        {'E', -1234.56, 11, 4, "-0.1235E+04"},
        {'E', 0.0, 10, 3, " 0.000E+00"},
        {'E', 1e-5, 10, 3, " 0.100E-04"},
        {'E', 999996.0, 10, 4, "0.1000E+07"},  // rounding carries into the exponent
        {'E', 1.5e100, 11, 4, " 0.1500+101"},  // three-digit exponent without its letter
        // 1PEw.d: one non-zero digit before the point
        {'P', 1234.56, 10, 3, " 1.235E+03"},
        {'P', 1234.56, 9, 2, " 1.23E+03"},
        {'P', -1234.56, 9, 2, "-1.23E+03"},  // fills all nine columns
        {'P', 0.0, 9, 2, " 0.00E+00"},
        {'P', 1e-30, 10, 3, " 1.000E-30"},
        {'P', 9.996, 9, 2, " 1.00E+01"},
        {'P', 1234.56, 16, 6, "    1.234560E+03"},
        // Gw.d: fixed in w-4 columns and 4 blanks for 0.1 <= |x| < 10^d after rounding
        {'G', 0.123456, 10, 4, "0.1235    "},
        {'G', 0.0000123456, 17, 4, "       0.1235E-04"},
        {'G', 0.0, 10, 4, " 0.000    "},
        {'G', 0.0, 17, 4, "        0.000    "},
        {'G', 1234.0, 10, 4, " 1234.    "},
        {'G', 12.5, 10, 4, " 12.50    "},
        {'G', -0.5, 10, 4, "-.5000    "},
        {'G', 9999.6, 10, 4, "0.1000E+05"},    // reaches 10^4 once rounded
        {'G', 0.099996, 10, 4, "0.1000    "},  // reaches 0.1 once rounded
        {'G', 0.09994, 10, 4, "0.9994E-01"},
        {'G', 1.5e10, 12, 4, "  0.1500E+11"},
        {'G', 3.0, 12, 4, "   3.000    "},
    };
    for (const auto& c : cases) {
        std::string out;
        // Any code other than F, E or P falls to edit_general, so 'G' needs no case of its own.
        switch (c.code) {
            case 'F': edit_fixed(out, c.x, c.w, c.d); break;
            case 'E': edit_exp(out, c.x, c.w, c.d); break;
            // The trailing 1 is the scale factor that turns E into 1PE.
            case 'P': edit_exp(out, c.x, c.w, c.d, 1); break;
            default: edit_general(out, c.x, c.w, c.d); break;
        }
        EXPECT_EQ(out, c.want) << c.code << c.w << "." << c.d << " of " << c.x;
    }
}

// Each call appends to out. Width 9 pads "Hello" with four blanks, width 3 keeps "Hel", and -1
// writes the whole text unpadded.
TEST(EditText, CutOrPaddedOnTheRight) {
    std::string out;
    edit_text(out, "Hello", 9);
    edit_text(out, "Hello", 3);
    edit_text(out, "Hi", -1);
    EXPECT_EQ(out, "Hello    HelHi");
}

// The cases show 0.1 <= |x| < 10^7 after rounding written fixed with four trailing blanks. Zero,
// 0.05 and 1e7 take the exponent form with seven digits after the point.
TEST(ListReal, FifteenColumnsSevenDigits) {
    const std::pair<double, const char*> cases[] = {
        {1.0, "   1.000000    "},         {0.1f, "  0.1000000    "}, {-0.1234567, " -0.1234567    "},
        {1234567.0, "   1234567.    "},   {25.5, "   25.50000    "}, {1e7, "  1.0000000E+07"},
        {0.0, "  0.0000000E+00"},         {0.05, "  5.0000000E-02"}, {-1.5e-20, " -1.5000000E-20"},
        {0.099999999, "  0.1000000    "},  // 0.1 once rounded to seven digits
    };
    for (const auto& [x, want] : cases) {
        std::string out;
        list_real(out, x);
        EXPECT_EQ(out, want) << x;
    }
}

// The accepted forms include the letterless exponent "0.1235-01", a D exponent and a trailing
// point. An underflow such as "1e-50" reads as zero without setting the range flag.
TEST(ParseReal, EveryFormThisProgramWrites) {
    const std::pair<const char*, float> ok[] = {
        {"1.235E+03", 1235.0f},   {".1235E+04", 1235.0f},  {"-1.5", -1.5f}, {"3", 3.0f},         {"1.0e-7", 1.0e-7f},
        {"1.5D0", 1.5f},          {"+2.", 2.0f},           {"-.5", -0.5f},  {"1.00E+01", 10.0f}, {"0.1", 0.1f},
        {"1.0000000E-08", 1e-8f}, {"0.1235-01", 0.01235f}, {"1e-50", 0.0f},
    };
    for (const auto& [text, want] : ok) {
        // v is preset so that a parse which left v untouched would fail the comparison.
        float v = -99.0f;
        // range is preset to true to show that a successful parse clears it.
        bool range = true;
        EXPECT_TRUE(parse_real(text, v, range)) << text;
        EXPECT_EQ(v, want) << text;
        EXPECT_FALSE(range) << text;
    }
    // "1.5 " is refused, so the whole text must be the number and no trailing blank is skipped.
    const char* bad[] = {"", "*****", "abc", "1.5x", ".", "-", "1e", "1.5 ", "1..5", "e5"};
    for (const char* text : bad) {
        float v = 0;
        bool range = false;
        EXPECT_FALSE(parse_real(text, v, range)) << text;
        EXPECT_FALSE(range) << text;
    }
    float f = 0;
    bool range = false;
    // 1e39 exceeds the largest float, so the parse fails and reports range.
    EXPECT_FALSE(parse_real("1e39", f, range));
    EXPECT_TRUE(range);
    double d = 0;
    // A double target takes the letterless three-digit exponent that edit_exp writes.
    EXPECT_TRUE(parse_real("0.1235+100", d, range));
    EXPECT_EQ(d, 0.1235e100);
}

TEST(ParseInt, SignsDigitsAndRange) {
    std::int64_t v = 0;
    bool range = false;
    EXPECT_TRUE(parse_int("+17", v, range));
    EXPECT_EQ(v, 17);
    EXPECT_TRUE(parse_int("-9223372036854775808", v, range));
    EXPECT_EQ(v, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(parse_int("9223372036854775808", v, range));
    EXPECT_TRUE(range);
    // range is still true from the overflow above, so every failure here must reset it.
    for (const char* bad : {"", "+", "1.5", "3.", "***", "1e3", "+-1", "12a"}) {
        EXPECT_FALSE(parse_int(bad, v, range)) << bad;
        EXPECT_FALSE(range) << bad;
    }
}

}  // namespace
}  // namespace vardolin::fio::detail
