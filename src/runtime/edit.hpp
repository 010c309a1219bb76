// Edit routines: one value into the text of its field, and one field of text back into a
// value. Internal to the run-time layer; each is tested alone against the field layouts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vardolin::fio::detail {

// Iw[.m]: right-aligned in w columns (w = 0: as few as needed), at least m digits; asterisks
// when the value does not fit.
void edit_int(std::string& out, std::int64_t v, int w, int m = -1);

// Fw.d: fixed notation with d decimals; the zero before the point only where there is room.
void edit_fixed(std::string& out, double x, int w, int d);

// Ew.d with scale factor k (0 or 1 in practice): 0.1235E+04 (k = 0), 1.235E+03 (k = 1).
// e > 0 gives the exponent that many digits.
void edit_exp(std::string& out, double x, int w, int d, int k = 0, int e = -1);

// Gw.d: fixed in w-4 columns and 4 blanks for 0.1 <= |x| < 10^d after rounding (and for zero),
// otherwise Ew.d with scale factor k.
void edit_general(std::string& out, double x, int w, int d, int k = 0);

// Aw (w >= 0): cut to w characters or padded with blanks on the right; A (w < 0): as is.
void edit_text(std::string& out, std::string_view s, int w);

// Free-format output of a real: 15 columns, 7 significant digits in fixed notation and four
// blanks for 0.1 <= |x| < 10^7 after rounding, otherwise d.ddddddd with a two-digit exponent.
void list_real(std::string& out, double x);

// Reading back. Each returns false when the text is not a value of its type (blanks are not
// allowed inside); `range` is set when it is a number too large for the type.
bool parse_int(std::string_view s, std::int64_t& v, bool& range);
bool parse_real(std::string_view s, float& v, bool& range);
bool parse_real(std::string_view s, double& v, bool& range);

}  // namespace vardolin::fio::detail
