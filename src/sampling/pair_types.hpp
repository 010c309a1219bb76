// The table of the non-bonded pair types: for each type its parameter count, its energy and its
// force at the pair distance r, where its cutoff lies, whether the pair loops have an
// eight-pair form of it, and the unit of each parameter for the conversion of a physical-unit
// case. The case input, the molecular file reader, the energy, the force field, the neighbour
// list and the conversion read it.
//
// The pair loops are the hot loops of both propagator families, so they do not go through
// the rows' function pointers: they call the same inline formulas through pair_energy and
// pair_force below, and the eight-pair forms through lane_energy and lane_force. A new type is
// one row, its two formulas, and a case in each of those switches (with an eight-pair form
// only if its row says so).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#include "sampling/interactions.hpp"
#include "sampling/pair_lanes.hpp"

namespace vardolin::interactions {

// Where the energy and the force of a pair end.
enum class Cutoff : std::uint8_t {
    third,   // beyond p3, and outside the box of half-width p3 around the first bead
    second,  // energy: beyond p2; force: beyond p2 if above 0, else beyond p3 if above 0, else never
    sphere,  // no cutoff; the term is 0 where the formula gives 0 (beyond 2^(1/6) |p2|)
};

namespace pair {

// Energies in units of energy, forces f = -dV/dr (a positive f pushes the beads apart). A force
// formula returns false where the pair adds no force at all.

inline float lj_energy(float r, float p1, float p2) {  // p1 / r^12 - p2 / r^6
    const float r2 = r * r, r3 = r2 * r, r6 = r3 * r3, r12 = r6 * r6;
    return p1 / r12 - p2 / r6;
}
inline bool lj_force(float r, float p1, float p2, float& f) {
    const float r2 = r * r, r6 = r2 * r2 * r2, r12 = r6 * r6;
    f = (12.0f * p1 / r12 - 6.0f * p2 / r6) / r;
    return true;
}

inline float gaussian_energy(float r, float p1, float p2) { return p1 * std::exp(-p2 * (r * r)); }
inline bool gaussian_force(float r, float p1, float p2, float& f) {
    f = 2.0f * p2 * p1 * r * std::exp(-p2 * (r * r));
    return true;
}

inline float exponential_energy(float r, float p1, float p2) { return p1 * std::exp(-p2 * r); }
inline bool exponential_force(float r, float p1, float p2, float& f) {
    f = p2 * p1 * std::exp(-p2 * r);
    return true;
}

// Screened Coulomb (Debye-Hueckel); Coulomb for p2 <= 0.
inline float debye_energy(float r, float p1, float p2) { return p2 <= 0.0f ? p1 / r : p1 * std::exp(-p2 * r) / r; }
inline bool debye_force(float r, float p1, float p2, float& f) {
    f = p2 <= 0.0f ? p1 / (r * r) : (p2 + 1.0f / r) * p1 * std::exp(-p2 * r) / r;
    return true;
}

// Lennard-Jones with epsilon and sigma.
inline float lj_eps_sigma_energy(float r, float p1, float p2) {
    const float x = p2 / r, x2 = x * x, x3 = x2 * x, s = x3 * x3;
    return 4.0f * p1 * s * (s - 1.0f);
}
inline bool lj_eps_sigma_force(float r, float p1, float p2, float& f) {
    const float y = p2 / r, y2 = y * y, x = y2 * y2 * y2;
    f = 4.0f * p1 * (6.0f / r) * x * (2.0f * x - 1.0f);
    return true;
}

// Purely repulsive Lennard-Jones (WCA), shifted to 0 where (p2/r)^6 falls to 1/2.
inline float wca_energy(float r, float p1, float p2) {
    const float x = p2 / r, x2 = x * x, x3 = x2 * x, s = x3 * x3;
    return s <= 0.5f ? 0.0f : p1 * (4.0f * s * (s - 1.0f) + 1.0f);
}
inline bool wca_force(float r, float p1, float p2, float& f) {
    const float y = p2 / r, y2 = y * y, x = y2 * y2 * y2;
    if (x < 0.5f) return false;
    f = 4.0f * p1 * (6.0f / r) * x * (2.0f * x - 1.0f);
    return true;
}

// A constant force p1 inside the cutoff; its energy is the constant p1.
inline float constant_energy(float, float p1, float) { return p1; }
inline bool constant_force(float, float p1, float, float& f) {
    f = p1;
    return true;
}

// 10-12 potential: p1 (5 x^12 - 6 x^10), x = p2 / r.
inline float ten_twelve_energy(float r, float p1, float p2) {
    const float x = p2 / r, x2 = x * x, x3 = x2 * x, x5 = x3 * x2, x6 = x3 * x3;
    return p1 * (5.0f * (x6 * x6) - 6.0f * (x5 * x5));
}
inline bool ten_twelve_force(float r, float p1, float p2, float& f) {
    const float x = (p2 / r) * (p2 / r), y = x * x;
    f = (60.0f / r) * p1 * (y - x) * y * y;
    return true;
}

// Soft repulsion p1 (p2 / r)^12.
inline float repulsive12_energy(float r, float p1, float p2) {
    const float x = p2 / r, x2 = x * x, x3 = x2 * x, x6 = x3 * x3;
    return p1 * (x6 * x6);
}
inline bool repulsive12_force(float r, float p1, float p2, float& f) {
    const float y2 = (p2 / r) * (p2 / r), y = y2 * y2;
    f = (12.0f / r) * p1 * (y * y * y);
    return true;
}

}  // namespace pair

struct PairType {
    int type;
    int nparams;
    std::uint8_t readers;
    bool extended_only;
    float (*energy)(float r, float p1, float p2);
    bool (*force)(float r, float p1, float p2, float& f);
    Cutoff cutoff;
    bool lanes;  // has an eight-pair form (needs only +, -, x, / and sqrt)
    std::array<Unit, 3> units;
};

inline constexpr std::array<PairType, 9> PAIRS = {{
    // type, nparams, readers, extended only, energy, force, cutoff, lanes, units
    {1,
     3,
     BOTH_READERS,
     false,
     pair::lj_energy,
     pair::lj_force,
     Cutoff::third,
     true,
     {Unit::energy_length12, Unit::energy_length6, Unit::length}},
    {2,
     3,
     BOTH_READERS,
     false,
     pair::gaussian_energy,
     pair::gaussian_force,
     Cutoff::third,
     false,
     {Unit::energy, Unit::inverse_area, Unit::length}},
    {3,
     3,
     BOTH_READERS,
     false,
     pair::exponential_energy,
     pair::exponential_force,
     Cutoff::third,
     false,
     {Unit::energy, Unit::inverse_length, Unit::length}},
    {4,
     3,
     BOTH_READERS,
     false,
     pair::debye_energy,
     pair::debye_force,
     Cutoff::third,
     false,
     {Unit::energy_length, Unit::inverse_length, Unit::length}},
    {5,
     3,
     BOTH_READERS,
     false,
     pair::lj_eps_sigma_energy,
     pair::lj_eps_sigma_force,
     Cutoff::third,
     true,
     {Unit::energy, Unit::length, Unit::length}},
    {6, 2, BOTH_READERS, false, pair::wca_energy, pair::wca_force, Cutoff::sphere, true, {Unit::energy, Unit::length}},
    {7,
     2,
     BOTH_READERS,
     false,
     pair::constant_energy,
     pair::constant_force,
     Cutoff::second,
     true,
     {Unit::force, Unit::length}},
    {8,
     3,
     BOTH_READERS,
     false,
     pair::ten_twelve_energy,
     pair::ten_twelve_force,
     Cutoff::third,
     true,
     {Unit::energy, Unit::length, Unit::length}},
    {9,
     3,
     BOTH_READERS,
     false,
     pair::repulsive12_energy,
     pair::repulsive12_force,
     Cutoff::third,
     true,
     {Unit::energy, Unit::length, Unit::length}},
}};

inline const PairType* pair_type(int type) { return find(PAIRS, type); }

// The one type of a cutoff kind; the pair loops test a pair's type against it. A second type
// of the kind needs those tests widened.
constexpr int only_type_with(Cutoff c) {
    int found = 0;
    for (const PairType& r : PAIRS) {
        if (r.cutoff != c) continue;
        if (found != 0) return -1;
        found = r.type;
    }
    return found;
}
inline constexpr int SPHERE_TYPE = only_type_with(Cutoff::sphere);
inline constexpr int SECOND_CUTOFF_TYPE = only_type_with(Cutoff::second);
static_assert(SPHERE_TYPE > 0 && SECOND_CUTOFF_TYPE > 0, "the pair loops expect one type of each such cutoff");

// Whether type t has an eight-pair form (a comparison with each such type, unrolled).
template <std::size_t... I>
constexpr bool has_lanes_of(int t, std::index_sequence<I...>) {
    return ((PAIRS[I].lanes && t == PAIRS[I].type) || ...);
}
inline bool has_lanes(int t) { return has_lanes_of(t, std::make_index_sequence<PAIRS.size()>{}); }

// The energy of a pair of type t at distance r; a type without a row calls unknown(), which
// does not return.
template <class Unknown>
inline float pair_energy(int t, float r, float p1, float p2, Unknown unknown) {
    switch (t) {
        case 1: return pair::lj_energy(r, p1, p2);
        case 2: return pair::gaussian_energy(r, p1, p2);
        case 3: return pair::exponential_energy(r, p1, p2);
        case 4: return pair::debye_energy(r, p1, p2);
        case 5: return pair::lj_eps_sigma_energy(r, p1, p2);
        case 6: return pair::wca_energy(r, p1, p2);
        case 7: return pair::constant_energy(r, p1, p2);
        case 8: return pair::ten_twelve_energy(r, p1, p2);
        case 9: return pair::repulsive12_energy(r, p1, p2);
        default: unknown(); return 0.0f;
    }
}

// The force of a pair of type t at distance r; false where it adds none. A type without a row
// calls unknown(), which does not return.
template <class Unknown>
inline bool pair_force(int t, float r, float p1, float p2, float& f, Unknown unknown) {
    switch (t) {
        case 1: return pair::lj_force(r, p1, p2, f);
        case 2: return pair::gaussian_force(r, p1, p2, f);
        case 3: return pair::exponential_force(r, p1, p2, f);
        case 4: return pair::debye_force(r, p1, p2, f);
        case 5: return pair::lj_eps_sigma_force(r, p1, p2, f);
        case 6: return pair::wca_force(r, p1, p2, f);
        case 7: return pair::constant_force(r, p1, p2, f);
        case 8: return pair::ten_twelve_force(r, p1, p2, f);
        case 9: return pair::repulsive12_force(r, p1, p2, f);
        default: unknown(); return false;
    }
}

#if defined(VARDOLIN_PAIRS_AVX2)

// The eight-pair forms, operation by operation as the one-pair formulas write them.

template <int T>
__attribute__((target("avx2"))) inline __m256 energy8(__m256 r, __m256 p1, __m256 p2) {
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 four = _mm256_set1_ps(4.0f);
    if constexpr (T == 1) {
        const __m256 r2 = _mm256_mul_ps(r, r), r3 = _mm256_mul_ps(r2, r);
        const __m256 r6 = _mm256_mul_ps(r3, r3), r12 = _mm256_mul_ps(r6, r6);
        return _mm256_sub_ps(_mm256_div_ps(p1, r12), _mm256_div_ps(p2, r6));
    } else if constexpr (T == 7) {
        return p1;
    } else {
        const __m256 x = _mm256_div_ps(p2, r), x2 = _mm256_mul_ps(x, x);
        const __m256 x3 = _mm256_mul_ps(x2, x), x6 = _mm256_mul_ps(x3, x3);
        if constexpr (T == 5) {
            return _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(four, p1), x6), _mm256_sub_ps(x6, one));
        } else if constexpr (T == 6) {
            const __m256 v =
                _mm256_mul_ps(p1, _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(four, x6), _mm256_sub_ps(x6, one)), one));
            return _mm256_andnot_ps(_mm256_cmp_ps(x6, _mm256_set1_ps(0.5f), _CMP_LE_OQ), v);
        } else if constexpr (T == 8) {
            const __m256 x5 = _mm256_mul_ps(x3, x2);
            const __m256 a = _mm256_mul_ps(_mm256_set1_ps(5.0f), _mm256_mul_ps(x6, x6));
            const __m256 b = _mm256_mul_ps(_mm256_set1_ps(6.0f), _mm256_mul_ps(x5, x5));
            return _mm256_mul_ps(p1, _mm256_sub_ps(a, b));
        } else {
            static_assert(T == 9);
            return _mm256_mul_ps(p1, _mm256_mul_ps(x6, x6));
        }
    }
}

