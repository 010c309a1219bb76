// Unformatted sequential records: a 4-byte little-endian byte count, the data (integers
// little-endian, reals IEEE, text as raw characters) and the same count again.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/channels.hpp"
#include "runtime/items.hpp"

namespace vardolin::fio {

namespace {

using namespace detail;

// 4 bytes for i32 and f32, 8 for i64 and f64, and the text length for anything else.
std::size_t element_size(const Elem& e) {
    switch (e.kind) {
        case Kind::i32:
        case Kind::f32: return 4;
        case Kind::i64:
        case Kind::f64: return 8;
        default: return static_cast<std::size_t>(e.len);
    }
}

// Copies n bytes of a number between host order and little-endian order.
void copy_le(unsigned char* dst, const unsigned char* src, std::size_t n, bool number) {
    // On a little-endian host everything is copied as it is; on a big-endian host numbers are
    // byte-reversed while text is copied unchanged.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(dst, src, n);
    } else {
        if (!number) return void(std::memcpy(dst, src, n));
        for (std::size_t i = 0; i < n; ++i) dst[i] = src[n - 1 - i];
    }
}

// Low byte first: 300 becomes 2C 01 00 00.
void put_count(unsigned char* dst, std::uint32_t n) {
    for (int i = 0; i < 4; ++i) dst[i] = static_cast<unsigned char>(n >> (8 * i));
}
std::uint32_t get_count(const unsigned char* src) {
    // The top byte is cast before its shift so that a value of 0x80 or more does not shift into
    // int's sign bit.
    return src[0] | src[1] << 8 | src[2] << 16 | static_cast<std::uint32_t>(src[3]) << 24;
}

}  // namespace

void write_unformatted_items(int ch, const Item* items, int n) {
    Channel& c = output_channel(ch, Form::unformatted);
    static std::vector<unsigned char> rec;
    // The first four bytes hold the leading count, filled in once the data size is known.
    rec.assign(4, 0);
    Cursor cur(items, n);
    while (!cur.done()) {
        const Elem e = cur.next();
        const std::size_t k = element_size(e);
        const std::size_t at = rec.size();
        rec.resize(at + k);
        copy_le(rec.data() + at, static_cast<const unsigned char*>(e.p), k, e.kind != Kind::text);
    }
    const std::size_t bytes = rec.size() - 4;
    // Lengths past 2^31-1 are refused.
    if (bytes > 0x7fffffffu) fail(c, "unformatted record too long");
    put_count(rec.data(), static_cast<std::uint32_t>(bytes));
    rec.resize(rec.size() + 4);
    // The trailing count follows the data: one int32 gives 04 00 00 00, the 4 value bytes, 04 00
    // 00 00, 12 bytes in all.
    put_count(rec.data() + 4 + bytes, static_cast<std::uint32_t>(bytes));
    write_bytes(c, rec.data(), rec.size());
    ++c.record;
}

bool read_unformatted_items(int ch, const Item* items, int n, bool eof_is_data) {
    Channel& c = input_channel(ch, Form::unformatted);
    unsigned char head[4];
    const std::size_t got = read_bytes(c, head, 4);
    // No bytes at all is a clean end of file; a partial header is reported below as a truncated
    // record.
    if (got == 0) {
        if (!eof_is_data) fail(c, "end of file");
        return false;
    }
    // The record number advances before the checks so that every message names the record being
    // read.
    ++c.record;
    const std::string where = " (record " + std::to_string(c.record) + ")";
    if (got < 4) fail(c, "truncated record" + where);
    const std::uint32_t bytes = get_count(head);
    // The count is checked against MAX_RECORD before it sizes the buffer.
    if (bytes > MAX_RECORD)
        fail(c, "record of " + std::to_string(bytes) + " bytes longer than the limit of " + std::to_string(MAX_RECORD) +
                    " bytes (1 MiB)" + where);
    static std::vector<unsigned char> rec;
    rec.resize(bytes + 4u);
    // The data and the trailing count are read in one call, and the trailing count must equal the
    // leading one.
    if (read_bytes(c, rec.data(), rec.size()) < rec.size()) fail(c, "truncated record" + where);
    if (get_count(rec.data() + bytes) != bytes) fail(c, "corrupt record: its two lengths differ" + where);

    std::size_t at = 0;
    Cursor cur(items, n);
    while (!cur.done()) {
        const Elem e = cur.next();
        const std::size_t k = element_size(e);
        // A record longer than its items is accepted and its extra bytes are passed over; a
        // shorter one fails here.
        if (at + k > bytes) fail(c, "record of " + std::to_string(bytes) + " bytes is shorter than its items" + where);
        copy_le(static_cast<unsigned char*>(e.p), rec.data() + at, k, e.kind != Kind::text);
        at += k;
    }
    return true;
}

}  // namespace vardolin::fio
