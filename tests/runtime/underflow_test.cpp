// The first real of a channel that single precision cannot hold as read: a text that is not
// zero but reads as 0 or as a subnormal number, with its line and its place in the read.
#include <gtest/gtest.h>

#include <string>

#include "runtime/fio.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::fio {
namespace {

using testing::TempDir;

struct Case {
    const char* text;  // one line: an integer, then two reals
    long long record;  // 0: no underflow
    int item;
    const char* kept;
};

TEST(RealUnderflow, FirstValueBelowSinglePrecisionIsKeptWithItsLineAndPlace) {
    const Case cases[] = {
        {"1 0.0 2.5\n", 0, 0, ""},              // a zero is a zero
        {"1 0e-99 -0.000\n", 0, 0, ""},         // so are zeros with exponents and signs
        {"1 1.2e-38 3.4e38\n", 0, 0, ""},       // the normal range holds both
        {"1 2.5 4e-56\n", 1, 3, "4e-56"},       // reads as 0
        {"1 -1e-40 1.0\n", 1, 2, "-1e-40"},     // reads as a subnormal number
        {"1 0.0-40 1.5-40\n", 1, 3, "1.5-40"},  // exponents without their letter
        {"7 1.0D-50 1.0\n", 1, 2, "1.0D-50"},
        {"1 2.0 3.0\n1 5.0 1e-60\n", 2, 3, "1e-60"},  // the line of the read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        TempDir::write_file("in.txt", c.text);
        open(30, "in.txt", Status::old);
        std::int32_t i = 0;
        float x = 0, y = 0;
        while (read_list_eof(30, i, x, y)) {}
        const Underflow& u = first_underflow(30);
        EXPECT_EQ(u.record, c.record);
        EXPECT_EQ(u.item, c.item);
        EXPECT_EQ(u.text, c.kept);
        close(30);
        EXPECT_EQ(first_underflow(30).record, 0);  // a channel that is not open has none
    }
}

}  // namespace
}  // namespace vardolin::fio
