/*
 * Turns the bead coordinates of record pos into pair separations under the minimum-image rule. It
 * rebuilds a molecule split across periodic faces from the image counters of record periodic. It
 * measures the dihedral angle of four points from the normals of the planes of its two outer
 * bonds.
 */
#include "sampling/vectors.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "records/sampling_records.hpp"
#include "sampling/vec3.hpp"

namespace vardolin {

using vectors_detail::minimum_image;

void distijnonbond(const std::int32_t& I, const std::int32_t& J, float& R, FArray<float, 3>& U) {
    const vectors_detail::Separation s = minimum_image(I, J);
    vectors_detail::length_and_direction(s.d, R, U);
}

float pair_distance(const std::int32_t& I, const std::int32_t& J) {
    return vectors_detail::length(minimum_image(I, J).d);
}

void whole_molecule(FArray2<float, 3, MAXBEADS>& W) {
    const int N = pos.N;
    // The copy is skipped when W is pos.X itself, because the loop below overwrites only beads
    // whose shift along a periodic axis is nonzero.
    if (&W != &pos.X) std::copy(pos.X.data(), pos.X.data() + 3 * static_cast<std::size_t>(N), W.data());
    for (int a = 1; a <= 3; ++a) {
        const float L = walldata.BOX(a);
        if (!(L > 0.0f)) continue;
        const std::int64_t n1 = periodic.IMGB(a, 1);
        for (int i = 2; i <= N; ++i) {
            const std::int64_t shift = periodic.IMGB(a, i) - n1;
            if (shift != 0) W(a, i) = pos.X(a, i) + L * static_cast<float>(shift);
        }
    }
}

namespace {

Vec3 normalised(const Vec3& a) {
    const float len = std::sqrt(dot(a, a));
    return {a.x / len, a.y / len, a.z / len};
}

Vec3 unit_between(const FArray2<float, 4, 3>& C, int a, int b) {
    return normalised({C(b, 1) - C(a, 1), C(b, 2) - C(a, 2), C(b, 3) - C(a, 3)});
}

}  // namespace

void torsangl(const FArray2<float, 4, 3>& COOR, float& PHI, float& PHIP) {
    const Vec3 u12 = unit_between(COOR, 1, 2);
    const Vec3 u23 = unit_between(COOR, 2, 3);
    const Vec3 u34 = unit_between(COOR, 3, 4);
    const Vec3 n1 = cross(u12, u23);
    const Vec3 p = normalised(n1);
    const Vec3 q = normalised(cross(u23, u34));
    // Rounding can put the dot product of two unit normals just outside [-1, 1], where acos would
    // give NaN; clamping keeps it defined.
    float c = dot(p, q);
    if (c < -1.0f) c = -1.0f;
    if (c > 1.0f) c = 1.0f;
    const float v = std::acos(c) * 180.0f / 3.1415927f;
    const float e = dot(n1, u34);
    // The sign of the first plane normal against the last bond picks the side. v lies in [0, 180],
    // so e >= 0 gives PHI in [0, 180] and e < 0 gives PHI in [180, 360].
    if (e >= 0.0f) {
        PHI = 180.0f - v;
    } else {
        PHI = 180.0f + v;
    }
    PHIP = PHI - 180.0f;
}

}  // namespace vardolin
