// Stops, the console pause, the input/output diagnostic and the floating-point set-up.
#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <string_view>

#include "runtime/channels.hpp"
#include "runtime/fio.hpp"

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64)
#include <xmmintrin.h>
#define VARDOLIN_HAVE_MXCSR 1
#endif

namespace vardolin {

// The stop is a thrown RunStop carrying the status, so callers unwind instead of the process
// ending on the spot.
void stop_run(int status) { throw RunStop{status}; }

namespace {

bool resumes(std::string_view answer) {
    while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.front()))) answer.remove_prefix(1);
    while (!answer.empty() && std::isspace(static_cast<unsigned char>(answer.back()))) answer.remove_suffix(1);
    constexpr std::string_view word = "CONTINUE";
    // The trimmed answer resumes when, uppercased, it is a prefix of CONTINUE: "c", "Cont" and ""
    // resume, "continued" and "go" do not.
    if (answer.size() > word.size()) return false;
    for (std::size_t i = 0; i < answer.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(answer[i])) != word[i]) return false;
    return true;  // the empty answer too
}

}  // namespace

void pause(std::string_view text) {
    fio::check_transfer_allowed();
    std::ostream& out = fio::detail::screen_stream();
    out << (text.empty() ? std::string_view("Program paused.") : text) << " PAUSE prompt> ";
    fio::detail::flush_screen();
    // The end of standard input resumes the run, so that a batch run never waits.
    std::string answer;
    if (!fio::detail::read_console_line(answer)) return;
    // Any other answer stops the run with status 0.
    if (!resumes(answer)) throw RunStop{0};
}

void set_fp_environment() {
#ifdef VARDOLIN_HAVE_MXCSR
    // On x86, SSE arithmetic then yields zero for subnormal results and reads subnormal inputs as
    // zero; on other processors nothing changes.
    _mm_setcsr(_mm_getcsr() | 0x8040u);  // FTZ (bit 15) and DAZ (bit 6)
#endif
}

void report_io_error(const fio::IoError& e) {
    try {
        // Pending screen output goes first so it comes before the message, and a failure there
        // must not hide the error being reported.
        fio::detail::flush_screen();
    } catch (...) {}
    std::string where;
    if (e.file.empty())
        where = "";
    else if (e.file.front() == '<')
        where = " (" + e.file.substr(1, e.file.size() - 2) + ")";
    else
        where = " (file " + fio::quoted(e.file) + ")";
    std::ostream& err = fio::error_stream();
    err << "vardolin: input/output error on channel " << e.channel << where << ": " << e.what() << '\n';
    // Each line of the help text gets its own "vardolin: " line.
    fio::for_each_line(e.help, [&err](std::string_view line) { err << "vardolin: " << line << '\n'; });
    err << std::flush;
}

}  // namespace vardolin
