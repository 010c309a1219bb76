// Averages of the property sets over the molecules of a case, with standard errors.
#pragma once

#include <cstdint>

namespace vardolin {

// Value that marks an entry of a series as missing: mederr leaves it out.
inline constexpr float NO_VALUE = -9.9f;
// Error (or mean) that cannot be formed: fewer than two values (no value for a mean).
inline constexpr float NOT_FORMED = -8.8f;

// iflag 0: clear the sums (before the first molecule; steav.NSUB set by the caller);
// 1: add the property set of the current conformation to molecule steav.isub;
// 2: finish: per-molecule means, then the mean over molecules into A(ip) and its standard
//    error into A(NPROPS + ip) of steav (steav.NTOT set by the caller).
void steaver(int iflag);

// The stored conformations of the case that had no value for property ip (the mark -9.9, or a
// value that is not a finite number), and the molecules left without a mean of it (any such
// conformation, or none stored), as counted by the last clearing, adding and finishing calls.
struct MissingValues {
    std::int32_t conformations;
    std::int32_t molecules;
};
MissingValues missing_values(int ip);

// Mean XMED, standard deviation XDES (divisor n), standard error XERR and 2.6 x XERR (XERR99)
// of series[0..N-1], leaving out entries equal to -9.9. With fewer than two values XERR is
// -8.8 and XERR99 is left as it was; with no value XMED and XDES are -8.8 as well.
void mederr(const float* series, int N, float& XMED, float& XDES, float& XERR, float& XERR99);

}  // namespace vardolin
