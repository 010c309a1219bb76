// The force field of the Brownian and molecular-dynamics propagators: minus the gradient of the
// conformational energy that the Monte Carlo sampling uses, term by term, so that both sample
// the same model. Forces in kT per unit of length.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dynamics/dynamics.hpp"
#include "records/dynamics_records.hpp"
#include "records/sampling_records.hpp"
#include "runtime/fio.hpp"
#include "sampling/energy.hpp"
#include "sampling/interactions.hpp"
#include "sampling/nonbonded_energy.hpp"
#include "sampling/pair_grid.hpp"
#include "sampling/pair_lanes.hpp"
#include "sampling/pair_types.hpp"
#include "sampling/recentre.hpp"
#include "sampling/vec3.hpp"
#include "sampling/vectors.hpp"

namespace vardolin {

namespace {

inline Vec3 from(const FArray<float, 3>& u) { return {u(1), u(2), u(3)}; }

inline void add_force(int i, Vec3 f) {
    parfue.FUER(1, i) += f.x;
    parfue.FUER(2, i) += f.y;
    parfue.FUER(3, i) += f.z;
}

// Springs: tension T along the unit vector from the first bead to the second; a positive
// tension pulls the beads together. T = dV/dQ of the spring energy. The bonds go in chunks: first
// the lengths and unit vectors of a chunk's bonds (as distijbond gives them, four bonds at a
// time, lane by lane with distijbond's operations, so the same bits), then
// the tensions and the sums bond by bond in the order of the bond list, each run of bonds of one
// type under one dispatch.
constexpr int SPRING_CHUNK = 64;

// Lengths q and unit vectors u of the bonds first .. first + count - 1. A bond of length 0 has
// no direction: its unit vector is 0, so that its force is 0 (the Gaussian, FENE, worm-like and
// Pade laws have no tension there; the others push in no direction that the two beads define).
void bond_geometry(int first, int count, float* q, float* ux, float* uy, float* uz) {
#if defined(__SSE2__)
    {
        alignas(16) float dx[SPRING_CHUNK], dy[SPRING_CHUNK], dz[SPRING_CHUNK];
        for (int l = 0; l < count; ++l) {
            const std::int32_t i1 = intbond.IB1(first + l), i2 = intbond.IB2(first + l);
            dx[l] = pos.X(1, i2) - pos.X(1, i1);
            dy[l] = pos.X(2, i2) - pos.X(2, i1);
            dz[l] = pos.X(3, i2) - pos.X(3, i1);
        }
        // Continued through the periodic box by the bonds' image shifts.
        const std::array<float, 3> box = box_lengths();
        float* d[3] = {dx, dy, dz};
        const FArray<std::int32_t, MAXBONDS>* shifts[3] = {&periodic.IMGX, &periodic.IMGY, &periodic.IMGZ};
        for (int a = 0; a < 3; ++a) {
            if (!(box[a] > 0.0f)) continue;
            const std::int32_t* s = shifts[a]->data() + (first - 1);
            const __m128 L = _mm_set1_ps(box[a]);
            int l = 0;
            for (; l + 4 <= count; l += 4) {
                const __m128 shift = _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + l)));
                _mm_store_ps(d[a] + l, _mm_add_ps(_mm_load_ps(d[a] + l), _mm_mul_ps(shift, L)));
            }
            for (; l < count; ++l) d[a][l] = d[a][l] + static_cast<float>(s[l]) * box[a];
        }
        for (int l = count; l % 4 != 0; ++l) dx[l] = dy[l] = dz[l] = 1.0f;
        for (int l = 0; l < count; l += 4) {
            const __m128 x = _mm_load_ps(dx + l), y = _mm_load_ps(dy + l), z = _mm_load_ps(dz + l);
            const __m128 len =
                _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z)));
            // 1/0 is infinite and 0 times it not a number: the lanes of length 0 take 0.
            const __m128 inv = _mm_and_ps(_mm_div_ps(_mm_set1_ps(1.0f), len), _mm_cmpneq_ps(len, _mm_setzero_ps()));
            _mm_store_ps(q + l, len);
            _mm_store_ps(ux + l, _mm_mul_ps(x, inv));
            _mm_store_ps(uy + l, _mm_mul_ps(y, inv));
            _mm_store_ps(uz + l, _mm_mul_ps(z, inv));
        }
        return;
    }
