// Formats in edit-descriptor notation, parsed once into a flat list of nodes:
// "(I2, ' Properties:', 7(1PE9.2))" becomes  data I2 | literal | group x7 | data E9.2 scale 1 | end.
// Internal to the run-time layer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vardolin::fio::detail {

enum class Op : std::uint8_t {
    literal,      // quoted text, written `repeat` times
    blanks,       // nX
    slash,        // / : ends the record (`repeat` times)
    colon,        // : : stops when no items remain
    group_begin,  // n( : `repeat` is n, `match` the closing node
    group_end,    // )  : `match` the opening node
    data,         // Iw[.m] Fw.d Ew.d[Ee] Gw.d Aw A, `repeat` times
};

struct Node {
    Op op = Op::literal;
    char code = 0;  // I F E G A for data nodes
    int repeat = 1;
    int w = -1;     // field width; -1 for A without a width
    int d = 0;      // decimals (F) or digits (E, G)
    int m = -1;     // minimum digits of Iw.m, -1 when absent
    int e = -1;     // exponent digits of Ew.dEe, -1 when absent
    int scale = 0;  // kP, for this field only
    int match = -1;
    std::string text;  // literal text, quotes resolved

    // The descriptor as written, for messages ("I5", "1PE9.2").
    std::string spelling() const;
};

struct Format {
    std::vector<Node> nodes;  // the outer parentheses are not nodes
    int reversion = 0;        // where the list starts again when items remain at the end
    bool has_data = false;
};

// Parses a format; throws std::invalid_argument with a message on a malformed one.
Format parse_format(std::string_view text);

// The parsed format of a format string, cached by the string's address (and checked against
// its text, so a reused buffer holding another format is parsed anew). A malformed format is an
// input/output error on channel ch.
const Format& cached_format(int ch, const char* fmt);

}  // namespace vardolin::fio::detail
