// The format controller: walks a parsed format, hands each data field the next item and does
// the literals, blanks, line ends and reversion on the way. Output and input share it.
#include <vector>

#include "runtime/channels.hpp"
#include "runtime/edit.hpp"
#include "runtime/format.hpp"
#include "runtime/items.hpp"

namespace vardolin::fio {

namespace {

using namespace detail;

struct Frame {
    int begin;  // the group's opening node
    int left;   // repetitions still to do
};

// Drives one transfer through the format. Sink supplies:
//   literal(text), blanks(n), next_record() (false: end of file), field(node, elem).
// Returns false when the sink met the end of the file.
template <class Sink>
bool control(Channel& c, const Format& f, const char* fmt, Cursor& items, Sink& sink) {
    std::vector<Frame> stack;
    const int end = static_cast<int>(f.nodes.size());
    int pc = 0;
    bool consumed = false;  // a field took an item since the list (re)started
    for (;;) {
        if (pc == end) {
            if (items.done()) return true;
            if (!consumed) fail(c, std::string("format ") + fmt + " has no field for the items");
            if (!sink.next_record()) return false;
            pc = f.reversion;
            consumed = false;
            continue;
        }
        const Node& nd = f.nodes[static_cast<std::size_t>(pc)];
        switch (nd.op) {
            case Op::literal:
                for (int r = 0; r < nd.repeat; ++r) sink.literal(nd.text);
                ++pc;
                break;
            case Op::blanks:
                sink.blanks(nd.repeat);
                ++pc;
                break;
            case Op::slash:
                for (int r = 0; r < nd.repeat; ++r)
                    if (!sink.next_record()) return false;
                ++pc;
                break;
            case Op::colon:
                if (items.done()) return true;
                ++pc;
                break;
            case Op::group_begin:
                if (nd.repeat == 0) {
                    pc = nd.match + 1;
                } else {
                    stack.push_back({pc, nd.repeat});
                    ++pc;
                }
                break;
            case Op::group_end:
                if (--stack.back().left > 0) {
                    pc = stack.back().begin + 1;
                } else {
                    stack.pop_back();
                    ++pc;
                }
                break;
            case Op::data:
                for (int r = 0; r < nd.repeat; ++r) {
                    if (items.done()) return true;  // the line ends at the field that needs an item
                    sink.field(nd, items.next());
                    consumed = true;
                }
                ++pc;
                break;
        }
    }
}

[[noreturn]] void mismatch(Channel& c, const Node& nd, const Elem& e, const char* fmt) {
    fail(c, "item " + std::to_string(e.index) + " (" + e.kind_name() + ") does not fit the field " + nd.spelling() +
                " of format " + fmt);
}

// nX moves the position: its blanks appear when something is written after them, and blanks
// at the end of a record are not written.
struct WriteSink {
    Channel& c;
    const char* fmt;
    std::string& rec;
    std::size_t pending = 0;

    void literal(const std::string& t) {
        place_blanks();
        rec += t;
    }
    void blanks(int n) { pending += static_cast<std::size_t>(n); }
    void place_blanks() {
        rec.append(pending, ' ');
        pending = 0;
    }
    bool next_record() {
        write_record(c, rec);
        rec.clear();
        pending = 0;
        return true;
    }
    void field(const Node& nd, const Elem& e) {
        place_blanks();
        switch (nd.code) {
            case 'I':
                if (!e.is_int()) mismatch(c, nd, e, fmt);
                return edit_int(rec, e.int_value(), nd.w, nd.m);
            case 'F':
                if (!e.is_real()) mismatch(c, nd, e, fmt);
                return edit_fixed(rec, e.real_value(), nd.w, nd.d);
            case 'E':
                if (!e.is_real()) mismatch(c, nd, e, fmt);
                return edit_exp(rec, e.real_value(), nd.w, nd.d, nd.scale, nd.e);
            case 'G':
                if (e.is_real()) return edit_general(rec, e.real_value(), nd.w, nd.d, nd.scale);
                if (e.is_int()) return edit_int(rec, e.int_value(), nd.w);
                return edit_text(rec, e.text(), nd.w);
            default:  // 'A'
                if (e.kind != Kind::text) mismatch(c, nd, e, fmt);
                return edit_text(rec, e.text(), nd.w);
        }
    }
};

// Formatted input: fields take their columns of the record (a short record reads as blanks).
struct ReadSink {
    Channel& c;
    const char* fmt;
    std::string_view rec;
    std::size_t col = 0;
    std::string scratch;