#endif
    for (int l = 0; l < count; ++l) {
        const int ib = first + l;
        FArray<float, 3> u;
        distijbond(ib, intbond.IB1(ib), intbond.IB2(ib), q[l], u);
        const bool along = q[l] != 0.0f;
        ux[l] = along ? u(1) : 0.0f;
        uy[l] = along ? u(2) : 0.0f;
        uz[l] = along ? u(3) : 0.0f;
    }
}

// The sums of the spring forces, term by term in the order of the bond list. The bead last
// added to is held here and stored when another bead's turn comes: the beads of a chain take
// their two terms one after the other, and the second then need not wait for the first to be
// stored and read back. The values are those of adding into FUER term by term.
class SpringSums {
  public:
    void add(int i, Vec3 f) {
        if (i != bead_) {
            store();
            bead_ = i;
            sum_ = {parfue.FUER(1, i), parfue.FUER(2, i), parfue.FUER(3, i)};
        }
        sum_ = sum_ + f;
    }
    void store() const {
        if (bead_ == 0) return;
        parfue.FUER(1, bead_) = sum_.x;
        parfue.FUER(2, bead_) = sum_.y;
        parfue.FUER(3, bead_) = sum_.z;
    }

  private:
    int bead_ = 0;
    Vec3 sum_{0.0f, 0.0f, 0.0f};
};

void spring() {
    SpringSums sums;
    alignas(16) float q[SPRING_CHUNK], ux[SPRING_CHUNK], uy[SPRING_CHUNK], uz[SPRING_CHUNK];
    for (int first = 1; first <= intbond.NBOND; first += SPRING_CHUNK) {
        const int count = std::min(SPRING_CHUNK, intbond.NBOND - first + 1);
        bond_geometry(first, count, q, ux, uy, uz);
        for (int l = 0; l < count;) {
            const std::int32_t type = intbond.IBOTYPE(first + l);
            int end = l + 1;
            while (end < count && intbond.IBOTYPE(first + end) == type) ++end;
            const int ib0 = first + l;
            interactions::with_type<interactions::SPRINGS>(
                type,
                [&](auto r) {
                    for (int m = l; m < end; ++m) {
                        const int ib = first + m;
                        const float t = interactions::SPRINGS[r].tension(q[m], interactions::Params(intbond.PARBO, ib));
                        const Vec3 f = t * Vec3{ux[m], uy[m], uz[m]};
                        sums.add(intbond.IB1(ib), f);
                        sums.add(intbond.IB2(ib), Vec3{0.0f, 0.0f, 0.0f} - f);
                    }
                    return 0.0f;
                },
                [ib0] { spring_type_error(ib0); });
            l = end;
        }
    }
    sums.store();
}

