#include "sampling/dispatcher.hpp"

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
    fio::write_list(fio::SCREEN, " *** ERROR: CASE IORDER=", iorder, " INTER=", inter,
                    " NOT AVAILABLE AS YET");
    stop_run();
}

// A valid combination whose propagator this build does not hold.
[[noreturn]] void not_built(std::int32_t iorder, std::int32_t inter) {
    fio::write(fio::SCREEN,
               "(' *** ERROR: CASE IORDER=', I3, ' INTER=', I3, "
               "' is not available in this build')",
               iorder, inter);
    stop_run();
}

// Whether a Brownian-dynamics, Langevin or molecular-dynamics propagator serves the combination.
bool has_propagator(std::int32_t inter, std::int32_t iorder) {
    switch (inter) {
        case 0: return iorder >= 1 && iorder <= 3;
        case 1: case 2: case 4: return iorder == 1 || iorder == 2;
        case 6: case 7: case 8: return iorder == 1;
        default: return false;
    }
}

}  // namespace

void moving() {
    charge_work(bddata.NPASOS * (static_cast<std::int64_t>(pos.N) + nonbonded.NNONBON));
    const std::int32_t inter = bddata.INTER;
    const std::int32_t iorder = bddata.IORDER;
    if (mode.workmode == 3) {
        if (iorder == 1) {
            montecarlo();
            return;
        }
        not_valid(iorder, inter);
    }
    if (inter == 3) not_available(iorder, inter);
    // The Brownian-dynamics, Langevin and molecular-dynamics propagators are not built yet:
    // a combination that selects one says so; any other is invalid.
    if (has_propagator(inter, iorder)) not_built(iorder, inter);
    not_valid(iorder, inter);
}

}  // namespace vardolin
