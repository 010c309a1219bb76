#include "sampling/vectors.hpp"

#include <cmath>

#include "records/sampling_records.hpp"
#include "sampling/vec3.hpp"

namespace vardolin {

namespace {

// X(., J) - X(., I) and the periodic box lengths along x, y, z.
struct Separation {
    float d[3];
    float box[3];
};

Separation separation(std::int32_t I, std::int32_t J) {
    Separation s;
    for (int k = 1; k <= 3; ++k) {
        s.d[k - 1] = pos.X(k, J) - pos.X(k, I);
        s.box[k - 1] = walldata.BOX(k);
    }
    return s;
}

float length(const float (&d)[3]) { return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); }

// Length of d and its unit vector d x (1 / length).
void length_and_direction(const float (&d)[3], float& len, FArray<float, 3>& U) {
    len = length(d);
    const float inv = 1.0f / len;
    for (int k = 1; k <= 3; ++k) U(k) = d[k - 1] * inv;
}

}  // namespace

void distijbond(const std::int32_t& IB, const std::int32_t& I, const std::int32_t& J, float& Q, FArray<float, 3>& U) {
    Separation s = separation(I, J);
    // The bond index is looked at only along a periodic axis.
    const FArray<std::int32_t, MAXBONDS>* shifts[3] = {&periodic.IMGX, &periodic.IMGY, &periodic.IMGZ};
    for (int k = 0; k < 3; ++k) {
        if (s.box[k] > 0.0f) s.d[k] = s.d[k] + static_cast<float>((*shifts[k])(IB)) * s.box[k];
    }
    length_and_direction(s.d, Q, U);
}

namespace {

// The separation of I and J under the minimum-image rule.
Separation minimum_image(std::int32_t I, std::int32_t J) {
    Separation s = separation(I, J);
    for (int k = 0; k < 3; ++k) {
        if (s.box[k] > 0.0f) s.d[k] = s.d[k] - s.box[k] * nint_away(s.d[k] / s.box[k]);
    }
    return s;
}

}  // namespace

void distijnonbond(const std::int32_t& I, const std::int32_t& J, float& R, FArray<float, 3>& U) {
    const Separation s = minimum_image(I, J);
    length_and_direction(s.d, R, U);
}

float pair_distance(const std::int32_t& I, const std::int32_t& J) { return length(minimum_image(I, J).d); }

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
    float c = dot(p, q);
    if (c < -1.0f) c = -1.0f;
    if (c > 1.0f) c = 1.0f;
    const float v = std::acos(c) * 180.0f / 3.1415927f;
    const float e = dot(n1, u34);
    if (e >= 0.0f) {
        PHI = 180.0f - v;
    } else {
        PHI = 180.0f + v;
    }
    PHIP = PHI - 180.0f;
}

}  // namespace vardolin