// Valence angles. c is the scalar product of the two (signed) bond unit vectors, as in the
// energy; theta = acos(c). With e1, e2 the signs of the bond vectors, the exact forces are
// F1 = e1 D (c U1 - U2)/B1 and F3 = e2 D (U1 - c U2)/B2, D = dV/dtheta / sin(theta).
void bending() {
    for (int k = 1; k <= angles.NANGLES; ++k) {
        const std::int32_t ia1 = angles.IA1(k);
        const std::int32_t ia2 = angles.IA2(k);
        const std::int32_t ia3 = angles.IA3(k);
        const std::int32_t type = angles.ITYPEANG(k);
        const interactions::AngleType* row = interactions::angle_type(type);
        if (row == nullptr || row->slope == nullptr) {
            fio::write_list(fio::SCREEN, "*** ERROR IN SUBROUTINE BENDING");
            fio::write_list(fio::SCREEN, "    ANGLE", k, " TYPE", type, " NOT VALID");
            if (row != nullptr && row->note != nullptr) fio::write_list(fio::SCREEN, "    " + std::string(row->note));
            stop_run();
        }
        FArray<float, 3> u1;
        FArray<float, 3> u2;
        float b1;
        float b2;
        distijbond(std::abs(angles.IBA1(k)), ia1, ia2, b1, u1);
        distijbond(std::abs(angles.IBA2(k)), ia2, ia3, b2, u2);
        const float e1 = angles.IBA1(k) < 0 ? -1.0f : 1.0f;
        const float e2 = angles.IBA2(k) < 0 ? -1.0f : 1.0f;
        const Vec3 U1 = e1 * from(u1);
        const Vec3 U2 = e2 * from(u2);
        float c = dot(U1, U2);
        if (c > 1.0f) c = 1.0f;
        if (c < -1.0f) c = -1.0f;
        const float one_c2 = 1.0f - c * c;
        const float s = one_c2 > 1e-8f ? std::sqrt(one_c2) : 1e-4f;
        const float theta = std::acos(c);
        const interactions::Params p(angles.PARANG, k);
        const float D = interactions::with_type<interactions::ANGLES>(
                            type,
                            [&](auto r) {
                                constexpr auto slope = interactions::ANGLES[r].slope;
                                // A plain test, folded all the same: a formula's address against nullptr is no
                                // constant expression under the undefined-behaviour sanitizer.
                                if (slope != nullptr) return slope(theta, p);
                                return 0.0f;  // not reached: refused above
                            },
                            [] {}) /
                        s;
        const Vec3 F1 = (e1 * D / b1) * (c * U1 - U2);
        const Vec3 F3 = (e2 * D / b2) * (U1 - c * U2);
        add_force(ia1, F1);
        add_force(ia3, F3);
        add_force(ia2, Vec3{0.0f, 0.0f, 0.0f} - (F1 + F3));
    }
}

// The vector from bead i to bead j along bond |ib| (continued through the periodic box);
// a negative ib means the bond is stored from j to i.
Vec3 bond_vector(std::int32_t ib, std::int32_t i, std::int32_t j) {
    float q;
    FArray<float, 3> u;
    if (ib >= 0) {
        distijbond(ib, i, j, q, u);
        return q * from(u);
    }
    distijbond(-ib, j, i, q, u);
    return (-q) * from(u);
}

// The row of dihedral k; a type without force law stops the run.
const interactions::TorsionType& dihedral_row(int k) {
    const interactions::TorsionType* row = interactions::torsion_type(torsions.ITYPETOR(k));
    if (row == nullptr || row->slope == nullptr) {
        fio::write(fio::SCREEN, "('****ERROR: Torsion type=', I2, ' for dihedral angle #', I3, ' is not valid')",
                   torsions.ITYPETOR(k), k);
        stop_run();
    }
    return *row;
}

// dV/dphi of dihedral k at the angle phi (trans 0, cis pi) with c = cos phi, s = sin phi.
float dihedral_slope(int k, float c, float s) {
    const float phi = std::atan2(s, c);
    const interactions::Params a(torsions.PARTOR, k);
    return interactions::with_type<interactions::TORSIONS>(
        torsions.ITYPETOR(k), [&](auto r) { return interactions::TORSIONS[r].slope(c, s, phi, a); },
        [k] { dihedral_row(k); });
}

