// Global records of the properties subsystem. One instance each, zero at the start of the run.
#pragma once

#include <cstdint>

#include "records/run_records.hpp"

namespace vardolin {

inline constexpr int MAXPROPS = 200;     // places of a property set
inline constexpr int MAXSTEAV = 20400;   // places of the averaging array

// The property set of the last stored conformation; entries beyond the mode's count keep
// older values.
struct props_t {
    FArray<float, MAXPROPS> PROPS;
};

// Averaging state over the molecules ("molecules or subsamples") of a case.
// A is used as A(ip, c), ip = 1..NPROPS, c = 0..NSUB+1, element (ip, c) at A(ip + NPROPS*c):
// column j+1 holds molecule j's sums (its mean after the finishing call), column 0 the
// averages and column 1 the standard errors after the finishing call.
struct steav_t {
    std::int32_t NTOT;    // stored conformations of the whole case
    std::int32_t NSUB;    // number of molecules
    std::int32_t isub;    // current molecule
    std::int32_t NPROPS;  // properties of the property mode
    FArray<float, MAXSTEAV> A;
};

inline props_t props;
inline steav_t steav;

void reset_properties_records();

}  // namespace vardolin
