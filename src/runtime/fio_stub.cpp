// Placeholder bodies until the run-time layer lands; replaced by the real implementation.
#include <iostream>

#include "runtime/fio.hpp"

namespace vardolin::fio {
void open(int, std::string_view, Status, Form) {}
void close(int) {}
void rewind(int) {}
void backspace(int) {}
// exists and is_open answer false for every name and channel, and file_name gives an empty name.
bool exists(std::string_view) { return false; }
bool is_open(int) { return false; }
std::string file_name(int) { return {}; }
void flush_all() {}
void close_all() {}
void set_console(std::istream*, std::ostream*, std::ostream*) {}
// The result is always std::cerr, since set_console here keeps none of the streams it is given.
std::ostream& error_stream() { return std::cerr; }
void write_items(int, const char*, const Item*, int) {}
void write_list_items(int, const Item*, int) {}
// The readers return false, so read_list_eof and read_unformatted_eof report the end of the file
// on every call.
bool read_list_items(int, const Item*, int, bool) { return false; }
bool read_items(int, const char*, const Item*, int, bool) { return false; }
void write_unformatted_items(int, const Item*, int) {}
bool read_unformatted_items(int, const Item*, int, bool) { return false; }
}  // namespace vardolin::fio

namespace vardolin {
// The RunStop thrown here is caught by run_guarded, which returns its status as the exit status of
// the program.
void stop_run(int status) { throw RunStop{status}; }
void pause(std::string_view) {}
void set_fp_environment() {}
void report_io_error(const fio::IoError&) {}
}  // namespace vardolin
