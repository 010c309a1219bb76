// Walks the items of one transfer element by element (an array counts as its elements), and
// stores values read into targets. Internal to the run-time layer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/channels.hpp"
#include "runtime/fio.hpp"

namespace vardolin::fio::detail {

struct Elem {
    Kind kind;  // i32, i64, f32, f64 or text
    void* p;    // the value; a target when reading
    int len;    // text length
    int index;  // 1-based position in the transfer, for messages

    bool is_int() const { return kind == Kind::i32 || kind == Kind::i64; }
    bool is_real() const { return kind == Kind::f32 || kind == Kind::f64; }
    std::int64_t int_value() const {
        return kind == Kind::i32 ? *static_cast<const std::int32_t*>(p) : *static_cast<const std::int64_t*>(p);
    }
    double real_value() const {
        return kind == Kind::f32 ? *static_cast<const float*>(p) : *static_cast<const double*>(p);
    }
    std::string_view text() const { return {static_cast<const char*>(p), static_cast<std::size_t>(len)}; }
    const char* kind_name() const { return is_int() ? "an integer" : is_real() ? "a real" : "a text"; }
};

class Cursor {
  public:
    Cursor(const Item* items, int n) : items_(items), n_(n) {}

    bool done() {
        while (i_ < n_ && is_array(items_[i_].kind) && k_ >= items_[i_].n) {
            ++i_;
            k_ = 0;
        }
        return i_ >= n_;
    }
    // The next element; call only when done() is false.
    Elem next() {
        const Item& it = items_[i_];
        ++count_;
        void* p = const_cast<void*>(it.p);
        switch (it.kind) {
            case Kind::arr_f32: return {Kind::f32, static_cast<float*>(p) + k_++, 0, count_};
            case Kind::arr_i32: return {Kind::i32, static_cast<std::int32_t*>(p) + k_++, 0, count_};
            default: ++i_; return {it.kind, p, it.n, count_};
        }
    }

  private:
    static bool is_array(Kind k) { return k == Kind::arr_f32 || k == Kind::arr_i32; }
    const Item* items_;
    int n_;
    int i_ = 0;
    int k_ = 0;
    int count_ = 0;
};

// Stores text into a fixed-length target: cut to its length or padded with blanks.
inline void store_text(const Elem& e, std::string_view s) {
    char* dst = static_cast<char*>(e.p);
    const std::size_t n = static_cast<std::size_t>(e.len);
    const std::size_t k = s.size() < n ? s.size() : n;
    if (k > 0) std::memcpy(dst, s.data(), k);  // an empty view may carry no pointer at all
    std::memset(dst + k, ' ', n - k);
}

// Stores a value read as text into a numeric or text target; an unreadable value is an input
// error naming the text, the item and the record.
void store_value(Channel& c, const Elem& e, std::string_view text);

}  // namespace vardolin::fio::detail
