/*
 * Advances the current molecule by one block. It charges the block's work, then in work mode 3
 * calls montecarlo when IORDER is 1, and otherwise picks a propagator from INTER and IORDER. Any
 * other combination writes an error line on the screen and stops the run.
 */
#include "run/dispatcher.hpp"

#include "dynamics/dynamics.hpp"
#include "records/run_records.hpp"
#include "runtime/fio.hpp"
#include "runtime/work_budget.hpp"
#include "sampling/metropolis.hpp"

namespace vardolin {

namespace {

[[noreturn]] void not_valid(std::int32_t iorder, std::int32_t inter) {
    fio::write_list(fio::SCREEN, " *** ERROR: CASE IORDER=", iorder, " NOT VALID FOR INTER=", inter);
    stop_run();
}

[[noreturn]] void not_available(std::int32_t iorder, std::int32_t inter) {
    fio::write_list(fio::SCREEN, " *** ERROR: CASE IORDER=", iorder, " INTER=", inter, " NOT AVAILABLE AS YET");
    stop_run();
}

}  // namespace

void moving() {
    // The 64-bit cast makes N plus NNONBON, and its product with NPASOS, 64-bit. The charge comes
    // before any check, so a refused combination is still charged.
    charge_work(bddata.NPASOS * (static_cast<std::int64_t>(pos.N) + nonbonded.NNONBON));
    const std::int32_t inter = bddata.INTER;
    const std::int32_t iorder = bddata.IORDER;
    if (mode.workmode == 3) {
        if (iorder == 1) {
            montecarlo();
            return;
        }
        // not_valid never returns, so work mode 3 never reaches the propagator tests below.
        not_valid(iorder, inter);
    }
    if (inter == 0 && (iorder == 1 || iorder == 2)) return browdyn();
    if (inter == 0 && iorder == 3) return berendsen();
    if ((inter == 1 || inter == 2 || inter == 4) && (iorder == 1 || iorder == 2)) return browdyn();
    // INTER 3 is refused as not available, whatever IORDER is.
    if (inter == 3) not_available(iorder, inter);
    if (inter == 6 && iorder == 1) return verletvel();
    if (inter == 7 && iorder == 1) return verlet();
    if (inter == 8 && iorder == 1) return bbkarplus();
    not_valid(iorder, inter);
}

}  // namespace vardolin
