/*
 * Adds up the work charged during a run and stops the run with status 0 once the total exceeds the
 * fixed budget.
 */
#include "runtime/work_budget.hpp"

#ifdef VARDOLIN_FUZZING

#include "runtime/fio.hpp"

namespace vardolin {

namespace {
constexpr std::int64_t BUDGET = 200'000;
std::int64_t spent = 0;
}  // namespace

void charge_work(std::int64_t units) {
    // A negative charge counts as the whole budget, so the run stops here if any work was spent
    // before.
    spent += units < 0 ? BUDGET : units;
    if (spent > BUDGET) stop_run(0);
}

void reset_work_budget() { spent = 0; }

}  // namespace vardolin

#endif
