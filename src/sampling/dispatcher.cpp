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
    // The Brownian-dynamics, Langevin and molecular-dynamics propagators (browdyn,
    // berendsen, verletvel, verlet, bbkarplus) are not part of this program: every
    // combination that would select one of them, like every combination without a
    // propagator, ends with the invalid-combination line.
    not_valid(iorder, inter);
}

}  // namespace vardolin