// The force magnitudes; for type 6 also the lanes whose force is 0 (x < 0.5) in zero.
template <int T>
__attribute__((target("avx2"))) inline __m256 force8(__m256 r, __m256 p1, __m256 p2, __m256& zero) {
    const __m256 one = _mm256_set1_ps(1.0f);
    zero = _mm256_setzero_ps();
    if constexpr (T == 1) {
        const __m256 r2 = _mm256_mul_ps(r, r);
        const __m256 r6 = _mm256_mul_ps(_mm256_mul_ps(r2, r2), r2);
        const __m256 r12 = _mm256_mul_ps(r6, r6);
        const __m256 a = _mm256_div_ps(_mm256_mul_ps(_mm256_set1_ps(12.0f), p1), r12);
        const __m256 b = _mm256_div_ps(_mm256_mul_ps(_mm256_set1_ps(6.0f), p2), r6);
        return _mm256_div_ps(_mm256_sub_ps(a, b), r);
    } else if constexpr (T == 5 || T == 6) {
        const __m256 y = _mm256_div_ps(p2, r), y2 = _mm256_mul_ps(y, y);
        const __m256 x = _mm256_mul_ps(_mm256_mul_ps(y2, y2), y2);
        if constexpr (T == 6) zero = _mm256_cmp_ps(x, _mm256_set1_ps(0.5f), _CMP_LT_OQ);
        const __m256 a = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(4.0f), p1), _mm256_div_ps(_mm256_set1_ps(6.0f), r));
        return _mm256_mul_ps(_mm256_mul_ps(a, x), _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), x), one));
    } else if constexpr (T == 7) {
        return p1;
    } else if constexpr (T == 8) {
        const __m256 q = _mm256_div_ps(p2, r);
        const __m256 x = _mm256_mul_ps(q, q), y = _mm256_mul_ps(x, x);
        const __m256 a = _mm256_mul_ps(_mm256_div_ps(_mm256_set1_ps(60.0f), r), p1);
        return _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(a, _mm256_sub_ps(y, x)), y), y);
    } else {
        static_assert(T == 9);
        const __m256 q = _mm256_div_ps(p2, r);
        const __m256 y2 = _mm256_mul_ps(q, q), y = _mm256_mul_ps(y2, y2);
        const __m256 a = _mm256_mul_ps(_mm256_div_ps(_mm256_set1_ps(12.0f), r), p1);
        return _mm256_mul_ps(a, _mm256_mul_ps(_mm256_mul_ps(y, y), y));
    }
}

// The eight-pair energies of type t (a type with lanes).
__attribute__((target("avx2"), always_inline)) inline __m256 lane_energy(int t, __m256 r, __m256 p1, __m256 p2) {
    switch (t) {
        case 1: return energy8<1>(r, p1, p2);
        case 5: return energy8<5>(r, p1, p2);
        case 6: return energy8<6>(r, p1, p2);
        case 7: return energy8<7>(r, p1, p2);
        case 8: return energy8<8>(r, p1, p2);
        default: return energy8<9>(r, p1, p2);
    }
}

// The eight-pair forces of type t (a type with lanes).
__attribute__((target("avx2"), always_inline)) inline __m256 lane_force(int t, __m256 r, __m256 p1, __m256 p2,
                                                                        __m256& zero) {
    switch (t) {
        case 1: return force8<1>(r, p1, p2, zero);
        case 5: return force8<5>(r, p1, p2, zero);
        case 6: return force8<6>(r, p1, p2, zero);
        case 7: return force8<7>(r, p1, p2, zero);
        case 8: return force8<8>(r, p1, p2, zero);
        default: return force8<9>(r, p1, p2, zero);
    }
}

#endif

}  // namespace vardolin::interactions