// Dihedral angles, on the bond vectors b1 = r2 - r1, b2 = r3 - r2, b3 = r4 - r3. With
// m = b1 x b2 and n = b2 x b3 the angle (trans 0, cis pi, as the energy measures it) has
// cos phi = -m.n/(|m||n|) and sin phi = |b2| (m.b3)/(|m||n|), and gradients
//   dphi/dr1 = |b2| m/|m|^2, dphi/dr4 = -|b2| n/|n|^2,
//   dphi/dr2 = -(1 + p) dphi/dr1 + q dphi/dr4, dphi/dr3 = p dphi/dr1 - (1 + q) dphi/dr4,
// p = (b1.b2)/|b2|^2, q = (b3.b2)/|b2|^2. Bonds in a line (m or n zero) give no direction
// for the angle: such a dihedral adds no force at that step.
void introt() {
    for (int k = 1; k <= torsions.NTORS; ++k) {
        const std::int32_t i1 = torsions.IT1(k), i2 = torsions.IT2(k);
        const std::int32_t i3 = torsions.IT3(k), i4 = torsions.IT4(k);
        const Vec3 b1 = bond_vector(torsions.IBT1(k), i1, i2);
        const Vec3 b2 = bond_vector(torsions.IBT2(k), i2, i3);
        const Vec3 b3 = bond_vector(torsions.IBT3(k), i3, i4);
        const Vec3 m = cross(b1, b2);
        const Vec3 n = cross(b2, b3);
        const float mm = dot(m, m);
        const float nn = dot(n, n);
        const float bb = dot(b2, b2);
        if (mm == 0.0f || nn == 0.0f || bb == 0.0f) {
            dihedral_row(k);  // a type without force law still stops the run
            continue;
        }
        const float lb = std::sqrt(bb);
        const float inv = 1.0f / std::sqrt(mm * nn);
        const float c = -dot(m, n) * inv;
        const float s = lb * dot(m, b3) * inv;
        const float slope = dihedral_slope(k, c, s);
        const Vec3 g1 = (lb / mm) * m;
        const Vec3 g4 = (-lb / nn) * n;
        const float p = dot(b1, b2) / bb;
        const float q = dot(b3, b2) / bb;
        const Vec3 g2 = q * g4 - (1.0f + p) * g1;
        const Vec3 g3 = p * g1 - (1.0f + q) * g4;
        add_force(i1, (-slope) * g1);
        add_force(i2, (-slope) * g2);
        add_force(i3, (-slope) * g3);
        add_force(i4, (-slope) * g4);
    }
}

// Type 6 adds nothing once (p2/Q)^6 < 0.5, that is beyond 2^(1/6) |p2| = 1.1224620 |p2|; the
// pre-test box of that type is a little wider, so that the rounding of Q and of the sixth
// power never leaves out a pair whose force is not 0.
constexpr float TYPE6_BOX = 1.1226f;

