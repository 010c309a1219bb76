#include "runtime/items.hpp"

#include <limits>

#include "runtime/edit.hpp"

namespace vardolin::fio::detail {

void store_value(Channel& c, const Elem& e, std::string_view text) {
    bool ok = true;
    bool range = false;
    switch (e.kind) {
        case Kind::text: store_text(e, text); return;
        case Kind::i32:
        case Kind::i64: {
            std::int64_t v = 0;
            ok = parse_int(text, v, range);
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
        case Kind::f32: ok = parse_real(text, *static_cast<float*>(e.p), range); break;
        case Kind::f64: ok = parse_real(text, *static_cast<double*>(e.p), range); break;
        default: ok = false; break;
    }
    if (ok) return;
    const std::string quoted = "'" + std::string(text) + "'";
    fail(c, (range ? quoted + " is too large for " : "cannot read " + quoted + " as ") + e.kind_name() + " (item " +
                std::to_string(e.index) + ", record " + std::to_string(c.record) + ")");
}

}  // namespace vardolin::fio::detail
