// The channel table and the record-level transfers that the formatted, free-format and
// unformatted engines build on. Internal to the run-time layer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <string_view>

#include "runtime/fio.hpp"

namespace vardolin::fio::detail {

struct Channel {
    int number = 0;
    std::string name;  // the file name as opened, trailing blanks removed ("" for scratch)
    bool scratch = false;
    bool console = false;  // the keyboard (5) or the screen (6) while not opened on a file
    Form form = Form::formatted;
    std::FILE* f = nullptr;
    bool input = false;  // opened "old": read only
    // An input that cannot seek (a named pipe, a terminal): f is a nameless temporary file that
    // keeps what has been read from `source`, which is read as the reads need it, so that
    // backspace and rewind work as on a regular file.
    std::FILE* source = nullptr;
    off_t kept = 0;  // bytes of `source` kept in f
    enum class Dir { none, reading, writing } dir = Dir::none;
    bool at_end = false;       // the last read met the end of the file
    long long record = 0;      // records before the current position (for messages)
    fio::Underflow underflow;  // the first real read that single precision could not hold
    char* line = nullptr;      // getline buffer
    std::size_t line_cap = 0;
};

// The longest record a read takes: far above any line of the program's files, so that a file
// without line ends (a device, a binary file) ends the run with a diagnostic instead of
// filling the memory. Unformatted records have the same limit in bytes.
inline constexpr std::size_t MAX_RECORD = std::size_t{1} << 20;
[[noreturn]] void record_too_long(const Channel& c);

// One line from the keyboard into `line` (line end excluded); false at the end of the input.
bool read_console_line(std::string& line);

// The channel for a transfer of the given form. An output channel that no routine opened is
// connected to its default file; an input channel that no routine opened reads that file.
Channel& output_channel(int ch, Form form);
Channel& input_channel(int ch, Form form);

// Text records. read_record returns false at the end of the file; the record excludes its
// line end (and a carriage return before it).
bool read_record(Channel& c, std::string_view& rec);
void write_record(Channel& c, std::string_view rec);

// Raw bytes of unformatted records. read_bytes returns the number of bytes read (less than n
// only at the end of the file).
void write_bytes(Channel& c, const void* p, std::size_t n);
std::size_t read_bytes(Channel& c, void* p, std::size_t n);

// An input/output error on the channel, naming its file.
[[noreturn]] void fail(const Channel& c, const std::string& what);
[[noreturn]] void fail(int ch, const std::string& what);

// The console streams (standard input and output unless redirected by set_console).
std::istream& keyboard_stream();
std::ostream& screen_stream();

// Flushes the screen before the keyboard is read or a diagnostic is written. A screen that
// could not be written (a full device, a closed descriptor) is an input/output error of
// channel 6, reported once.
void flush_screen();

}  // namespace vardolin::fio::detail
