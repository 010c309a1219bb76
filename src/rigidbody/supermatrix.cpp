// The packed 3N x 3N mobility supermatrix and its 3x3 bead-pair blocks.
#include <algorithm>
#include <cmath>

#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/simd.hpp"

#if VARDOLIN_HAVE_AVX512_FORMS
#include <immintrin.h>
#endif

namespace vardolin {

namespace {

// The block (k, j), k < j, written into the rows of bead k of the three columns of bead j.
inline void pair_block(float* const col[4], int IND, float find, int j, int k, rigid::CoordView<const float> x,
                       const float* E) {
    float* const rows[4] = {nullptr, col[1] + 3 * (k - 1), col[2] + 3 * (k - 1), col[3] + 3 * (k - 1)};
    if (IND == HI_NONE) {
        for (int r = 1; r <= 3; ++r) std::fill(rows[r], rows[r] + 3, 0.0f);
        return;
    }
    float R[4];
    float BB[4][4];  // BB[r][c], 1-based
    const float sj = E[j - 1];
    const float sk = E[k - 1];
    R[1] = x(k, 1) - x(j, 1);
    R[2] = x(k, 2) - x(j, 2);
    R[3] = x(k, 3) - x(j, 3);
    const float rr = std::sqrt(R[1] * R[1] + R[2] * R[2] + R[3] * R[3]);
    if (IND != HI_RPY || 1.01f * rr >= sj + sk) {
        // Point form: Oseen (IND 0) or Rotne-Prager-Yamakawa for unequal radii (IND 1).
        const float A = find * (sk * sk + sj * sj) / (rr * rr);
        const float c1 = (A / 3.0f + 1.0f) / (8.0f * rr);
        const float c2 = (1.0f - A) / (8.0f * rr * rr * rr);
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) BB[r][c] = 6.0f * ((r == c ? c1 : 0.0f) + c2 * R[r] * R[c]);
    } else {
        // Overlap form of two beads closer than the sum of their radii.
        const float s = sj == sk ? sj : std::cbrt((sk * sk * sk + sj * sj * sj) * 0.5f);
        const float cc = 1.0f - 9.0f * rr / (32.0f * s);
        const float K = 32.0f * s * rr;
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) BB[r][c] = (1.0f / s) * ((r == c ? cc : 0.0f) + 3.0f * R[r] * R[c] / K);
    }
    // Word (row c of bead k, column r of bead j) := BB(r, c).
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) rows[r][c - 1] = BB[r][c];
}

#if VARDOLIN_HAVE_AVX512_FORMS

// Interleaving three 16-lane vectors a, b, c into the 48 words a0 b0 c0 a1 b1 c1 ...: output
// vector o takes word 16o + q from vector (16o + q) mod 3, lane (16o + q) / 3. A two-source
// permute places the words of a and b (index 16 + l picks lane l of b), a masked permute of c
// fills the rest.
struct Interleave3 {
    int ab[3][16];
    int c[3][16];
    unsigned short c_mask[3];
};

constexpr Interleave3 make_interleave3() {
    Interleave3 t{};
    for (int o = 0; o < 3; ++o) {
        t.c_mask[o] = 0;
        for (int q = 0; q < 16; ++q) {
            const int g = 16 * o + q, src = g % 3, lane = g / 3;
            t.ab[o][q] = src == 0 ? lane : src == 1 ? 16 + lane : 0;
            t.c[o][q] = src == 2 ? lane : 0;
            if (src == 2) t.c_mask[o] = static_cast<unsigned short>(t.c_mask[o] | (1u << q));
        }
    }
    return t;
}

constexpr Interleave3 interleave3 = make_interleave3();

#define VARDOLIN_AVX512_INLINE VARDOLIN_AVX512 __attribute__((always_inline)) inline

