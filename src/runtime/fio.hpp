// Channels, free-format reads and writes, edit-descriptor output and unformatted records:
// the input/output facilities every routine of the program uses. No routine formats a number
// or parses a line by hand.
//
//   fio::open(17, name, fio::Status::unknown);
//   fio::write(6, "('   * Number of molecules = ', I5)", nmol);
//   fio::write({6, 8}, "('Molecule:', I3)", imol);          // same line to screen and log
//   fio::write_list(17, imol, 0, fio::arr(pos.X.data(), 3 * n));
//   fio::read_list(4, nmol);                                // one free-format record
//   if (!fio::read_list_eof(7, x, y, z)) { ... end of file ... }
//   fio::write_unformatted(9, imol, iconf, time, fio::arr(pos.X.data(), 3 * n));
//
// Channel 6 is standard output (the screen); channel 5 is the keyboard (standard input).
// A write to a channel that no routine opened goes to the file "fort.<channel>" in the working
// directory. docs/runtime.md describes the notation and the rules.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/fstring.hpp"

namespace vardolin::fio {

enum class Status { old, unknown, scratch };
enum class Form { formatted, unformatted };

inline constexpr int SCREEN = 6;
inline constexpr int KEYBOARD = 5;

// A scratch file is always a nameless temporary file, whatever name is given.
void open(int ch, std::string_view name, Status status, Form form = Form::formatted);
void close(int ch);
void rewind(int ch);
void backspace(int ch);  // step back one record
// Records read or written on the channel since it was opened or rewound, less those stepped
// back over (0 for a channel not open): a reader that looks ahead steps back by the difference.
long long record_number(int ch);
bool exists(std::string_view name);
// Whether two names are one file: the same name, two existing names of one file (a path, a
// link), or two names of a file not yet created in one folder ("out.txt", "./out.txt", a
// symbolic link to "out.txt", which writing through it would create).
bool same_file(std::string_view a, std::string_view b);
bool is_open(int ch);
// Connects the channel to its default file ("fort.<channel>"), created when absent: written
// from its start, or with `append` after the records it holds.
void open_default(int ch, bool append);
std::string file_name(int ch);  // the name the channel is connected to ("" if none)
std::string default_file_name(int ch);  // the name of the channel's default file, "fort.<channel>"
// Gives the scratch file of the channel a name: the file is created (an existing one cut to
// nothing), takes every record the scratch file holds, and the channel goes on there, at the
// same position, while the scratch file is gone. So a file whose contents are written before
// it may be created (what a case writes before its input files are read) is created whole, or
// not at all.
void name_scratch(int ch, std::string_view name);
// A real whose text is not zero but that reads as 0 or as a subnormal number, below the range
// of single precision, so that it keeps none or only some of its digits. A channel keeps the
// first one read since it was opened: the record (line) of the read, the value's position in
// the read and its text; record 0 when there was none.
struct Underflow {
    long long record = 0;
    int item = 0;
    std::string text;
};
const Underflow& first_underflow(int ch);

void flush_all();
void close_all();  // end of run: flush and close every channel (throws IoError if a file could not be written)

// Redirects the keyboard, the screen and standard error (tests); nullptr restores the default.
void set_console(std::istream* in, std::ostream* out, std::ostream* err);
std::ostream& error_stream();

// ---- items ----------------------------------------------------------------------------
// Type-erased references to the values of one write or read.
enum class Kind { i32, i64, f32, f64, text, arr_i32, arr_f32 };

struct Item {
    Kind kind;
    const void* p;  // the value (or the first element of an array)
    int n;          // text length, or element count of an array
};

// A run of n consecutive values (an implied loop over an array section).
struct ArrF {
    const float* p;
    int n;
};
struct ArrI {
    const std::int32_t* p;
    int n;
};
inline ArrF arr(const float* p, int n) { return {p, n}; }
inline ArrI arr(const std::int32_t* p, int n) { return {p, n}; }

struct MutArrF {
    float* p;
    int n;
};
struct MutArrI {
    std::int32_t* p;
    int n;
};
inline MutArrF arr(float* p, int n) { return {p, n}; }
inline MutArrI arr(std::int32_t* p, int n) { return {p, n}; }

inline Item item(const std::int32_t& v) { return {Kind::i32, &v, 1}; }
inline Item item(const std::int64_t& v) { return {Kind::i64, &v, 1}; }
inline Item item(const float& v) { return {Kind::f32, &v, 1}; }
inline Item item(const double& v) { return {Kind::f64, &v, 1}; }
inline Item item(const std::string_view& v) { return {Kind::text, v.data(), static_cast<int>(v.size())}; }
inline Item item(const std::string& v) { return {Kind::text, v.data(), static_cast<int>(v.size())}; }
inline Item item(const char* v) { return {Kind::text, v, static_cast<int>(std::char_traits<char>::length(v))}; }
template <int N>
Item item(const FString<N>& v) {
    return {Kind::text, v.c, N};
}
inline Item item(const ArrF& a) { return {Kind::arr_f32, a.p, a.n}; }
inline Item item(const ArrI& a) { return {Kind::arr_i32, a.p, a.n}; }
inline Item item(const MutArrF& a) { return {Kind::arr_f32, a.p, a.n}; }
inline Item item(const MutArrI& a) { return {Kind::arr_i32, a.p, a.n}; }

// Mutable targets of a read.
inline Item target(std::int32_t& v) { return {Kind::i32, &v, 1}; }
inline Item target(std::int64_t& v) { return {Kind::i64, &v, 1}; }
inline Item target(float& v) { return {Kind::f32, &v, 1}; }
inline Item target(double& v) { return {Kind::f64, &v, 1}; }
template <int N>
Item target(FString<N>& v) {
    return {Kind::text, v.c, N};
}
inline Item target(const MutArrF& a) { return {Kind::arr_f32, a.p, a.n}; }
inline Item target(const MutArrI& a) { return {Kind::arr_i32, a.p, a.n}; }

// ---- engines (one non-template implementation each) -------------------------------------
void write_items(int ch, const char* fmt, const Item* items, int n);
void write_list_items(int ch, const Item* items, int n);
bool read_list_items(int ch, const Item* items, int n, bool eof_is_data);
int read_list_record_items(int ch, const Item* items, int n);
void read_list_value(int ch, const Item& item);
bool read_items(int ch, const char* fmt, const Item* items, int n, bool eof_is_data);
void write_unformatted_items(int ch, const Item* items, int n);
bool read_unformatted_items(int ch, const Item* items, int n, bool eof_is_data);

// ---- front ends -------------------------------------------------------------------------
// Formatted output in edit-descriptor notation, parentheses included: "(1X, I5, 3(1PE10.3))".
template <class... Ts>
void write(int ch, const char* fmt, const Ts&... v) {
    const Item items[] = {item(v)..., Item{Kind::i32, nullptr, 0}};
    write_items(ch, fmt, items, static_cast<int>(sizeof...(Ts)));
}
template <class... Ts>
void write(std::initializer_list<int> chs, const char* fmt, const Ts&... v) {
    for (int ch : chs) write(ch, fmt, v...);
}

// One free-format record.
template <class... Ts>
void write_list(int ch, const Ts&... v) {
    const Item items[] = {item(v)..., Item{Kind::i32, nullptr, 0}};
    write_list_items(ch, items, static_cast<int>(sizeof...(Ts)));
}

// One free-format read; the end of the file is an input/output error.
template <class... Ts>
void read_list(int ch, Ts&&... v) {
    const Item items[] = {target(v)..., Item{Kind::i32, nullptr, 0}};
    read_list_items(ch, items, static_cast<int>(sizeof...(Ts)), false);
}
// The same, for callers that treat the end of the file as data: false when it was met.
template <class... Ts>
[[nodiscard]] bool read_list_eof(int ch, Ts&&... v) {
    const Item items[] = {target(v)..., Item{Kind::i32, nullptr, 0}};
    return read_list_items(ch, items, static_cast<int>(sizeof...(Ts)), true);
}

// A free-format read confined to one record (line): the items take the values that the record
// holds, and those it leaves without one keep theirs. Returns the number of leading items (the
// elements of an array one by one) that took a value before the end of the record, a slash or
// a null value: all of them when the record gives them all; -1 at the end of the file.
template <class... Ts>
[[nodiscard]] int read_list_record(int ch, Ts&&... v) {
    const Item items[] = {target(v)..., Item{Kind::i32, nullptr, 0}};
    return read_list_record_items(ch, items, static_cast<int>(sizeof...(Ts)));
}

// One free-format read of a line that holds one number: as read_list, and a comma directly
// after the number with a digit behind it ("1,0E-7", "0,15") is an input/output error naming the
// line (the decimal separator is a point), where read_list would take 1 or 0 and ignore the rest
// of the line as a comment.
template <class T>
    requires std::is_arithmetic_v<T>
void read_value(int ch, T& v) {
    read_list_value(ch, target(v));
}

// Formatted input ("(A30)").
template <class... Ts>
void read(int ch, const char* fmt, Ts&&... v) {
    const Item items[] = {target(v)..., Item{Kind::i32, nullptr, 0}};
    read_items(ch, fmt, items, static_cast<int>(sizeof...(Ts)), false);
}

// One unformatted record: 4-byte little-endian count, the data, the count again.
template <class... Ts>
void write_unformatted(int ch, const Ts&... v) {
    const Item items[] = {item(v)..., Item{Kind::i32, nullptr, 0}};
    write_unformatted_items(ch, items, static_cast<int>(sizeof...(Ts)));
}
template <class... Ts>
[[nodiscard]] bool read_unformatted_eof(int ch, Ts&&... v) {
    const Item items[] = {target(v)..., Item{Kind::i32, nullptr, 0}};
    return read_unformatted_items(ch, items, static_cast<int>(sizeof...(Ts)), true);
}

// An input/output error that no routine handles; the program turns it into the diagnostic on
// standard error (naming the error, the channel and the file) and a non-zero exit status. A
// routine that knows what the file should have held may add help (what to do), which the
// diagnostic writes on lines of its own after the error.
struct IoError : std::runtime_error {
    IoError(const std::string& what, int ch, std::string name)
        : std::runtime_error(what), channel(ch), file(std::move(name)) {}
    int channel;
    std::string file;
    std::string help;  // lines separated by '\n'; empty: none
    bool end_of_file() const { return std::string_view(what()) == "end of file"; }
};

// A text of an input file or a file name as a message shows it: every byte that is not printable
// text (a control character, a byte that is no part of a UTF-8 character) written as \xHH;
// quoted() puts the result between apostrophes.
std::string printable(std::string_view text);
std::string quoted(std::string_view text);

// Calls f(line) for every line of a text whose lines are separated by '\n' (a help text).
template <class F>
void for_each_line(std::string_view text, F&& f) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        f(text.substr(at, end - at));
        at = end + 1;
    }
}

