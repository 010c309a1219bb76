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

// Cosine table of the scattering form factor: COSTAB[k] = cos(k pi/18000), k = 0..360000
// (0 to 20 pi), filled once before its first use in a run.
struct matriz_t {
    float COSTAB[360001];
};

// A force per bead read by the stress kernel stressc1; nothing in the program writes it.
struct forsp_t {
    FArray2<float, 3, MAXBEADS> FSP;
};

// Values the further property kernels keep between calls.
struct propkernels_t {
    std::int32_t IFLAG;       // 1 once the cosine table is filled
    FArray<float, 3> RCANT1;  // displcm: the centre of the last call, cm
    FArray<float, 3> RCANT2;  // displace: the centre of the last call, cm
};

inline props_t props;
inline steav_t steav;
inline matriz_t matriz;
inline forsp_t forsp;
inline propkernels_t propkernels;

void reset_properties_records();

}  // namespace vardolin