// Writes the first `words` (1..48) words of the interleave of a, b, c at p.
VARDOLIN_AVX512_INLINE void store_interleaved(float* p, __m512 a, __m512 b, __m512 c, int words) {
    for (int o = 0; o < 3; ++o) {
        const __m512i iab = _mm512_loadu_si512(interleave3.ab[o]);
        const __m512i ic = _mm512_loadu_si512(interleave3.c[o]);
        const __m512 v = _mm512_mask_permutexvar_ps(_mm512_permutex2var_ps(a, iab, b), interleave3.c_mask[o], ic, c);
        const int n = words - 16 * o;
        if (n >= 16) {
            _mm512_storeu_ps(p + 16 * o, v);
        } else {
            if (n > 0) _mm512_mask_storeu_ps(p + 16 * o, static_cast<__mmask16>(rigid::first_lanes(n)), v);
            return;
        }
    }
}

// Column r of 16 blocks, BB[r][c] = 6 ((r == c ? c1 : 0) + (c2 R[r]) R[c]) for c = 1..3, where
// dc is c1 in the column's diagonal entry and +0 elsewhere, c2R = c2 R[r].
VARDOLIN_AVX512_INLINE void block_column(float* p, __m512 c2R, __m512 d1, __m512 d2, __m512 d3, __m512 R1, __m512 R2,
                                         __m512 R3, int words) {
    const __m512 six = _mm512_set1_ps(6.0f);
    store_interleaved(p, _mm512_mul_ps(six, _mm512_add_ps(d1, _mm512_mul_ps(c2R, R1))),
                      _mm512_mul_ps(six, _mm512_add_ps(d2, _mm512_mul_ps(c2R, R2))),
                      _mm512_mul_ps(six, _mm512_add_ps(d3, _mm512_mul_ps(c2R, R3))), words);
}

// The blocks (k, j) of the beads k = k0 .. k0+lanes-1 (lanes 1..16, all below j) in the lanes,
// each lane by the same operations as pair_block's point form. Lanes that need the overlap form
// are redone by pair_block after the stores.
VARDOLIN_AVX512_INLINE void pair_blocks16(float* const col[4], int IND, float find, int j, int k0, int lanes,
                                          rigid::CoordView<const float> x, const float* E) {
    const __mmask16 live = static_cast<__mmask16>(rigid::first_lanes(lanes));
    const int o = k0 - 1;
    const __m512 R1 = _mm512_sub_ps(_mm512_maskz_loadu_ps(live, &x(k0, 1)), _mm512_set1_ps(x(j, 1)));
    const __m512 R2 = _mm512_sub_ps(_mm512_maskz_loadu_ps(live, &x(k0, 2)), _mm512_set1_ps(x(j, 2)));
    const __m512 R3 = _mm512_sub_ps(_mm512_maskz_loadu_ps(live, &x(k0, 3)), _mm512_set1_ps(x(j, 3)));
    const __m512 sj = _mm512_set1_ps(E[j - 1]);
    const __m512 sk = _mm512_maskz_loadu_ps(live, E + o);
    const __m512 zero = _mm512_setzero_ps();
    const __m512 one = _mm512_set1_ps(1.0f);
    // (The all-lanes mask form of the square root: GCC 12 warns on the plain one's undefined
    // pass-through operand.)
    const __m512 rr = _mm512_maskz_sqrt_ps(
        0xFFFF, _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(R1, R1), _mm512_mul_ps(R2, R2)), _mm512_mul_ps(R3, R3)));
    __mmask16 overlap = 0;
    if (IND == HI_RPY)
        overlap = static_cast<__mmask16>(
            live & ~_mm512_cmp_ps_mask(_mm512_mul_ps(_mm512_set1_ps(1.01f), rr), _mm512_add_ps(sj, sk), _CMP_GE_OQ));
    const __m512 A =
        _mm512_div_ps(_mm512_mul_ps(_mm512_set1_ps(find), _mm512_add_ps(_mm512_mul_ps(sk, sk), _mm512_mul_ps(sj, sj))),
                      _mm512_mul_ps(rr, rr));
    const __m512 r8 = _mm512_mul_ps(_mm512_set1_ps(8.0f), rr);
    const __m512 c1 = _mm512_div_ps(_mm512_add_ps(_mm512_div_ps(A, _mm512_set1_ps(3.0f)), one), r8);
    const __m512 c2 = _mm512_div_ps(_mm512_sub_ps(one, A), _mm512_mul_ps(_mm512_mul_ps(r8, rr), rr));
    const int words = 3 * lanes;
    block_column(col[1] + 3 * o, _mm512_mul_ps(c2, R1), c1, zero, zero, R1, R2, R3, words);
    block_column(col[2] + 3 * o, _mm512_mul_ps(c2, R2), zero, c1, zero, R1, R2, R3, words);
    block_column(col[3] + 3 * o, _mm512_mul_ps(c2, R3), zero, zero, c1, R1, R2, R3, words);
    for (; overlap != 0; overlap = static_cast<__mmask16>(overlap & (overlap - 1)))
        pair_block(col, IND, find, j, k0 + __builtin_ctz(overlap), x, E);
}