// Runs body(); an IoError that leaves it and has no help yet takes help(e) as its help (an empty
// text leaves it without), so that a reader that knows what its file should have held can say so.
template <class Body, class Help>
void with_io_help(Body&& body, Help&& help) {
    try {
        body();
    } catch (IoError& e) {
        if (e.help.empty()) e.help = help(static_cast<const IoError&>(e));
        throw;
    }
}

// Transfers refused on one thread. While a RefuseTransfers object lives, every transfer, open,
// close or positioning on the thread that made it throws TransferRefused before it touches a
// channel: a computation that runs beside the main thread (whose output must keep its order)
// cannot write; its caller learns that it tried and redoes the work where writing is in order.
struct TransferRefused {};
class RefuseTransfers {
  public:
    RefuseTransfers();
    ~RefuseTransfers();
    RefuseTransfers(const RefuseTransfers&) = delete;
    RefuseTransfers& operator=(const RefuseTransfers&) = delete;

  private:
    bool saved_;
};
// Throws TransferRefused when transfers are refused on this thread.
void check_transfer_allowed();

}  // namespace vardolin::fio

namespace vardolin {

// The stop of the run. Thrown by stop_run(); the program closes every channel and exits with
// the status: 1 after an error message, 0 where the run ends normally (a declined pause).
struct RunStop {
    int status;
};
[[noreturn]] void stop_run(int status = 1);

// A stop asked for by SIGINT or SIGTERM (Ctrl-C, a scheduler's time limit). The main program
// installs the handlers (catch_interrupts), which only note the signal; the run stops at the
// next point where its files hold whole records: the loops of the run call check_interrupt(),
// and a wait that the signal breaks off (the keyboard, a named pipe) stops there. The program
// then writes out and closes every file, says where the run was stopped and exits with status
// 128 + the signal. `where` is the place in the run ("in case 1 (abc), molecule 2, conformation
// 7"), empty where no case has begun.
struct Interrupted {
    int signal;
    std::string where;
};
// Installs the handlers of SIGINT and SIGTERM; a signal the process was started with ignored
// (nohup, a background job) stays ignored. Without it the signals keep their default actions.
void catch_interrupts();
// The signal noted by the handlers, 0 when none.
int interrupt_signal();
namespace fio::detail {
extern std::atomic<int> interrupt_noted;
[[noreturn]] void throw_interrupted();
}  // namespace fio::detail
// Throws Interrupted when a signal was noted: one load, for the loops of the run.
inline void check_interrupt() {
    if (fio::detail::interrupt_noted.load(std::memory_order_relaxed) != 0) [[unlikely]]
        fio::detail::throw_interrupted();
}
// Writes on standard error where the run was stopped:
//   vardolin: run stopped by signal 15 (SIGTERM) in case 1 (abc), molecule 2, conformation 7
void report_interrupt(const Interrupted& i);

// The console pause: writes the text (or a default) and "PAUSE prompt> ", reads one answer
// from the keyboard. An empty line or a leading part of CONTINUE (any case) resumes, as does
// the end of standard input; any other answer ends the run with status 0.
void pause(std::string_view text = {});

// Flush subnormal results to zero (FTZ and DAZ), once at the start of the program.
void set_fp_environment();

// Writes the diagnostic of an unhandled input/output error on standard error:
//   vardolin: input/output error on channel 4 (file 'run1.dat'): file not found
// followed by each line of its help, if any, as "vardolin: <line>".
void report_io_error(const fio::IoError& e);

// Whether two input/output errors give the same diagnostic.
inline bool same_diagnostic(const fio::IoError& a, const fio::IoError& b) {
    return a.channel == b.channel && a.file == b.file && std::string_view(a.what()) == b.what();
}

// Runs body as the program: turns a stop into its status and an unhandled input/output
// error into the diagnostic on standard error and status 2; closes (flushes) every channel at
// the end, also when another exception passes through, so no output is lost. A file whose
// write failed fails again when it is closed: that diagnostic is not written a second time.
// A run stopped by SIGINT or SIGTERM ends with status 128 + the signal, after the report of where
// it was; an input/output error that the signal caused (a wait it broke off) is that stop.
template <class F>
int run_guarded(F&& body) {
    int status = 0;
    std::optional<fio::IoError> reported;
    auto stopped = [&status](const Interrupted& i) {
        report_interrupt(i);
        status = 128 + i.signal;
    };
    try {
        body();
    } catch (const Interrupted& i) {
        stopped(i);
    } catch (const RunStop& s) {
        status = s.status;
    } catch (const fio::IoError& e) {
        if (const int signal_number = interrupt_signal()) {
            stopped({signal_number, {}});
        } else {
            report_io_error(e);
            reported.emplace(e);
            status = 2;
        }
    } catch (...) {
        try {
            fio::close_all();
        } catch (...) {}
        throw;
    }
    try {
        fio::close_all();
    } catch (const fio::IoError& e) {  // output that could not be written at the end
        if (!reported || !same_diagnostic(*reported, e)) report_io_error(e);
        if (status == 0) status = 2;
    }
    return status;
}

}  // namespace vardolin
