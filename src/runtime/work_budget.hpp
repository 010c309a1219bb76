// A bound on the work of one run, for the fuzzing builds only.
//
// A generated main input file may legitimately ask for a billion Monte Carlo steps or a
// thousand-bead hydrodynamic calculation per step. In a fuzzing build every block of steps and
// every property set is charged against a fixed budget, and a run that exceeds it ends as a
// declined pause does (status 0), so that the fuzzer measures the handling of the input rather
// than the length of the simulation. In every other build the charge is a no-op.
#pragma once

#include <cstdint>

namespace vardolin {

#ifdef VARDOLIN_FUZZING
void charge_work(std::int64_t units);
void reset_work_budget();
#else
inline void charge_work(std::int64_t) {}
inline void reset_work_budget() {}
#endif

}  // namespace vardolin
