// Bond and pair vectors with periodic images, and the dihedral angle of four points.
// Lengths in the case's reduced units, on the bead coordinates X of record pos.
#pragma once

#include <cmath>
#include <cstdint>

#include "records/sampling_records.hpp"
#include "runtime/farray.hpp"

namespace vardolin {

// Nearest integer of a single-precision value, halves away from zero: the value of the maths
// library's roundf, bit for bit, without its call (a value of 2^23 or more in magnitude, an
// infinite one and one that is not a number are their own nearest integer; -0.3 gives -0).
// The periodic box takes it for every pair and every fold.
inline float nint_away(float v) {
    const float a = std::fabs(v);
    if (!(a < 8388608.0f)) return v;
    const float t = static_cast<float>(static_cast<std::int32_t>(a));  // a truncated, exactly
    return std::copysign(a - t >= 0.5f ? t + 1.0f : t, v);
}

namespace vectors_detail {

// X(., J) - X(., I) and the periodic box lengths along x, y, z.
struct Separation {
    float d[3];
    float box[3];
};

inline Separation separation(std::int32_t I, std::int32_t J) {
    Separation s;
    for (int k = 1; k <= 3; ++k) {
        s.d[k - 1] = pos.X(k, J) - pos.X(k, I);
        s.box[k - 1] = walldata.BOX(k);
    }
    return s;
}

// d - L nint(d / L): the separation d along an axis of box length L > 0 taken to its nearest
// image. Where |d| is at most 0.4999 L the quotient cannot round to a half, nint gives 0 with
// the sign of d, and the value is d + 0 (d itself, but 0 for -0), with no division.
inline float nearest_image(float d, float L) {
    if (std::fabs(d) <= L * 0.4999f) return d + 0.0f;
    return d - L * nint_away(d / L);
}

// The separation of I and J under the minimum-image rule along every periodic axis.
inline Separation minimum_image(std::int32_t I, std::int32_t J) {
    Separation s = separation(I, J);
    for (int k = 0; k < 3; ++k) {
        if (s.box[k] > 0.0f) s.d[k] = nearest_image(s.d[k], s.box[k]);
    }
    return s;
}

inline float length(const float (&d)[3]) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); }

// Length of d and its unit vector d x (1 / length).
inline void length_and_direction(const float (&d)[3], float& len, FArray<float, 3>& U) {
    len = length(d);
    const float inv = 1.0f / len;
    for (int k = 1; k <= 3; ++k) U(k) = d[k - 1] * inv;
}

}  // namespace vectors_detail

// Vector from bead I to bead J of bond IB, continued through the periodic box by the bond's
// image shifts (record periodic) along every axis whose box length is above 0.
// Q: its length; U: its unit vector. Inline: the spring loops of the energy and the forces
// call it once a bond.
inline void distijbond(const std::int32_t& IB, const std::int32_t& I, const std::int32_t& J, float& Q,
                       FArray<float, 3>& U) {
    vectors_detail::Separation s = vectors_detail::separation(I, J);
    // The bond index is looked at only along a periodic axis.
    const FArray<std::int32_t, MAXBONDS>* shifts[3] = {&periodic.IMGX, &periodic.IMGY, &periodic.IMGZ};
    for (int k = 0; k < 3; ++k) {
        if (s.box[k] > 0.0f) s.d[k] = s.d[k] + static_cast<float>((*shifts[k])(IB)) * s.box[k];
    }
    vectors_detail::length_and_direction(s.d, Q, U);
}

// Whether some axis is periodic: a box length (BOX of record walldata) above 0.
inline bool periodic_box() { return walldata.BOX(1) > 0.0f || walldata.BOX(2) > 0.0f || walldata.BOX(3) > 0.0f; }

// W(., 1..N) := the coordinates of the molecule as one piece: X of pos, with each bead put back
// along every periodic axis (box length L above 0) by its image counter less bead 1's (IMGB of
// record periodic) times L, so that a molecule that straddles a face of the box is whole and
// bead 1 stays where the walls step left it. Without a periodic axis W is X itself. W may be
// pos.X.
void whole_molecule(FArray2<float, 3, MAXBEADS>& W);

// The coordinates of the molecule as one piece, for a computation that reads them: X of pos
// itself without a periodic axis; in a periodic box `scratch`, filled anew by whole_molecule.
inline const FArray2<float, 3, MAXBEADS>& whole_coordinates(FArray2<float, 3, MAXBEADS>& scratch) {
    if (!periodic_box()) return pos.X;
    whole_molecule(scratch);
    return scratch;
}

// Vector from bead I to bead J under the minimum-image rule. R: its length; U: unit vector.
void distijnonbond(const std::int32_t& I, const std::int32_t& J, float& R, FArray<float, 3>& U);

// The length R of distijnonbond alone.
float pair_distance(const std::int32_t& I, const std::int32_t& J);

// Dihedral angle of the points COOR(m, 1..3), m = 1..4, in degrees: PHI in [0, 360], 180 for
// cis and 0 or 360 for trans; PHIP = PHI - 180.
void torsangl(const FArray2<float, 4, 3>& COOR, float& PHI, float& PHIP);

}  // namespace vardolin