// The blocks (k, j), k < j, 16 beads k at a time, then the remainder in masked lanes.
VARDOLIN_AVX512 void pair_blocks_wide(float* const col[4], int IND, float find, int j, rigid::CoordView<const float> x,
                                      const float* E) {
    int k0 = 1;
    for (; k0 + 16 <= j; k0 += 16) pair_blocks16(col, IND, find, j, k0, 16, x, E);
    if (k0 < j) pair_blocks16(col, IND, find, j, k0, j - k0, x, E);
}

#endif

}  // namespace

// Column block of bead j: for every bead k < j the block (k, j) in the rows of bead k, then the
// upper triangle of the diagonal block. col[r], r = 1..3, points at row 1 of the column
// 3(j-1)+r; rows 1..3j of that column are contiguous in packed and in full storage alike. The
// three columns are written as three sequential streams, each word once (with wide vectors, a
// bead pair in the overlap form twice: first the point form, then its own).
void rigid::mobility_columns(float* const col[4], int IND, int j, CoordView<const float> x, const float* E) {
    const float find = static_cast<float>(IND);
#if VARDOLIN_HAVE_AVX512_FORMS
    if (IND != HI_NONE && wide_vectors())
        pair_blocks_wide(col, IND, find, j, x, E);
    else
#endif
        for (int k = 1; k < j; ++k) pair_block(col, IND, find, j, k, x, E);

    // Diagonal block: the self-mobility 1/sigma_j, upper triangle only.
    const float sj = E[j - 1];
    const float self = 1.0f / sj;
    for (int r = 1; r <= 3; ++r) {
        float* p = col[r] + 3 * (j - 1);
        for (int c = 1; c <= r; ++c) p[c - 1] = c == r ? self : 0.0f;
    }
}

// For every bead pair (k, j), k <= j, the block lands in the rows of bead k and the columns of
// bead j.
void build_d(float* B, int /*NBDIM*/, int IND, int NDIM, int N, const float* X, const float* E) {
    const auto x = rigid::coords(X, NDIM);
    for (int j = 1; j <= N; ++j) {
        float* col[4] = {nullptr};
        for (int r = 1; r <= 3; ++r) col[r] = B + packed_offset(1, 3 * (j - 1) + r);
        rigid::mobility_columns(col, IND, j, x, E);
    }
}

void place_d(int I, int J, const Mat3& BB, float* B, int /*NBDIM*/) {
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= (J < I ? 3 : r); ++c) B[packed_offset(3 * (J - 1) + c, 3 * (I - 1) + r)] = BB(r, c);
}

void pick_d(int I, int J, Mat3& BB, const float* B, int /*NBDIM*/) {
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) {
            const int p = 3 * (I - 1) + r;
            const int q = 3 * (J - 1) + c;
            BB(r, c) = B[packed_offset(std::min(p, q), std::max(p, q))];
        }
}

}  // namespace vardolin
