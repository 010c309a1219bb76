// What the readers of the case files share: the form of a channel's records, one record read or
// copied in that form, table entries read in two passes (indices and type, then the parameter
// count the type asks for), count tests, and exact divisions whose failure message is data.
//
// A reader describes each kind of item it holds in a table (what the item holds, where it is
// stored, its messages and layouts) and walks the table with one loop built on these helpers;
// docs/readers.md shows the pattern.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "runtime/fio.hpp"

namespace vardolin::reader {

// The form of the records on a reader's input or copy channel: nothing (the records are taken
// as they stand, or nothing is copied), free format, or unformatted.
enum class Form { none, list, unformatted };

// Reads one record of items in the given form; Form::none reads nothing. A missing unformatted
// record at the end of the file is an input error, as a missing free-format one is. A free-format
// record of one number is a line that holds one value, so a decimal comma in it is refused
// (fio::read_value).
template <class... Ts>
void read_record(Form form, int ch, Ts&&... v) {
    if (form == Form::list) {
        if constexpr (sizeof...(Ts) == 1 && (std::is_arithmetic_v<std::remove_reference_t<Ts>> && ...)) {
            fio::read_value(ch, v...);
        } else {
            fio::read_list(ch, std::forward<Ts>(v)...);
        }
    } else if (form == Form::unformatted) {
        if (!fio::read_unformatted_eof(ch, std::forward<Ts>(v)...)) {
            throw fio::IoError("end of file", ch, fio::file_name(ch));
        }
    }
}

// Copies one record of items in the given form; Form::none copies nothing.
template <class... Ts>
void copy_record(Form form, int ch, const Ts&... v) {
    if (form == Form::list) {
        fio::write_list(ch, v...);
    } else if (form == Form::unformatted) {
        fio::write_unformatted(ch, v...);
    }
}

// One table entry as a reader sees it: up to MAXIDX indices followed by the type, the parameter
// count and the parameters. A reader copies an entry out of its record, reads into it and
// stores it back.
struct Entry {
    static constexpr int MAXIDX = 5;
    static constexpr int MAXPAR = 10;
    std::int32_t v[MAXIDX + 1];  // indices, then the type
    int nidx;                    // number of indices
    std::int32_t npar;
    float par[MAXPAR];

