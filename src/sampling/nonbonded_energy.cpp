#include "sampling/nonbonded_energy.hpp"

#include <cmath>
#include <cstdint>

#include "records/sampling_records.hpp"
#include "runtime/fio.hpp"
#include "sampling/pair_grid.hpp"
#include "sampling/pair_lanes.hpp"
#include "sampling/pair_types.hpp"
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

using namespace interactions;

// Pair u, one at a time: adds its term to en unless the pre-test or the cutoff leaves it out.
// In a periodic box (Periodic) the pre-test and the distance take the nearest image; without
// one, the stored coordinates.
template <bool Periodic>
inline void add_pair(int u, float& en) {
    const int t = nonbonded.ITYPENB(u);
    const int i = nonbonded.INB(u);
    const int j = nonbonded.JNB(u);
    if (i < 1 || i > pos.N || j < 1 || j > pos.N) nonbonded_bead_error(u);
    const float p1 = nonbonded.PARNB(u, 1);
    const float p2 = nonbonded.PARNB(u, 2);
    const float rc = t == SECOND_CUTOFF_TYPE ? p2 : nonbonded.PARNB(u, 3);
    float r;
    if constexpr (Periodic) {
        const vectors_detail::Separation s = vectors_detail::minimum_image(i, j);
        if (t != SPHERE_TYPE && (std::fabs(s.d[0]) > rc || std::fabs(s.d[1]) > rc || std::fabs(s.d[2]) > rc)) return;
        r = vectors_detail::length(s.d);
    } else {
        if (t != SPHERE_TYPE) {
            if (std::fabs(pos.X(1, j) - pos.X(1, i)) > rc || std::fabs(pos.X(2, j) - pos.X(2, i)) > rc ||
                std::fabs(pos.X(3, j) - pos.X(3, i)) > rc)
                return;
        }
        r = pair_distance(i, j);
    }
    if (t != SPHERE_TYPE && r > rc) return;
    en = en + pair_energy(t, r, p1, p2, [u] { nonbonded_type_error(u); });
}

#if defined(VARDOLIN_PAIRS_AVX2)

using namespace pairlanes;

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
        for (int k = 0; k < LANES; ++k) add_pair<false>(g.u(k), en);
        return;
    }
    // The cutoff: the third parameter, the second for the type whose cutoff that is. The
    // parameters of the formula are read only for a group with a pair that passes the pre-test.
    const __m256 is_second = _mm256_castsi256_ps(_mm256_cmpeq_epi32(g.tt, _mm256_set1_epi32(SECOND_CUTOFF_TYPE)));
    __m256 rc = param(g, 3);
    if (!_mm256_testz_ps(is_second, is_second)) rc = _mm256_blendv_ps(rc, param(g, 2), is_second);
    __m256 dx, dy, dz;
    separations(g, columns, dx, dy, dz);
    // Pre-test on the stored coordinate differences; the type without cutoff has none.
    const __m256 is_sphere = _mm256_castsi256_ps(_mm256_cmpeq_epi32(g.tt, _mm256_set1_epi32(SPHERE_TYPE)));
    const __m256 tested = _mm256_andnot_ps(is_sphere, outside_box(dx, dy, dz, rc));  // left out by the pre-test
    const int left_out = _mm256_movemask_ps(tested);
    if (left_out == 0xff) return;

    const int t = _mm256_extract_epi32(g.tt, 0);
    if (one_type(g, t) && has_lanes(t)) {
        const __m256 p1 = param(g, 1);
        const __m256 p2 = param(g, 2);
        const __m256 r = _mm256_sqrt_ps(
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy)), _mm256_mul_ps(dz, dz)));
        const __m256 e = lane_energy(t, r, p1, p2);
        // Beyond the cutoff (every type but the one without) or left out by the pre-test: adds 0, which
        // leaves the sum as it is.
        const __m256 beyond = _mm256_andnot_ps(is_sphere, _mm256_cmp_ps(r, rc, _CMP_GT_OQ));
        add_in_order(_mm256_andnot_ps(_mm256_or_ps(tested, beyond), e), en);
    } else {
        for (int k = 0; k < LANES; ++k) {
            if (!(left_out & (1 << k))) add_pair<false>(g.u(k), en);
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

float nonbonded_term(int u) {
    float term = 0.0f;
    if (periodic_box())
        add_pair<true>(u, term);
    else
        add_pair<false>(u, term);
    return term;
}

float nonbonded_energy() {
    const PairSelection pairs = select_pairs(PairUse::energy);
    float en = 0.0f;
    // Periodic axes (which only the Brownian work modes set up) take the one-pair form.
    if (periodic_box()) {
        for (int k = 0; k < pairs.count; ++k) add_pair<true>(pairs.position(k), en);
        return en;
    }
    int k = 0;
#if defined(VARDOLIN_PAIRS_AVX2)
    if (has_avx2()) k = add_groups(pairs, en);
#endif
    for (; k < pairs.count; ++k) add_pair<false>(pairs.position(k), en);
    return en;
}

}  // namespace vardolin
