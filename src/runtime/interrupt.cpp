// SIGINT and SIGTERM: the handlers note the signal, the run stops where its files hold whole
// records (fio.hpp, Interrupted).
#include <signal.h>

#include <ostream>
#include <string>

#include "runtime/channels.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace fio::detail {

std::atomic<int> interrupt_noted{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler stores into it");

void throw_interrupted() { throw Interrupted{interrupt_noted.load(std::memory_order_relaxed), {}}; }

}  // namespace fio::detail

namespace {

// The first signal is kept; a second one changes nothing.
extern "C" void note_interrupt(int sig) {
    int none = 0;
    fio::detail::interrupt_noted.compare_exchange_strong(none, sig);
}

const char* signal_name(int sig) {
    switch (sig) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "";
    }
}

}  // namespace

void catch_interrupts() {
    for (const int sig : {SIGINT, SIGTERM}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = note_interrupt;
        sigemptyset(&sa.sa_mask);
        // No SA_RESTART: a read that waits (the keyboard, a named pipe without its writer) is
        // broken off, so that the run stops there too.
        sa.sa_flags = 0;
        sigaction(sig, &sa, nullptr);
    }
}

int interrupt_signal() { return fio::detail::interrupt_noted.load(std::memory_order_relaxed); }

void report_interrupt(const Interrupted& i) {
    try {
        fio::detail::flush_screen();
    } catch (...) {}
    std::string text = "vardolin: run stopped by signal " + std::to_string(i.signal);
    if (const char* name = signal_name(i.signal); *name != '\0') text += std::string(" (") + name + ")";
    if (!i.where.empty()) text += " " + i.where;
    fio::error_stream() << text << std::endl;
}

}  // namespace vardolin
