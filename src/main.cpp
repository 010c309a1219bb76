// vardolin: the main program. Its configuration comes from the build (CMake cache variables
// VARDOLIN_WORKMODE, VARDOLIN_EXTENDEDMODE, VARDOLIN_PROPSMODE); the default build is Monte
// Carlo in physical units with the extended options off.
#include <csignal>

#include "run/program.hpp"
#include "runtime/fio.hpp"

#ifndef VARDOLIN_WORKMODE
#define VARDOLIN_WORKMODE 3
#endif
#ifndef VARDOLIN_EXTENDEDMODE
#define VARDOLIN_EXTENDEDMODE 0
#endif
#ifndef VARDOLIN_PROPSMODE
#define VARDOLIN_PROPSMODE 3
#endif

int main() {
    // A write beyond the file-size limit (ulimit -f) then fails with "File too large" and the
    // run ends with the input/output diagnostic and status 2, as on a full disk, instead of the
    // signal killing the process without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // SIGINT and SIGTERM (Ctrl-C, a scheduler's time limit) stop the run where its files hold
    // whole records: every file is written out and closed, standard error says where the run
    // was stopped, and the exit status is 128 + the signal.
    vardolin::catch_interrupts();
    return vardolin::run_program(VARDOLIN_WORKMODE, VARDOLIN_EXTENDEDMODE, VARDOLIN_PROPSMODE);
}
