#include "sampling/nonbonded_energy.hpp"

#include <array>
#include <cmath>
#include <cstdint>

#include "records/sampling_records.hpp"
#include "runtime/fio.hpp"
#include "sampling/pair_grid.hpp"
#include "sampling/pair_lanes.hpp"
#include "sampling/vectors.hpp"

// The pair loop is the largest part of a Monte Carlo step (up to a million pairs). Every
// pair is handled with exactly the arithmetic of the plain loop and the terms are added in
// index order, one after the other, so the sum is the same to the last bit; what is saved is
// the work around it. The neighbour list (pair_grid.hpp) leaves out the pairs that can only
// add 0, and of the rest eight pairs at a time go through the pre-test together, a group
// with no pair inside its cutoff costs no more, and a group of one type whose formula needs
// only the basic operations evaluates that formula for all eight pairs at once.

namespace vardolin {

void nonbonded_bead_error(int u) {
    fio::write(fio::SCREEN,
               "('****ERROR: Non-bonded pair #', I7, ' between elements', I7, '-', I7, /, "
               "'    refers to a bead that does not exist (number of beads:', I5, ')')",
               u, nonbonded.INB(u), nonbonded.JNB(u), pos.N);
    stop_run();
}

namespace {

// The energy of one pair by its type's formula, at distance r.
inline float pair_formula(int u, int t, float r, float p1, float p2) {
    switch (t) {
        case 1: {
            const float r2 = r * r, r3 = r2 * r, r6 = r3 * r3, r12 = r6 * r6;
            return p1 / r12 - p2 / r6;
        }
        case 2: return p1 * std::exp(-p2 * (r * r));
        case 3: return p1 * std::exp(-p2 * r);
        case 4: return p2 <= 0.0f ? p1 / r : p1 * std::exp(-p2 * r) / r;
        case 5: {
            const float x = p2 / r, x2 = x * x, x3 = x2 * x, s = x3 * x3;
            return 4.0f * p1 * s * (s - 1.0f);
        }
        case 6: {
            const float x = p2 / r, x2 = x * x, x3 = x2 * x, s = x3 * x3;
            return s <= 0.5f ? 0.0f : p1 * (4.0f * s * (s - 1.0f) + 1.0f);
        }
        case 7: return p1;
        case 8: {
            const float x = p2 / r, x2 = x * x, x3 = x2 * x, x5 = x3 * x2, x6 = x3 * x3;
            return p1 * (5.0f * (x6 * x6) - 6.0f * (x5 * x5));
        }
        case 9: {
            const float x = p2 / r, x2 = x * x, x3 = x2 * x, x6 = x3 * x3;
            return p1 * (x6 * x6);
        }
        default: nonbonded_type_error(u);
    }
}

// Pair u, one at a time: adds its term to en unless the pre-test or the cutoff leaves it out.
inline void add_pair(int u, float& en) {
    const int t = nonbonded.ITYPENB(u);
    const int i = nonbonded.INB(u);
    const int j = nonbonded.JNB(u);
    if (i < 1 || i > pos.N || j < 1 || j > pos.N) nonbonded_bead_error(u);
    const float p1 = nonbonded.PARNB(u, 1);
    const float p2 = nonbonded.PARNB(u, 2);
    const float rc = t == 7 ? p2 : nonbonded.PARNB(u, 3);
    if (t != 6) {
        if (std::fabs(pos.X(1, j) - pos.X(1, i)) > rc || std::fabs(pos.X(2, j) - pos.X(2, i)) > rc ||
            std::fabs(pos.X(3, j) - pos.X(3, i)) > rc)
            return;
    }
    const float r = pair_distance(i, j);
    if (t != 6 && r > rc) return;
    en = en + pair_formula(u, t, r, p1, p2);
}

#if defined(VARDOLIN_PAIRS_AVX2)

using namespace pairlanes;

// The formulas of the types that need only +, -, x, / and sqrt, for eight pairs at once,
// operation by operation as pair_formula writes them.
template <int T>
__attribute__((target("avx2"))) inline __m256 formula8(__m256 r, __m256 p1, __m256 p2) {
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
            const __m256 v = _mm256_mul_ps(
                p1, _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(four, x6), _mm256_sub_ps(x6, one)), one));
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

// Adds the eight lanes of term to en, lane 1 first.
__attribute__((target("avx2"))) inline void add_in_order(__m256 term, float& en) {
    alignas(32) float v[LANES];
    _mm256_store_ps(v, term);
    for (int k = 0; k < LANES; ++k) en = en + v[k];
}

Columns columns;

// The eight pairs of a group, without periodic axes.
__attribute__((target("avx2"), always_inline)) inline void add_group(const Group& g, float& en) {
    // A bead index outside 1..N: one pair at a time, which reports it.
    if (bad_beads(g, pos.N)) {
        for (int k = 0; k < LANES; ++k) add_pair(g.u(k), en);
        return;
    }
    // The cutoff: the third parameter, the second for type 7. The parameters of the formula
    // are read only for a group with a pair that passes the pre-test.
    const __m256 is7 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(g.tt, _mm256_set1_epi32(7)));
    __m256 rc = param(g, 3);
    if (!_mm256_testz_ps(is7, is7)) rc = _mm256_blendv_ps(rc, param(g, 2), is7);
    __m256 dx, dy, dz;
    separations(g, columns, dx, dy, dz);
    // Pre-test on the stored coordinate differences; type 6 has none.
    const __m256 is6 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(g.tt, _mm256_set1_epi32(6)));
    const __m256 tested = _mm256_andnot_ps(is6, outside_box(dx, dy, dz, rc));  // left out by the pre-test
    const int left_out = _mm256_movemask_ps(tested);
    if (left_out == 0xff) return;

    const int t = _mm256_extract_epi32(g.tt, 0);
    if (one_type(g, t) && (t == 1 || t == 5 || t == 6 || t == 7 || t == 8 || t == 9)) {
        const __m256 p1 = param(g, 1);
        const __m256 p2 = param(g, 2);
        const __m256 r = _mm256_sqrt_ps(
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz)));
        __m256 e;
        switch (t) {
            case 1: e = formula8<1>(r, p1, p2); break;
            case 5: e = formula8<5>(r, p1, p2); break;
            case 6: e = formula8<6>(r, p1, p2); break;
            case 7: e = formula8<7>(r, p1, p2); break;
            case 8: e = formula8<8>(r, p1, p2); break;
            default: e = formula8<9>(r, p1, p2); break;
        }
        // Beyond the cutoff (every type but 6) or left out by the pre-test: adds 0, which
        // leaves the sum as it is.
        const __m256 beyond = _mm256_andnot_ps(is6, _mm256_cmp_ps(r, rc, _CMP_GT_OQ));
        add_in_order(_mm256_andnot_ps(_mm256_or_ps(tested, beyond), e), en);
    } else {
        for (int k = 0; k < LANES; ++k) {
            if (!(left_out & (1 << k))) add_pair(g.u(k), en);
        }
    }
}

// The pairs of the selection in groups of eight while a whole group is left; returns the
// count handled.
__attribute__((target("avx2"))) int add_groups(const PairSelection& pairs, float& en) {
    fill_columns(columns);
    Group g;
    int k = 0;
    for (; k + LANES <= pairs.count; k += LANES) {
        take(g, pairs, k);
        add_group(g, en);
    }
    return k;
}

#endif

}  // namespace

float nonbonded_energy() {
    const PairSelection pairs = select_pairs(PairUse::energy);
    float en = 0.0f;
    int k = 0;
#if defined(VARDOLIN_PAIRS_AVX2)
    // Periodic axes (which only the Brownian work modes set up) take the one-pair form.
    const std::array<float, 3> box = box_lengths();
    if (!(box[0] > 0.0f || box[1] > 0.0f || box[2] > 0.0f) && has_avx2()) k = add_groups(pairs, en);
#endif
    for (; k < pairs.count; ++k) add_pair(pairs.position(k), en);
    return en;
}

}  // namespace vardolin