// Non-bonded pair k: f = -dV/dQ along the pair vector (a positive f pushes the beads apart),
// with the cutoff and the pre-test of the energy; type 7 is a constant force p1 inside its
// cutoff. A type-6 pair is pre-tested against the box beyond which its force is 0; a pair whose
// force is 0 adds nothing. In a periodic box (Periodic) the pre-test, the distance and the
// direction all take the nearest image; without one, the stored coordinates.
template <bool Periodic>
void pair_force(int k) {
    const std::int32_t i = nonbonded.INB(k);
    const std::int32_t j = nonbonded.JNB(k);
    if (i < 1 || i > pos.N || j < 1 || j > pos.N) nonbonded_bead_error(k);
    const std::int32_t t = nonbonded.ITYPENB(k);
    const float p1 = nonbonded.PARNB(k, 1);
    const float p2 = nonbonded.PARNB(k, 2);
    const float p3 = nonbonded.PARNB(k, 3);
    float rc;
    bool cut = true;
    float box_half;  // the half-width of the pre-test box
    if (t == interactions::SPHERE_TYPE) {
        box_half = std::fabs(p2) * TYPE6_BOX;
        cut = false;
        rc = 1e30f;
    } else if (t == interactions::SECOND_CUTOFF_TYPE) {
        rc = p2 > 0.0f ? p2 : (p3 > 0.0f ? p3 : 1e30f);
        cut = rc < 1e30f;
        box_half = rc;
    } else {
        rc = p3;
        box_half = rc;
    }
    const bool tested = cut || t == interactions::SPHERE_TYPE;
    float d[3];
    if constexpr (Periodic) {
        const vectors_detail::Separation s = vectors_detail::minimum_image(i, j);
        for (int a = 0; a < 3; ++a) d[a] = s.d[a];
    } else {
        for (int a = 0; a < 3; ++a) d[a] = pos.X(a + 1, j) - pos.X(a + 1, i);
    }
    if (tested && (std::fabs(d[0]) > box_half || std::fabs(d[1]) > box_half || std::fabs(d[2]) > box_half)) return;
    float r;
    FArray<float, 3> u;
    vectors_detail::length_and_direction(d, r, u);
    if (cut && r > rc) return;
    float f;
    if (!interactions::pair_force(t, r, p1, p2, f, [&] {
            fio::write(fio::SCREEN,
                       "('****ERROR: Non-bonded interaction type=', I2, ' for pair #', I3, "
                       "' between pair of', /, '    elements', I3, '-', I3, ' is not valid')",
                       t, k, i, j);
            stop_run();
        }))
        return;
    const Vec3 fu = f * from(u);
    add_force(i, Vec3{0.0f, 0.0f, 0.0f} - fu);
    add_force(j, fu);
}

#if defined(VARDOLIN_PAIRS_AVX2)

using namespace pairlanes;

pairlanes::Columns columns;

// The eight pairs of a group; in a periodic box (Periodic, box lengths `box`) the pre-test, the
// distance and the direction take the nearest image, as pair_force does.
template <bool Periodic>
__attribute__((target("avx2"), always_inline)) inline void group_force(const Group& g, const Box& box) {
    if (bad_beads(g, pos.N)) {  // one pair at a time, which reports it
        for (int k = 0; k < LANES; ++k) pair_force<Periodic>(g.u(k));
        return;
    }
    // The pre-test boxes: type 6 the box beyond which its force is 0, type 7 its cutoff or
    // none, every other type p3.
    const __m256 p2 = param(g, 2);
    const __m256 p3 = param(g, 3);
    const __m256 zero = _mm256_setzero_ps();
    const __m256 is_sphere =
        _mm256_castsi256_ps(_mm256_cmpeq_epi32(g.tt, _mm256_set1_epi32(interactions::SPHERE_TYPE)));
    const __m256 is_second =
        _mm256_castsi256_ps(_mm256_cmpeq_epi32(g.tt, _mm256_set1_epi32(interactions::SECOND_CUTOFF_TYPE)));
    __m256 rc = p3;
    if (!_mm256_testz_ps(is_sphere, is_sphere)) {
        const __m256 no_sign = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
        rc = _mm256_blendv_ps(rc, _mm256_mul_ps(_mm256_and_ps(p2, no_sign), _mm256_set1_ps(TYPE6_BOX)), is_sphere);
    }
    if (!_mm256_testz_ps(is_second, is_second)) {
        const __m256 big = _mm256_set1_ps(1e30f);
        __m256 rc7 = _mm256_blendv_ps(big, p3, _mm256_cmp_ps(p3, zero, _CMP_GT_OQ));
        rc7 = _mm256_blendv_ps(rc7, p2, _mm256_cmp_ps(p2, zero, _CMP_GT_OQ));
        // No cutoff at all from 1e30 on.
        rc7 = _mm256_blendv_ps(_mm256_set1_ps(INFINITY), rc7, _mm256_cmp_ps(rc7, big, _CMP_LT_OQ));
        rc = _mm256_blendv_ps(rc, rc7, is_second);
    }
    __m256 dx, dy, dz;
    separations(g, columns, dx, dy, dz);
    if constexpr (Periodic) nearest_images(box, dx, dy, dz);
    const __m256 tested = outside_box(dx, dy, dz, rc);
    const int left_out = _mm256_movemask_ps(tested);
    if (left_out == 0xff) return;

    const int t = _mm256_extract_epi32(g.tt, 0);
    if (!(one_type(g, t) && interactions::has_lanes(t))) {
        for (int k = 0; k < LANES; ++k) {
            if (!(left_out & (1 << k))) pair_force<Periodic>(g.u(k));
        }
        return;
    }
    const __m256 p1 = param(g, 1);
    const __m256 r = _mm256_sqrt_ps(
        _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz)));
    __m256 none;
    const __m256 f = interactions::lane_force(t, r, p1, p2, none);
    // Beyond the cutoff (type 6 has none, and its rc is only the pre-test box).
    const __m256 beyond = _mm256_andnot_ps(is_sphere, _mm256_cmp_ps(r, rc, _CMP_GT_OQ));
    const int skip = left_out | _mm256_movemask_ps(_mm256_or_ps(beyond, none));
    const __m256 inv = _mm256_div_ps(_mm256_set1_ps(1.0f), r);
    alignas(32) float fx[LANES], fy[LANES], fz[LANES];
    _mm256_store_ps(fx, _mm256_mul_ps(f, _mm256_mul_ps(dx, inv)));
    _mm256_store_ps(fy, _mm256_mul_ps(f, _mm256_mul_ps(dy, inv)));
    _mm256_store_ps(fz, _mm256_mul_ps(f, _mm256_mul_ps(dz, inv)));
    alignas(32) std::int32_t is[LANES], js[LANES];
    _mm256_store_si256(reinterpret_cast<__m256i*>(is), g.ii);
    _mm256_store_si256(reinterpret_cast<__m256i*>(js), g.jj);
    for (int k = 0; k < LANES; ++k) {
        if (skip & (1 << k)) continue;
        const Vec3 fu{fx[k], fy[k], fz[k]};
        add_force(is[k], Vec3{0.0f, 0.0f, 0.0f} - fu);
        add_force(js[k], fu);
    }
}

