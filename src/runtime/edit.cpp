// Edit routines. Every decimal conversion rounds the exact binary value to the nearest
// decimal (std::to_chars with a precision), so single-precision values are widened to double
// without change and then converted once.
#include "runtime/edit.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <limits>

namespace vardolin::fio::detail {

namespace {

// Turns integers, reals and text into fixed-width fields and reads integer and real constants
// back. Each real editor first sends infinities and NaN to special, then builds the sign, digits
// and exponent tail and hands them to place, which right-aligns them or fills the whole field with
// asterisks when they do not fit. edit_general and list_real call rounded_exponent to choose
// between fixed_text and edit_exp, using the exponent after rounding to the digits shown.
// parse_int and parse_real report an out-of-range value through `range` instead of clamping it.
constexpr int kBuf = 1200;  // room for any double in fixed notation with up to 800 decimals

// A width of zero or less still gives one asterisk, so an overflowing field is never invisible.
void stars(std::string& out, int w) { out.append(static_cast<std::size_t>(w > 0 ? w : 1), '*'); }

// Right-aligns the pieces (sign, body, tail) in w columns; w = 0 takes as many as needed.
void place(std::string& out, int w, bool neg, std::string_view body, std::string_view tail = {}) {
    // The minus sign takes a column of its own, so len counts it with the body and the tail.
    const int len = static_cast<int>(neg + body.size() + tail.size());
    if (w == 0) w = len;
    if (len > w) return stars(out, w);
    out.append(static_cast<std::size_t>(w - len), ' ');
    if (neg) out += '-';
    out.append(body);
    out.append(tail);
}

// Infinity and NaN in a real field.
void special(std::string& out, double x, int w) {
    if (std::isnan(x)) return place(out, w, false, "NaN");
    const bool neg = std::signbit(x);
    // The sign is taken from the width first; w = 0 leaves room 9 and so picks "Infinity". A
    // negative value in 4 columns gives "-Inf", but in 3 columns it gives stars.
    const int room = w == 0 ? 9 : w - neg;
    if (room >= 8) return place(out, w, neg, "Infinity");
    if (room >= 3) return place(out, w, neg, "Inf");
    stars(out, w);
}

// The decimal exponent of |x| (x finite, not zero) once rounded to `digits` significant digits.
int rounded_exponent(double ax, int digits) {
    char buf[kBuf];
    // The exponent is read after rounding, so a carry counts: 9.96 rounded to 2 digits is
    // "1.0e+01", which gives 1, not 0.
    const auto r = std::to_chars(buf, buf + sizeof buf, ax, std::chars_format::scientific, digits - 1);
    const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<std::size_t>(r.ptr - buf)));
    int s = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, s);
    return s;
}

// Fixed notation of x with d decimals in w columns (w = 0: as many as needed); false (and
// nothing written) when it does not fit.
bool fixed_text(std::string& out, double x, int w, int d) {
    char buf[kBuf];
    // More than 800 decimals could overrun buf, so such a field is refused.
    if (d > 800) return false;
    // One byte of buf is held back for the point appended below when d is 0.
    const auto r = std::to_chars(buf, buf + kBuf - 1, std::fabs(x), std::chars_format::fixed, d);
    if (r.ec != std::errc()) return false;
    std::size_t n = static_cast<std::size_t>(r.ptr - buf);
    // With no decimals the point still follows the integer part, as in "3.".
    if (d == 0) buf[n++] = '.';
    std::string_view body(buf, n);
    const bool neg = std::signbit(x);
    // The zero before the point only where the width leaves room.
    if (w > 0 && static_cast<int>(neg + n) > w && body.size() > 2 && body[0] == '0' && body[1] == '.')
        body.remove_prefix(1);
    if (w > 0 && static_cast<int>(neg + body.size()) > w) return false;
    place(out, w, neg, body);
    return true;
}

}  // namespace

void edit_int(std::string& out, std::int64_t v, int w, int m) {
    char buf[32];
    // The magnitude is taken in unsigned arithmetic so that the most negative int64 has a
    // magnitude it can hold.
    const std::uint64_t u = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const auto r = std::to_chars(buf, buf + sizeof buf, u);
    std::string_view digits(buf, static_cast<std::size_t>(r.ptr - buf));
    if (m == 0 && u == 0) digits = {};  // Iw.0 leaves a zero blank
    // m is the least number of digits written: v = 7 with m = 3 gives "007".
    const int zeros = m > static_cast<int>(digits.size()) ? m - static_cast<int>(digits.size()) : 0;
    const bool neg = v < 0;
    const int len = static_cast<int>(neg + zeros + digits.size());
    // A zero under Iw.0 with w = 0 has len 0, so it still takes one blank column.
    if (w == 0) w = len > 0 ? len : 1;
    if (len > w) return stars(out, w);
    out.append(static_cast<std::size_t>(w - len), ' ');
    if (neg) out += '-';
    out.append(static_cast<std::size_t>(zeros), '0');
    out.append(digits);
}

