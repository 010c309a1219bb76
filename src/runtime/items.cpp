/*
 * Turns the text of one value read from a record into its target element, chosen by the element's
 * kind. Text is stored padded with blanks, and integers and reals are parsed. A parse that fails
 * or a value out of range becomes an input error that names the quoted text, the item and the
 * channel's record. For a 32-bit real that reads as zero or subnormal although its text has a
 * nonzero digit before the exponent, the first such case on the channel is kept in its underflow
 * slot.
 */
#include "runtime/items.hpp"

#include <cmath>
#include <limits>

#include "runtime/edit.hpp"

namespace vardolin::fio::detail {

namespace {

// Keeps the first real of the channel whose text has a digit other than 0 before its exponent but
// that reads as 0 or as a subnormal number.
void note_underflow(Channel& c, const Elem& e, std::string_view text) {
    // Only the first case is kept: a nonzero record in the slot means it is already filled.
    if (c.underflow.record != 0) return;
    const float v = *static_cast<const float*>(e.p);
    // The negated test also returns on NaN; 1e-39 is below the float minimum (about 1.18e-38) and
    // goes on.
    if (!(std::fabs(v) < std::numeric_limits<float>::min())) return;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // Digits of the exponent do not count, so "0.0E5" is not kept while "0.1E-50" is.
        if (i > 0 && (ch == '+' || ch == '-')) return;  // an exponent without its letter
        if (ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D' || ch == 'q' || ch == 'Q') return;
        if (ch >= '1' && ch <= '9') {
            c.underflow = {c.record, e.index, std::string(text)};
            return;
        }
    }
}

}  // namespace

void store_value(Channel& c, const Elem& e, std::string_view text) {
    bool ok = true;
    bool range = false;
    switch (e.kind) {
        case Kind::text: store_text(e, text); return;
        case Kind::i32:
        case Kind::i64: {
            std::int64_t v = 0;
            ok = parse_int(text, v, range);
            // An int32 target goes through the 64-bit parser and is range-checked here, so
            // 3000000000 gives the "too large" message and is not wrapped.
            if (ok && e.kind == Kind::i32) {
                if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                    ok = false;
                    range = true;
                } else {
                    *static_cast<std::int32_t*>(e.p) = static_cast<std::int32_t>(v);
                }
            } else if (ok) {
                *static_cast<std::int64_t*>(e.p) = v;
            }
            break;
        }
        case Kind::f32:
            ok = parse_real(text, *static_cast<float*>(e.p), range);
            if (ok) note_underflow(c, e, text);
            break;
        case Kind::f64: ok = parse_real(text, *static_cast<double*>(e.p), range); break;
        default: ok = false; break;
    }
    if (ok) return;
    const std::string quoted = fio::quoted(text);
    // For example "cannot read 'x1' as an integer (item 3, record 7)", or "'1e999' is too large
    // for a real (item 2, record 4)".
    fail(c, (range ? quoted + " is too large for " : "cannot read " + quoted + " as ") + e.kind_name() + " (item " +
                std::to_string(e.index) + ", record " + std::to_string(c.record) + ")");
}

}  // namespace vardolin::fio::detail