// The pairs of the selection in groups of eight while a whole group is left; returns the
// count handled.
template <bool Periodic>
__attribute__((target("avx2"))) int force_groups(const PairSelection& pairs) {
    fill_columns(columns);
    const Box box = box_of(box_lengths());
    Group g;
    int k = 0;
    for (; k + LANES <= pairs.count; k += LANES) {
        take(g, pairs, k);
        group_force<Periodic>(g, box);
    }
    return k;
}

#endif

// Non-bonded pairs, in the order of the pair list: every pair, or those of the neighbour
// list (pair_grid.hpp), eight at a time where the vector form serves.
template <bool Periodic>
void pairs_of(const PairSelection& pairs) {
    int k = 0;
#if defined(VARDOLIN_PAIRS_AVX2)
    if (has_avx2()) k = force_groups<Periodic>(pairs);
#endif
    for (; k < pairs.count; ++k) pair_force<Periodic>(pairs.position(k));
}

void nonbon() {
    const PairSelection pairs = select_pairs(PairUse::forces);
    if (periodic_box())
        pairs_of<true>(pairs);
    else
        pairs_of<false>(pairs);
}

// Special beads of type 2: a constant force along z.
void specialforces() {
    for (int k = 1; k <= intatom.NAT; ++k)
        if (intatom.IATTYPE(k) == 2) parfue.FUER(3, intatom.IAT(k)) += intatom.PARAT(k, 1);
}

}  // namespace

void forces() {
    const int n3 = 3 * pos.N;
    float* F = parfue.FUER.data();
    for (int c = 0; c < n3; ++c) F[c] = 0.0f;
    if (intbond.NBOND != 0) spring();
    if (angles.NANGLES != 0) bending();
    if (torsions.NTORS != 0) introt();
    if (nonbonded.NNONBON != 0) nonbon();
    specialforces();
}

}  // namespace vardolin