void edit_fixed(std::string& out, double x, int w, int d) {
    if (!std::isfinite(x)) return special(out, x, w);
    if (!fixed_text(out, x, w, d)) stars(out, w);
}

void edit_exp(std::string& out, double x, int w, int d, int k, int e) {
    if (!std::isfinite(x)) return special(out, x, w);
    // With k > 0 there are k digits before the point and d+1-k after it. With k <= 0 there are -k
    // zeros and then d+k digits. So d = 4, k = 0 writes .1234 and d = 4, k = 2 writes 12.345.
    const int sig = k > 0 ? d + 1 : d + k;  // significant digits written
    if (sig < 1 || sig > 800) return stars(out, w);
    const bool neg = std::signbit(x);
    const double ax = std::fabs(x);

    char digits[kBuf];
    int ex = 0;  // the exponent written
    if (ax == 0) {
        // A zero is written as sig zeros with exponent 0.
        std::memset(digits, '0', static_cast<std::size_t>(sig));
    } else {
        char buf[kBuf];
        const auto r = std::to_chars(buf, buf + kBuf, ax, std::chars_format::scientific, sig - 1);
        int n = 0;
        const char* p = buf;
        for (; *p != 'e'; ++p)
            if (*p != '.') digits[n++] = *p;
        std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, ex);
        // to_chars writes d1.d2... x 10^s, so the written exponent is s+1-k. For 1234.5 with sig
        // 4, "1.235e+03" gives ex 4 (.1235E+04) when k = 0 and ex 3 (1.235E+03) when k = 1.
        ex = ex + 1 - k;  // value = 0.d1d2... x 10^(ex+k)
    }

    char body[kBuf + 8];
    int b = 0;
    bool lead_zero = false;
    if (k <= 0) {
        lead_zero = true;
        body[b++] = '.';
        for (int z = 0; z < -k; ++z) body[b++] = '0';
        std::memcpy(body + b, digits, static_cast<std::size_t>(sig));
        b += sig;
    } else {
        std::memcpy(body, digits, static_cast<std::size_t>(k));
        b = k;
        body[b++] = '.';
        std::memcpy(body + b, digits + k, static_cast<std::size_t>(sig - k));
        b += sig - k;
    }

    char tail[16];
    int t = 0;
    const int ae = ex < 0 ? -ex : ex;
    if (e > 0) {
        // An exponent that needs more than e digits, or a request for more than 9 exponent digits,
        // fills the field with stars.
        if (e > 9 || ae >= static_cast<int>(std::pow(10, e))) return stars(out, w);
        tail[t++] = 'E';
        tail[t++] = ex < 0 ? '-' : '+';
        // The exponent digits go in from right to left and are padded with zeros to exactly e
        // digits.
        for (int p = e - 1, q = ae; p >= 0; --p, q /= 10) tail[t + p] = static_cast<char>('0' + q % 10);
        t += e;
    } else {
        // Exponents up to 99 are written as E+nn. From 100 to 999 the letter is dropped to keep
        // four columns, as in .1235+100, which parse_real reads back.
        if (ae > 999) return stars(out, w);
        if (ae <= 99) tail[t++] = 'E';
        tail[t++] = ex < 0 ? '-' : '+';
        if (ae > 99) tail[t++] = static_cast<char>('0' + ae / 100);
        tail[t++] = static_cast<char>('0' + ae / 10 % 10);
        tail[t++] = static_cast<char>('0' + ae % 10);
    }

    std::string_view bv(body, static_cast<std::size_t>(b));
    std::string with_zero;
    const int len = static_cast<int>(neg + b + t);
    // The zero before the point is added only when the field has a column to spare, or when w = 0.
    if (lead_zero && (w == 0 || len + 1 <= w)) {
        with_zero.reserve(static_cast<std::size_t>(b + 1));
        with_zero += '0';
        with_zero.append(bv);
        bv = with_zero;
    }
    place(out, w, neg, bv, std::string_view(tail, static_cast<std::size_t>(t)));
}

void edit_general(std::string& out, double x, int w, int d, int k) {
    if (!std::isfinite(x)) return special(out, x, w);
    // A zero gets d-1 decimals, as if its exponent were 0.
    int decimals = d - 1;  // zero
    if (x != 0) {
        const int s = rounded_exponent(std::fabs(x), d);
        // Fixed notation is used only while the rounded exponent lies in -1..d-1. Outside that
        // range the value goes to exponent form.
        if (s < -1 || s > d - 1) return edit_exp(out, x, w, d, k);
        // The decimals keep d significant digits: for d = 5 and 123.456, s = 2 gives 2 decimals,
        // so "123.46" goes in w-4 columns followed by 4 blanks.
        decimals = d - 1 - s;
    }
    // w = 0 or a width under 5 leaves no room for the four trailing blanks, so the field becomes
    // stars.
    if (w - 4 < 1 || !fixed_text(out, x, w - 4, decimals)) return stars(out, w);
    out.append(4, ' ');
}

