// Bond and pair vectors with periodic images, and the dihedral angle of four points.
// Lengths in the case's reduced units, on the bead coordinates X of record pos.
#pragma once

#include <cstdint>

#include "runtime/farray.hpp"

namespace vardolin {

// Vector from bead I to bead J of bond IB, continued through the periodic box by the bond's
// image shifts (record periodic) along every axis whose box length is above 0.
// Q: its length; U: its unit vector.
void distijbond(const std::int32_t& IB, const std::int32_t& I, const std::int32_t& J, float& Q, FArray<float, 3>& U);

// Vector from bead I to bead J under the minimum-image rule. R: its length; U: unit vector.
void distijnonbond(const std::int32_t& I, const std::int32_t& J, float& R, FArray<float, 3>& U);

// The length R of distijnonbond alone.
float pair_distance(const std::int32_t& I, const std::int32_t& J);

// Dihedral angle of the points COOR(m, 1..3), m = 1..4, in degrees: PHI in [0, 360], 180 for
// cis and 0 or 360 for trans; PHIP = PHI - 180.
void torsangl(const FArray2<float, 4, 3>& COOR, float& PHI, float& PHIP);

// Nearest integer of a single-precision value, halves away from zero.
inline float nint_away(float v) { return __builtin_roundf(v); }

}  // namespace vardolin
