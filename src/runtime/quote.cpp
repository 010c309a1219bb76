// A value quoted in a message: the text between apostrophes, with every byte that is not
// printable text written as \xHH, so that a stray control byte of an input file (a carriage
// return, an escape sequence, a NUL) shows in the message instead of acting on the terminal.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/fio.hpp"

namespace vardolin::fio {

namespace {

// The length of the well-formed UTF-8 sequence of a printable character that starts at text[at]
// (2 to 4 bytes), or 0. C1 control characters (U+0080 to U+009F) are not printable.
std::size_t printable_sequence(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
    const std::uint8_t lead = byte(at);
    std::size_t n = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        if (lead == 0xC2) lo = 0xA0;  // C1 controls are C2 80 to C2 9F
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (at + n > text.size() || byte(at + 1) < lo || byte(at + 1) > hi) return 0;
    for (std::size_t k = at + 2; k < at + n; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return n;
}

}  // namespace

std::string printable(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto b = static_cast<std::uint8_t>(text[at]);
        if (b >= 0x20 && b < 0x7F) {
            out += text[at++];
        } else if (const std::size_t n = b >= 0x80 ? printable_sequence(text, at) : 0; n > 0) {
            out.append(text.substr(at, n));
            at += n;
        } else {
            out += "\\x";
            out += HEX[b >> 4];
            out += HEX[b & 0xF];
            ++at;
        }
    }
    return out;
}

std::string quoted(std::string_view text) { return "'" + printable(text) + "'"; }

}  // namespace vardolin::fio
