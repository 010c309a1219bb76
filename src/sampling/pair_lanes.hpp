// Eight non-bonded pairs at a time in AVX2 vectors: what the energy's and the force's pair
// loops share (the pairs' beads, types and parameters, and the differences of their stored
// coordinates), for eight consecutive pairs of a selection (pair_grid.hpp): of the pair list
// or of a neighbour list. Each loop checks has_avx2() at run time before it takes this form; the
// arithmetic on each pair is that of its one-pair form, operation by operation.
#pragma once

#include <array>
#include <cstdint>

#include "records/run_records.hpp"
#include "runtime/processor.hpp"
#include "sampling/pair_grid.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VARDOLIN_PAIRS_AVX2 1
#endif

namespace vardolin::pairlanes {

#if defined(VARDOLIN_PAIRS_AVX2)

constexpr int LANES = 8;

using processor::has_avx2;

// The bead coordinates axis by axis (bead i at index i - 1), so that eight beads of
// consecutive indices are one load.
struct Columns {
    alignas(32) float x[MAXBEADS];
    alignas(32) float y[MAXBEADS];
    alignas(32) float z[MAXBEADS];
};

inline void fill_columns(Columns& c) {
    for (int i = 1; i <= pos.N; ++i) {
        c.x[i - 1] = pos.X(1, i);
        c.y[i - 1] = pos.X(2, i);
        c.z[i - 1] = pos.X(3, i);
    }
}

// Eight pairs, entries k .. k + 7 of a selection: their beads and types, and where the rest
// is.
struct Group {
    const PairSelection* s;
    int k;
    __m256i ii, jj, tt;

    int u(int lane) const { return s->position(k + lane); }  // position in the pair list
};

__attribute__((target("avx2"))) inline void take(Group& g, const PairSelection& s, int k) {
    g.s = &s;
    g.k = k;
    g.ii = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.i + k));
    g.jj = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.j + k));
    g.tt = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s.type + k));
}

// Parameter m of the eight pairs.
__attribute__((target("avx2"))) inline __m256 param(const Group& g, int m) {
    return _mm256_loadu_ps((m == 1 ? g.s->p1 : m == 2 ? g.s->p2 : g.s->p3) + g.k);
}

// Whether some pair names a bead outside 1..n.
__attribute__((target("avx2"))) inline bool bad_beads(const Group& g, int n) {
    const __m256i first = _mm256_set1_epi32(1);
    const __m256i last = _mm256_set1_epi32(n);
    const __m256i bad =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpgt_epi32(first, g.ii), _mm256_cmpgt_epi32(g.ii, last)),
                        _mm256_or_si256(_mm256_cmpgt_epi32(first, g.jj), _mm256_cmpgt_epi32(g.jj, last)));
    return !_mm256_testz_si256(bad, bad);
}

// X(., J) - X(., I) of the eight pairs, from the columns. Pairs listed as (i, j), (i, j + 1),
// ... need no gather.
__attribute__((target("avx2"))) inline void separations(const Group& g, const Columns& c, __m256& dx, __m256& dy,
                                                        __m256& dz) {
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i ioff = _mm256_sub_epi32(g.ii, one);
    const __m256i joff = _mm256_sub_epi32(g.jj, one);
    const int i0 = _mm256_extract_epi32(ioff, 0);
    const int j0 = _mm256_extract_epi32(joff, 0);
    const bool run = _mm256_movemask_epi8(_mm256_and_si256(
                         _mm256_cmpeq_epi32(ioff, _mm256_set1_epi32(i0)),
                         _mm256_cmpeq_epi32(joff, _mm256_add_epi32(_mm256_set1_epi32(j0),
                                                                   _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))))) == -1;
    if (run) {
        dx = _mm256_sub_ps(_mm256_loadu_ps(c.x + j0), _mm256_set1_ps(c.x[i0]));
        dy = _mm256_sub_ps(_mm256_loadu_ps(c.y + j0), _mm256_set1_ps(c.y[i0]));
        dz = _mm256_sub_ps(_mm256_loadu_ps(c.z + j0), _mm256_set1_ps(c.z[i0]));
    } else {
        dx = _mm256_sub_ps(_mm256_i32gather_ps(c.x, joff, 4), _mm256_i32gather_ps(c.x, ioff, 4));
        dy = _mm256_sub_ps(_mm256_i32gather_ps(c.y, joff, 4), _mm256_i32gather_ps(c.y, ioff, 4));
        dz = _mm256_sub_ps(_mm256_i32gather_ps(c.z, joff, 4), _mm256_i32gather_ps(c.z, ioff, 4));
    }
}