    std::int32_t& type() { return v[nidx]; }
    std::int32_t type() const { return v[nidx]; }
};

// How an entry travels on a channel: its record form and whether the record carries the
// parameter count after the type (a trajectory copy does; a case file takes it from the type).
struct EntryForm {
    Form form;
    bool with_count;
};

// Reads entry e. Without a count in the record, the indices and type are read first, the
// parameter count is taken from the type (parcount returns -1 for a refused type, and refuse()
// then stops the run), the channel steps back one record and indices, type and parameters are
// read again; anything after them on the line is ignored. With the count in the record, the
// count is read with the head and tested. maxpar is the width of the record's parameter table:
// a count outside 0..maxpar calls badcount() (which stops the run) before anything is stored
// past it. Form::none reads nothing and tests the count already held.
template <class ParCount, class Refuse, class BadCount>
void read_entry(EntryForm in, int ch, Entry& e, int maxpar, ParCount parcount, Refuse refuse, BadCount badcount) {
    if (in.form == Form::none) {
        if (e.npar < 0 || e.npar > maxpar) badcount();
        return;
    }
    const int nint = e.nidx + 1 + (in.with_count ? 1 : 0);
    std::int32_t head[Entry::MAXIDX + 2];
    std::memcpy(head, e.v, sizeof(std::int32_t) * (e.nidx + 1));
    head[e.nidx + 1] = e.npar;
    read_record(in.form, ch, fio::arr(head, nint));
    std::memcpy(e.v, head, sizeof(std::int32_t) * (e.nidx + 1));
    if (in.with_count) {
        e.npar = head[e.nidx + 1];
        if (e.npar < 0 || e.npar > maxpar) badcount();
    } else {
        const int n = parcount(e.type());
        if (n < 0) refuse();
        e.npar = n;
    }
    fio::backspace(ch);
    read_record(in.form, ch, fio::arr(head, nint), fio::arr(e.par, e.npar));
    std::memcpy(e.v, head, sizeof(std::int32_t) * (e.nidx + 1));
}

// Copies entry e as one record: indices, type, the count when the form carries it, parameters.
inline void copy_entry(EntryForm out, int ch, const Entry& e) {
    const int nint = e.nidx + 1;
    if (out.with_count) {
        copy_record(out.form, ch, fio::arr(e.v, nint), e.npar, fio::arr(e.par, e.npar));
    } else {
        copy_record(out.form, ch, fio::arr(e.v, nint), fio::arr(e.par, e.npar));
    }
}

// A division that must come out whole (steps into blocks, blocks into stored conformations,
// ...): the message a reader writes when it does not.
struct ExactDivision {
    const char* message;  // layout of the error message, no items
    bool list_operands;   // also list the dividend and divisor on the screen
};

// The quotient n / d kept to its low 32 bits, as the counts that hold it are 32-bit. When the
// quotient times d is not n (an inexact division, or a quotient that did not fit), and check is
// true, the message goes to the screen and the log, then explain(IOUT, n, d) adds its lines
// (when given), and the run stops. d must not be 0.
std::int32_t exact_quotient(int IOUT, std::int64_t n, std::int64_t d, const ExactDivision& div, bool check = true,
                            void (*explain)(int IOUT, std::int64_t n, std::int64_t d) = nullptr);

// A step count from a time: multiple times x truncated toward zero, where x is the time over the
// step plus one half (so a whole multiple, rounded half up). False, leaving steps alone, when x
// is not a number or the count would not fit a signed 64-bit integer: the truncation itself
// would then be undefined.
inline bool whole_steps(float x, std::int64_t multiple, std::int64_t& steps) {
    // The float nearest the largest k; any float below it truncates to a k whose multiple fits.
    const auto kmax = static_cast<float>(INT64_MAX / multiple);
    if (!(x < kmax && x > -kmax)) return false;
    steps = multiple * static_cast<std::int64_t>(x);
    return true;
}

// A time t over whole multiples of `multiple` steps of length dt, plus one half, in single
// precision: truncated toward zero it is the count of such multiples in t, rounded half up.
inline float half_up_multiples(float t, float dt, std::int64_t multiple) {
    return t / static_cast<float>(multiple) / dt + 0.5f;
}

// The step count of a time t with steps of length dt, rounded half up to a whole multiple of
// `multiple` steps (whole_steps of half_up_multiples). False, leaving steps alone, when the count
// is not a number or would not fit.
inline bool steps_in_time(float t, float dt, std::int64_t multiple, std::int64_t& steps) {
    return whole_steps(half_up_multiples(t, dt, multiple), multiple, steps);
}

// ---- real values ---------------------------------------------------------------------------
// What a real of a case file may hold: any finite number; a finite number other than 0; a
// finite number above 0; or a bead radius, above 0 and with a cube (the bead's volume, and the
// mass ratio of the dynamics) that single precision holds as a normal number, so from about
// 2.3e-13 to 6.9e12 units of length.
enum class Allowed { finite, nonzero, positive, radius };

// What a value that is not allowed must be, for messages: "a finite number", ...
std::string_view allowed_text(Allowed a);

bool allowed(float v, Allowed a);

// The file a reader takes its values from: its kind ("flow", "molecular", ...), its name and
// the channel it is read on (0 or less when the reader takes the values as they stand, so that
// no line is named).
struct Source {
    std::string_view kind;
    std::string_view file;
    int ch;
};

// The first line of a refusal on channel ch: "*** ERROR in <kind> file <name>, line <n>:", the
// line left out when the values do not come from a channel.
void write_source(int ch, const Source& src);
// The same line for a value read earlier from line `line` of the file (none when 0 or less).
void write_source_line(int ch, std::string_view kind, std::string_view file, long long line);
// The same line for line `line` of the main input file.
void write_main_input_line(int ch, long long line);

// The lines after an entry that joins a bead outside 1..n: the entry ("spring", ...), its
// number, its beads, and the bead count of the model.
void explain_bead_indices(int ch, std::string_view entry, std::int32_t u, const std::int32_t* beads, int nbeads,
                          std::int32_t n);

// The help lines after a refused entry type: where the entry was read (its last line), its
// number among the count the file gave, the types the reader takes, and the commonest cause, a
// count above the number of entry lines (so that the lines after them were read as this entry).
// entry: "spring", ...; count_name: "NBOND", ...
void explain_refused_type(int ch, const Source& src, std::string_view entry, std::string_view count_name,
                          std::int32_t u, std::int32_t count, std::int32_t type, std::string_view types);

// The help after an entry line that cannot be read: the commonest cause, a count above the
// number of entry lines (so that the lines after them were read as this entry). Lines separated
// by '\n'. entry: "spring", ...; count_name: "NBOND", ...
std::string unreadable_entry_help(std::string_view entry, std::string_view count_name);

// Runs read(), which reads an entry line from channel ch: an input/output error on ch that leaves
// it takes unreadable_entry_help(entry, count_name) as its help.
template <class Read>
void read_entry_line(int ch, std::string_view entry, std::string_view count_name, Read&& read) {
    fio::with_io_help(std::forward<Read>(read), [ch, entry, count_name](const fio::IoError& err) {
        return err.channel == ch ? unreadable_entry_help(entry, count_name) : std::string();
    });
}

// Refuses a real that is not allowed: on the screen and the log a message naming the file, the
// line last read from it, the item (a name, its entry number when above 0 and its parameter
// number when above 0), the value and what is allowed; then the run stops with status 1.
void check_real(int IOUT, const Source& src, std::string_view item, std::int32_t entry, int param, float v, Allowed a);

}  // namespace vardolin::reader