void edit_text(std::string& out, std::string_view s, int w) {
    // A negative width copies the whole string.
    if (w < 0) return out.append(s), void();
    const std::size_t n = static_cast<std::size_t>(w);
    // A longer string is cut to its first n characters, and a shorter one is padded with blanks on
    // the right.
    if (s.size() >= n) return out.append(s.substr(0, n)), void();
    out.append(s);
    out.append(n - s.size(), ' ');
}

void list_real(std::string& out, double x) {
    // Seven significant digits in 11 columns plus 4 blanks when the rounded exponent is in -1..6,
    // otherwise E15.7 with one digit before the point. So 3.14159265 gives "   3.141593" and four
    // blanks.
    if (std::isfinite(x) && x != 0) {
        const int s = rounded_exponent(std::fabs(x), 7);
        if (s >= -1 && s <= 6) {
            fixed_text(out, x, 11, 6 - s);
            out.append(4, ' ');
            return;
        }
    }
    edit_exp(out, x, 15, 7, 1);
}

bool parse_int(std::string_view s, std::int64_t& v, bool& range) {
    range = false;
    std::size_t i = 0;
    bool neg = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        neg = s[0] == '-';
        i = 1;
    }
    if (i >= s.size()) return false;
    // A negative value may reach a magnitude of 2^63, one more than the positive limit.
    const std::uint64_t limit = neg ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t acc = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        const unsigned dig = static_cast<unsigned>(s[i] - '0');
        // After an overflow the loop goes on checking the remaining characters. A later non-digit
        // returns false with range already set.
        if (acc > (limit - dig) / 10)
            range = true;
        else
            acc = acc * 10 + dig;
    }
    if (range) return false;
    // Unsigned negation wraps to the two's-complement value, so a magnitude of 2^63 gives the most
    // negative int64.
    v = neg ? static_cast<std::int64_t>(0 - acc) : static_cast<std::int64_t>(acc);
    return true;
}

namespace {

// `word` must be lower case, because only `s` is folded.
bool lower_equals(std::string_view s, std::string_view word) {
    if (s.size() != word.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
    return true;
}

// Real constants as written by this program and by hand: fixed, E, D (1.5D0) and the
// exponent without its letter (0.1235+100), Infinity and NaN.
template <class T>
bool parse_real_as(std::string_view s, T& v, bool& range) {
    range = false;
    // The 200-character limit keeps the copy, with its sign, 'e' and terminator, inside buf.
    if (s.empty() || s.size() > 200) return false;
    char buf[256];
    std::size_t n = 0, i = 0;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        i = 1;
    }
    const std::string_view rest = s.substr(i);
    // A sign may come before inf or infinity, but NaN ignores it.
    if (lower_equals(rest, "inf") || lower_equals(rest, "infinity")) {
        v = neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    if (lower_equals(rest, "nan")) {
        v = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    if (neg) buf[n++] = '-';
    int digits = 0;
    // digits counts both integer and fraction digits, so "." or "+." alone is rejected.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) buf[n++] = s[i];
    if (i < s.size() && s[i] == '.') {
        buf[n++] = s[i++];
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) buf[n++] = s[i];
    }
    if (digits == 0) return false;
    if (i < s.size()) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
        // The letter E, D or Q is dropped, while a bare sign starts the exponent with no letter.
        // Both forms become 'e' for from_chars.
        if (c == 'E' || c == 'D' || c == 'Q')
            ++i;
        else if (c != '+' && c != '-')
            return false;
        buf[n++] = 'e';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) buf[n++] = s[i++];
        int exp_digits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++exp_digits) buf[n++] = s[i];
        // The exponent needs at least one digit and must end the string.
        if (exp_digits == 0 || i != s.size()) return false;
    }
    buf[n] = '\0';
    T r{};
    const auto res = std::from_chars(buf, buf + n, r);
    // from_chars reports underflow and overflow alike. strtof or strtod then gives the nearest
    // subnormal, zero or infinity, and only infinity counts as out of range.
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as the nearest subnormal or zero; overflow is an error.
        if constexpr (sizeof(T) == sizeof(float))
            r = std::strtof(buf, nullptr);
        else
            r = static_cast<T>(std::strtod(buf, nullptr));
        if (std::isinf(r)) {
            range = true;
            return false;
        }
    } else if (res.ec != std::errc() || res.ptr != buf + n) {
        return false;
    }
    v = r;
    return true;
}

}  // namespace

bool parse_real(std::string_view s, float& v, bool& range) { return parse_real_as(s, v, range); }
bool parse_real(std::string_view s, double& v, bool& range) { return parse_real_as(s, v, range); }

}  // namespace vardolin::fio::detail