// nint_away (vectors.hpp) lane by lane, with its operations: the magnitude truncated, one
// more where the rest is a half or above, the sign put back.
__attribute__((target("avx2"))) inline __m256 nint_lanes(__m256 v) {
    const __m256 sign = _mm256_set1_ps(-0.0f);
    const __m256 a = _mm256_andnot_ps(sign, v);
    const __m256 t = _mm256_round_ps(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256 up = _mm256_cmp_ps(_mm256_sub_ps(a, t), _mm256_set1_ps(0.5f), _CMP_GE_OQ);
    return _mm256_or_ps(_mm256_add_ps(t, _mm256_and_ps(up, _mm256_set1_ps(1.0f))), _mm256_and_ps(sign, v));
}

// The separations of separations() taken to the nearest image along every periodic axis (box
// length L above 0), as the pair vectors take it: d - L nint(d / L). Where every |d| of the
// eight is at most inside = 0.4999 L along every periodic axis (the pairs of a neighbour list in
// a box larger than the molecule), nint(d / L) is 0 with the sign of d and the value is d + 0,
// with no division. Along an axis that is not periodic, inside is infinite and d + (-0) = d.
struct Box {
    std::array<float, 3> L;
    std::array<float, 3> inside;
    std::array<float, 3> zero;  // +0 along a periodic axis, -0 along another
};
inline Box box_of(const std::array<float, 3>& L) {
    Box b{L, {}, {}};
    for (int k = 0; k < 3; ++k) {
        const bool periodic = L[k] > 0.0f;
        b.inside[k] = periodic ? L[k] * 0.4999f : __builtin_inff();
        b.zero[k] = periodic ? 0.0f : -0.0f;
    }
    return b;
}

__attribute__((target("avx2"))) inline void nearest_images(const Box& box, __m256& dx, __m256& dy, __m256& dz) {
    const __m256 no_sign = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    __m256* d[3] = {&dx, &dy, &dz};
    __m256 beyond = _mm256_setzero_ps();
    for (int k = 0; k < 3; ++k)
        beyond = _mm256_or_ps(beyond, _mm256_cmp_ps(_mm256_and_ps(*d[k], no_sign), _mm256_set1_ps(box.inside[k]),
                                                    _CMP_NLE_UQ));
    if (_mm256_testz_ps(beyond, beyond)) {
        for (int k = 0; k < 3; ++k) *d[k] = _mm256_add_ps(*d[k], _mm256_set1_ps(box.zero[k]));
        return;
    }
    for (int k = 0; k < 3; ++k) {
        if (!(box.L[k] > 0.0f)) continue;
        const __m256 L = _mm256_set1_ps(box.L[k]);
        *d[k] = _mm256_sub_ps(*d[k], _mm256_mul_ps(L, nint_lanes(_mm256_div_ps(*d[k], L))));
    }
}

// |v| > rc lane by lane, for the three axes together.
__attribute__((target("avx2"))) inline __m256 outside_box(__m256 dx, __m256 dy, __m256 dz, __m256 rc) {
    const __m256 no_sign = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    return _mm256_or_ps(_mm256_or_ps(_mm256_cmp_ps(_mm256_and_ps(dx, no_sign), rc, _CMP_GT_OQ),
                                     _mm256_cmp_ps(_mm256_and_ps(dy, no_sign), rc, _CMP_GT_OQ)),
                        _mm256_cmp_ps(_mm256_and_ps(dz, no_sign), rc, _CMP_GT_OQ));
}

// Whether the eight pairs are all of type t.
__attribute__((target("avx2"))) inline bool one_type(const Group& g, int t) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(g.tt, _mm256_set1_epi32(t))) == -1;
}

#endif

}  // namespace vardolin::pairlanes