    void literal(const std::string&) {
        fail(c, std::string("format ") + fmt + " holds quoted text: it cannot be read");
    }
    void blanks(int n) { col += static_cast<std::size_t>(n); }
    bool next_record() {
        col = 0;
        return read_record(c, rec);
    }
    std::string_view take(int w) {
        const std::size_t from = col < rec.size() ? col : rec.size();
        const std::size_t n = static_cast<std::size_t>(w);
        col += n;
        return rec.substr(from, n);  // shorter than w at the end of the record
    }
    void field(const Node& nd, const Elem& e) {
        if (nd.code == 'A' || (nd.code == 'G' && e.kind == Kind::text)) {
            if (e.kind != Kind::text) mismatch(c, nd, e, fmt);
            const int w = nd.w < 0 ? e.len : nd.w;
            std::string_view s = take(w);
            if (w > e.len) {  // the rightmost characters of a wider field
                const std::size_t skip = static_cast<std::size_t>(w - e.len);
                s = skip < s.size() ? s.substr(skip) : std::string_view();
            }
            return store_text(e, s);
        }
        if (nd.w <= 0) fail(c, std::string("format ") + fmt + " needs field widths to read");
        if (nd.code == 'I' ? !e.is_int() : !(e.is_real() || (nd.code == 'G' && e.is_int()))) mismatch(c, nd, e, fmt);
        // Blanks in a numeric field are ignored; an empty field is zero.
        scratch.clear();
        for (char ch : take(nd.w))
            if (ch != ' ' && ch != '\t') scratch += ch;
        if (scratch.empty()) scratch = "0";
        if (e.is_real()) implied_decimals(nd.d);
        store_value(c, e, scratch);
    }
    // A real field without a decimal point carries d implied decimals.
    void implied_decimals(int d) {
        if (d <= 0 || scratch.find('.') != std::string::npos) return;
        std::size_t m = 0;
        if (scratch[0] == '+' || scratch[0] == '-') m = 1;
        std::size_t e = m;
        while (e < scratch.size() && scratch[e] >= '0' && scratch[e] <= '9') ++e;
        const std::size_t digits = e - m;
        if (digits == 0) return;
        const std::size_t ud = static_cast<std::size_t>(d);
        if (digits < ud) scratch.insert(m, ud - digits, '0');
        scratch.insert(e + (digits < ud ? ud - digits : 0) - ud, 1, '.');
    }
};

}  // namespace

void write_items(int ch, const char* fmt, const Item* items, int n) {
    Channel& c = output_channel(ch, Form::formatted);
    const Format& f = cached_format(ch, fmt);
    static std::string rec;  // reused: no allocation per record once grown
    rec.clear();
    Cursor cur(items, n);
    WriteSink sink{c, fmt, rec, 0};
    control(c, f, fmt, cur, sink);
    write_record(c, rec);
    rec.clear();
}

bool read_items(int ch, const char* fmt, const Item* items, int n, bool eof_is_data) {
    Channel& c = input_channel(ch, Form::formatted);
    const Format& f = cached_format(ch, fmt);
    Cursor cur(items, n);
    ReadSink sink{c, fmt, {}, 0, {}};
    if (sink.next_record() && control(c, f, fmt, cur, sink)) return true;
    if (!eof_is_data) fail(c, "end of file");
    return false;
}

}  // namespace vardolin::fio
