/*
 * Two refusals shared by the case-file readers: an integer item outside its limits, and a last
 * interval whose end time misses the trajectory time. Each writes its message and stops the run.
 */
#include "dynamics/case_file_support.hpp"

#include <cmath>

namespace vardolin::bdfile {

void check_range(int IOUT, std::string_view kind, std::string_view file, std::string_view item, std::int32_t value,
                 std::int32_t lo, std::int32_t hi) {
    if (value >= lo && value <= hi) return;
    fio::write({fio::SCREEN, IOUT},
               "('*** ERROR in ', A, ' file ', A, ': ', A, ' =', I11, /, "
               "'    must lie between', I8, ' and', I8)",
               kind, file, item, value, lo, hi);
    stop_run();
}

void check_last_end_time(int IOUT, std::string_view kind, std::string_view file, float tlast, const char* mismatch) {
    const float ttraj = morebddata.TTRAJ;
    // A zero trajectory time is refused first because the relative test below divides by it.
    if (ttraj == 0.0f) {
        fio::write({fio::SCREEN, IOUT},
                   "('*** ERROR in ', A, ' file ', A, ': the trajectory time is 0;', /, "
                   "'    the last time interval cannot be matched with it')",
                   kind, file);
        stop_run();
    }
    // Example: TTRAJ 100 accepts tlast 100.005 (5e-5) but refuses 100.02 (2e-4).
    if (std::fabs(tlast - ttraj) / ttraj > 1e-4f) {
        fio::write(fio::SCREEN, mismatch, tlast, ttraj);
        stop_run();
    }
}

}  // namespace vardolin::bdfile
