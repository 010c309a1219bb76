// The AVX-512 forms of the two sweeps over the ordered bead pairs, and the forms of the first
// sweep's sums that the seven-thread layout shares out. Each performs the reference form's IEEE
// operations on the same values in the same order, lane by lane (simd.hpp), so its sums are the
// reference form's bits.
#include "rigidbody/simd.hpp"

#if VARDOLIN_HAVE_AVX512_FORMS
#include <immintrin.h>

#include <algorithm>
#include <atomic>

#include "rigidbody/direct_passes.hpp"
#include "rigidbody/threads.hpp"

namespace vardolin::rigid {

// GCC 12 warns of the deliberately undefined upper lanes inside its own broadcast intrinsics.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// A row of a block, p[0..2]: the fourth word, p[3], is read too (it lies in the same column),
// except for the last block of a column, which stops at the end of the matrix (lane 3 zero).
VARDOLIN_AVX512 static inline __m128 block_row(const float* p, bool last) {
    return last ? _mm_maskz_loadu_ps(0x7, p) : _mm_loadu_ps(p);
}

// The first sweep in AVX-512 form, with the reference form's operations on the same values in
// the same order. The 3x3 accumulators FRI, COU and FRR are each one 16-lane vector, lanes
// 4(a-1)+b-1 holding entry (a, b) (lanes 3, 7, 11 and 12..15 carry unused values): row a of T = U_i Xi_ij
// takes U_i(a, c) times row c of the block in lanes 4(a-1)..4(a-1)+3, and row a of T U_j takes
// T(a, c) times row c of U_j. TIN is formed across sixteen beads j at once, lane k for bead
// j0+k (its terms do not depend on TIN), stored, and then added to TIN(a) one bead after the
// other, the add of each pair's terms beside the pair's other sums.
VARDOLIN_AVX512 static inline __m512 bcast_row(const float* p) { return _mm512_broadcast_f32x4(block_row(p, false)); }
VARDOLIN_AVX512 static inline __m512 bcast_last_row(const float* p) {
    return _mm512_broadcast_f32x4(block_row(p, true));
}

// Where word 3k+c of 48 consecutive words lies: for c = 0..2 and k = 0..15, its index among the
// first 32 words (0 when beyond) and among the last 16 (0 when before), and the lanes k whose
// word lies among the last 16.
struct Deinterleave {
    alignas(64) int lo[3][16];
    alignas(64) int hi[3][16];
    unsigned from_last[3];
};
constexpr Deinterleave make_deinterleave() {
    Deinterleave d{};
    for (int c = 0; c < 3; ++c) {
        d.from_last[c] = 0;
        for (int k = 0; k < 16; ++k) {
            const int w = 3 * k + c;
            d.lo[c][k] = w < 32 ? w : 0;
            d.hi[c][k] = w >= 32 ? w - 32 : 0;
            if (w >= 32) d.from_last[c] |= 1u << k;
        }
    }
    return d;
}
alignas(64) constexpr Deinterleave DEINTERLEAVE = make_deinterleave();

// The even (lo) or odd (hi) 64-bit pairs of x and y interleaved, per 128-bit lane.
VARDOLIN_AVX512 static inline __m512 pairs_lo(__m512 x, __m512 y) {
    return _mm512_castpd_ps(_mm512_unpacklo_pd(_mm512_castps_pd(x), _mm512_castps_pd(y)));
}
VARDOLIN_AVX512 static inline __m512 pairs_hi(__m512 x, __m512 y) {
    return _mm512_castpd_ps(_mm512_unpackhi_pd(_mm512_castps_pd(x), _mm512_castps_pd(y)));
}

// Entry c (0..2) of the blocks of sixteen beads from one block row: the words 3k+c of p[0..47],
// k = 0..15 (cnt words of them read, the rest zero).
VARDOLIN_AVX512 static inline void deinterleave3(const float* p, int cnt, __m512 out[3]) {
    __m512 L0, L1, L2;
    if (cnt == 16) {
        L0 = _mm512_loadu_ps(p);
        L1 = _mm512_loadu_ps(p + 16);
        L2 = _mm512_loadu_ps(p + 32);
    } else {
        const int words = 3 * cnt;
        L0 = _mm512_maskz_loadu_ps(static_cast<__mmask16>(rigid::first_lanes(words)), p);
        L1 = _mm512_maskz_loadu_ps(static_cast<__mmask16>(rigid::first_lanes(words - 16)), p + 16);
        L2 = _mm512_maskz_loadu_ps(static_cast<__mmask16>(rigid::first_lanes(words - 32)), p + 32);
    }
    for (int c = 0; c < 3; ++c) {
        const __m512 t = _mm512_permutex2var_ps(L0, _mm512_load_si512(DEINTERLEAVE.lo[c]), L1);
        out[c] = _mm512_mask_permutexvar_ps(t, static_cast<__mmask16>(DEINTERLEAVE.from_last[c]),
                                            _mm512_load_si512(DEINTERLEAVE.hi[c]), L2);
    }
}

// The blocks and coordinates of sixteen beads j0..j0+cnt-1 about bead i, and the TIN terms of
// axis a that they give, bead j0+k in lane k (lanes past cnt read as zeros).
struct TinChunk {
    __m512 X[3][3];  // X[r][c]: Xi(r+1, c+1)
    __m512 rj[4];    // rj[1..3]
    VARDOLIN_AVX512 __attribute__((always_inline)) inline void load(const float* const rows[4],
                                                                    const float* const xs[4], int j0, int cnt) {
        const std::size_t o = 3 * static_cast<std::size_t>(j0 - 1);
        for (int r = 0; r < 3; ++r) deinterleave3(rows[r + 1] + o, cnt, X[r]);
        for (int a = 1; a <= 3; ++a)
            rj[a] = _mm512_maskz_loadu_ps(static_cast<__mmask16>(rigid::first_lanes(cnt)), xs[a] + (j0 - 1));
    }
    VARDOLIN_AVX512 __attribute__((always_inline)) inline __m512 terms(const float ri[4], int a) const {
        const __m512 three = _mm512_set1_ps(3.0f), two = _mm512_set1_ps(2.0f), four = _mm512_set1_ps(4.0f);
        const int b1 = OTHER_AXES[a][0], b2 = OTHER_AXES[a][1];
        const __m512 D = X[a - 1][a - 1], D1 = X[b1 - 1][b1 - 1], D2 = X[b2 - 1][b2 - 1];
        const __m512 A1 = X[a - 1][b1 - 1], C1 = X[b1 - 1][a - 1];
        const __m512 A2 = X[a - 1][b2 - 1], C2 = X[b2 - 1][a - 1];
        const __m512 q1 = _mm512_add_ps(
            _mm512_mul_ps(_mm512_set1_ps(ri[b1]), _mm512_sub_ps(_mm512_mul_ps(three, A1), _mm512_mul_ps(two, C1))),
            _mm512_mul_ps(rj[b1], _mm512_sub_ps(_mm512_mul_ps(three, C1), _mm512_mul_ps(two, A1))));
        const __m512 q2 = _mm512_add_ps(
            _mm512_mul_ps(_mm512_set1_ps(ri[b2]), _mm512_sub_ps(_mm512_mul_ps(three, A2), _mm512_mul_ps(two, C2))),
            _mm512_mul_ps(rj[b2], _mm512_sub_ps(_mm512_mul_ps(three, C2), _mm512_mul_ps(two, A2))));
        const __m512 w = _mm512_add_ps(_mm512_mul_ps(four, D), _mm512_mul_ps(three, _mm512_add_ps(D1, D2)));
        return _mm512_add_ps(_mm512_mul_ps(w, _mm512_add_ps(_mm512_set1_ps(ri[a]), rj[a])), _mm512_add_ps(q1, q2));
    }
};

// TIN(a) alone, for one axis a: the same terms in the same order as the sweep's, added one bead
// after the other. Three of these, one per axis, share out the work of the sweep's TIN.
VARDOLIN_AVX512 void tin_axis_sweep(const Friction& xi, int N, const BeadVectors& beads, const float* xrel, int a,
                                    float& tin) {
    const float* xs[4] = {nullptr, xrel, xrel + N, xrel + 2 * static_cast<std::size_t>(N)};
    alignas(64) float terms[16];
    float T = 0.0f;
    for (int i = 1; i <= N; ++i) {
        const float* const rows[4] = {nullptr, xi.row(i, 1), xi.row(i, 2), xi.row(i, 3)};
        const v4* bi = beads.at(i);
        const float ri[4] = {0.0f, bi[3][0], bi[3][1], bi[3][2]};
        for (int j0 = 1; j0 <= N; j0 += 16) {
            const int cnt = std::min(16, N - j0 + 1);
            TinChunk c;
            c.load(rows, xs, j0, cnt);
            _mm512_store_ps(terms, c.terms(ri, a));
            for (int k = 0; k < cnt; ++k) T += terms[k];
        }
    }
    tin = T;
}

// Row a of COU and FRR alone: row a of T = U_i Xi_ij, the same operations lane by lane as the
// sweep's (whose row a lies in lanes 4(a-1)..4(a-1)+3), on 128-bit vectors. Three of these, one
// per row, share out the work of the sweep's COU and FRR.
VARDOLIN_AVX512 void cou_frr_row_sweep(const Friction& xi, int N, const BeadVectors& beads, int a, PairSums& s) {
    __m128 COU = _mm_setzero_ps(), FRR = _mm_setzero_ps();
    for (int i = 1; i <= N; ++i) {
        const float* const rows[4] = {nullptr, xi.row(i, 1), xi.row(i, 2), xi.row(i, 3)};
        const v4* bi = beads.at(i);
        const __m128 U1 = _mm_set1_ps(bi[a - 1][0]), U2 = _mm_set1_ps(bi[a - 1][1]), U3 = _mm_set1_ps(bi[a - 1][2]);
        for (int j = 1; j <= N; ++j) {
            const std::size_t o = 3 * static_cast<std::size_t>(j - 1);
            const __m128 R1 = block_row(rows[1] + o, j == N), R2 = block_row(rows[2] + o, j == N),
                         R3 = block_row(rows[3] + o, j == N);
            const __m128 T = _mm_add_ps(_mm_add_ps(_mm_mul_ps(U1, R1), _mm_mul_ps(U2, R2)), _mm_mul_ps(U3, R3));
            COU = _mm_add_ps(COU, T);
            const v4* bj = beads.at(j);
            const __m128 B1 = _mm_loadu_ps(reinterpret_cast<const float*>(&bj[0]));
            const __m128 B2 = _mm_loadu_ps(reinterpret_cast<const float*>(&bj[1]));
            const __m128 B3 = _mm_loadu_ps(reinterpret_cast<const float*>(&bj[2]));
            const __m128 P =
                _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_permute_ps(T, 0x00), B1), _mm_mul_ps(_mm_permute_ps(T, 0x55), B2)),
                           _mm_mul_ps(_mm_permute_ps(T, 0xAA), B3));
            FRR = _mm_sub_ps(FRR, P);
        }
    }
    alignas(16) float cou[4], frr[4];
    _mm_store_ps(cou, COU);
    _mm_store_ps(frr, FRR);
    for (int b = 1; b <= 3; ++b) {
        s.COU(a, b) = cou[b - 1];
        s.FRR(a, b) = frr[b - 1];
    }
}

// fill: fill in the lower triangle bead by bead on this thread. progress (without fill): row i
// waits until another thread has completed the columns of bead i (progress >= i); the filling
// thread runs ahead, so the wait is short.
template <bool OWN_FRI, bool OWN_TIN, bool OWN_CR>
VARDOLIN_AVX512 void sweep_wide(const Friction& xi, int N, const BeadVectors& beads, const float* xrel, float* fill,
                                PairSums& s, std::atomic<int>* progress) {
    __m512 FRI = _mm512_setzero_ps(), COU = _mm512_setzero_ps(), FRR = _mm512_setzero_ps();
    __m128 TIN = _mm_setzero_ps();  // TIN(1..3) in lanes 0..2
    const float* xs[4] = {nullptr, xrel, xrel + N, xrel + 2 * static_cast<std::size_t>(N)};
    alignas(64) float terms[4][16];
    const v4* const bead0 = beads.at(1);
    for (int i = 1; i <= N; ++i) {
        const float* const rows[4] = {nullptr, xi.row(i, 1), xi.row(i, 2), xi.row(i, 3)};
        const v4* bi = beads.at(i);
        // Uc: U_i(a, c+1) in the lanes of row a.
        __m512 U[3];
        for (int c = 0; c < 3; ++c) {
            alignas(64) float u[16] = {};
            for (int a = 0; a < 3; ++a)
                for (int l = 0; l < 4; ++l) u[4 * a + l] = bi[a][c];
            U[c] = _mm512_load_ps(u);
        }
        const float ri[4] = {0.0f, bi[3][0], bi[3][1], bi[3][2]};
        if (fill != nullptr) {
            fill_bead_columns(fill, 3 * N, 3 * (i - 1));
        } else if (progress != nullptr) {
            rigid::spin_until([&] { return progress->load(std::memory_order_acquire) >= i; });
        }
        for (int j0 = 1; j0 <= N; j0 += 16) {
            const int cnt = std::min(16, N - j0 + 1);
            if constexpr (OWN_TIN) {
                TinChunk c;
                c.load(rows, xs, j0, cnt);
                __m512 t3[3];
                for (int a = 1; a <= 3; ++a) t3[a - 1] = c.terms(ri, a);
                // Bead by bead: pair k's terms (TIN(1), TIN(2), TIN(3), 0) in the 128-bit
                // lane k / 4 of the vector k % 4, so that TIN takes one 4-lane add per pair.
                const __m512 zero = _mm512_setzero_ps();
                const __m512 u0 = _mm512_unpacklo_ps(t3[0], t3[1]), u1 = _mm512_unpackhi_ps(t3[0], t3[1]);
                const __m512 v0 = _mm512_unpacklo_ps(t3[2], zero), v1 = _mm512_unpackhi_ps(t3[2], zero);
                _mm512_store_ps(terms[0], pairs_lo(u0, v0));
                _mm512_store_ps(terms[1], pairs_hi(u0, v0));
                _mm512_store_ps(terms[2], pairs_lo(u1, v1));
                _mm512_store_ps(terms[3], pairs_hi(u1, v1));
            }
            for (int j = j0; j < j0 + cnt; ++j) {
                const std::size_t o = 3 * static_cast<std::size_t>(j - 1);
                __m512 R1, R2, R3;
                if constexpr (OWN_TIN) {
                    const int k = j - j0;
                    TIN = _mm_add_ps(TIN, _mm_load_ps(&terms[k & 3][4 * (k >> 2)]));
                }
                if (j < N) {
                    R1 = bcast_row(rows[1] + o);
                    R2 = bcast_row(rows[2] + o);
                    R3 = bcast_row(rows[3] + o);
                } else {
                    R1 = bcast_last_row(rows[1] + o);
                    R2 = bcast_last_row(rows[2] + o);
                    R3 = bcast_last_row(rows[3] + o);
                }
                if constexpr (OWN_FRI)
                    FRI = _mm512_add_ps(FRI, _mm512_mask_blend_ps(0x0F00, _mm512_mask_blend_ps(0x00F0, R1, R2), R3));
                if constexpr (OWN_CR) {
                    const v4* bj = bead0 + 6 * static_cast<std::size_t>(j - 1);
                    const __m512 T = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(U[0], R1), _mm512_mul_ps(U[1], R2)),
                                                   _mm512_mul_ps(U[2], R3));
                    COU = _mm512_add_ps(COU, T);
                    const __m512 B1 = bcast_row(reinterpret_cast<const float*>(&bj[0]));
                    const __m512 B2 = bcast_row(reinterpret_cast<const float*>(&bj[1]));
                    const __m512 B3 = bcast_row(reinterpret_cast<const float*>(&bj[2]));
                    const __m512 P = _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(_mm512_permute_ps(T, 0x00), B1),
                                                                 _mm512_mul_ps(_mm512_permute_ps(T, 0x55), B2)),
                                                   _mm512_mul_ps(_mm512_permute_ps(T, 0xAA), B3));
                    FRR = _mm512_sub_ps(FRR, P);
                }
            }
        }
    }
    alignas(64) float fri[16], cou[16], frr[16];
    _mm512_store_ps(fri, FRI);
    _mm512_store_ps(cou, COU);
    _mm512_store_ps(frr, FRR);
    for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) {
            const int l = 4 * (a - 1) + b - 1;
            if constexpr (OWN_FRI) {
                s.FRI(a, b) = fri[l];
                s.SUM1(a, b) = fri[l];
            }
            if constexpr (OWN_CR) {
                s.COU(a, b) = cou[l];
                s.FRR(a, b) = frr[l];
            }
        }
    if constexpr (OWN_TIN) {
        alignas(16) float tin[4];
        _mm_store_ps(tin, TIN);
        s.TIN[1] = tin[0];
        s.TIN[2] = tin[1];
        s.TIN[3] = tin[2];
    }
}

template void sweep_wide<true, true, true>(const Friction&, int, const BeadVectors&, const float*, float*, PairSums&,
                                           std::atomic<int>*);
template void sweep_wide<true, true, false>(const Friction&, int, const BeadVectors&, const float*, float*, PairSums&,
                                            std::atomic<int>*);
template void sweep_wide<true, false, false>(const Friction&, int, const BeadVectors&, const float*, float*, PairSums&,
                                             std::atomic<int>*);
template void sweep_wide<false, false, true>(const Friction&, int, const BeadVectors&, const float*, float*, PairSums&,
                                             std::atomic<int>*);

// The AVX-512 second sweep. The terms do not depend on the sums: they are formed
// ahead, eight pairs (k, l0..l0+7) at a time, one pair per lane of 256-bit vectors, into a small
// buffer, and the sums then take them from there in their order while the terms of the next
// eight pairs are formed. The sums run two by two in the lanes of two short vectors, (S1, S4)
// and (S2, S3): per pair and axis a, (S1, S4) += (S1 term, S4 term), then (S2, S3) += the terms
// of b = b1, then those of b = b2; each lane is its own sum and takes its terms in its own
// order, and the adds per pair are halved, so that the adder has room for the terms beside the
// chains. (512-bit vectors would close one of the two adders to the chains: 256 bits.)

// Pairs per block, and the buffer of one block: for a = 1..3, three slots of 16 words, the
// (S1, S4) terms, then the (S2, S3) terms of b = b1, then of b = b2; pair j at words 2j, 2j+1.
constexpr int PASS_LANES = 8;
constexpr int PASS_BUFFER = 9 * 2 * PASS_LANES;

// Lane selectors of the split of 24 words f (three vectors of 8, one block row) into its three
// columns, lane j of column c taking f[3j + c]: the first step picks the words in the first two
// vectors, the second keeps those and takes the rest from the third.
struct ColumnSplit {
    alignas(32) int first[3][8];
    alignas(32) int second[3][8];
    constexpr ColumnSplit() : first{}, second{} {
        for (int c = 0; c < 3; ++c)
            for (int j = 0; j < 8; ++j) {
                const int w = 3 * j + c;
                first[c][j] = w < 16 ? w : 0;
                second[c][j] = w < 16 ? j : 8 + (w - 16);
            }
    }
};
constexpr ColumnSplit COLUMN_SPLIT{};

// The lanes [0, n) of a vector of 8.
VARDOLIN_AVX512 static inline __mmask8 lanes_below(int n) { return static_cast<__mmask8>(rigid::first_lanes(n, 8)); }

// Lanes j of A and B as the pairs (A_j, B_j) at u[2j], u[2j+1], j = 0..7.
VARDOLIN_AVX512 __attribute__((always_inline)) static inline void store_term_pairs(float* u, __m256 A, __m256 B) {
    const __m256 lo = _mm256_unpacklo_ps(A, B);  // pairs 0, 1 | 4, 5
    const __m256 hi = _mm256_unpackhi_ps(A, B);  // pairs 2, 3 | 6, 7
    _mm_store_ps(u, _mm256_castps256_ps128(lo));
    _mm_store_ps(u + 4, _mm256_castps256_ps128(hi));
    _mm_store_ps(u + 8, _mm256_extractf128_ps(lo, 1));
    _mm_store_ps(u + 12, _mm256_extractf128_ps(hi, 1));
}

// The terms of the pairs (k, l0 + j), j < min(8, N - l0 + 1), into the buffer t, the products
// associated as in the reference form, (Xi rk^a) rl^b and (rk^a rl^a) (Xi(b1,b1) + Xi(b2,b2)).
// BB(r, c) across the pairs is split out of row r of the blocks (stride 3); the coordinates rl
// are read straight across l. The lanes past N are read as zeros and never summed.
VARDOLIN_AVX512 __attribute__((always_inline)) static inline void wide_pass_terms(const Friction& xi, int N,
                                                                                  const float* X, int k, int l0,
                                                                                  const __m256i first[3],
                                                                                  const __m256i second[3], float* t) {
    const std::size_t ld = static_cast<std::size_t>(N);
    const int m = std::min(PASS_LANES, N - l0 + 1);
    const std::size_t o = 3 * static_cast<std::size_t>(l0 - 1);
    __m256 rk[3], rl[3], D[3][3];  // D[r][c] = BB(r+1, c+1)
#pragma GCC unroll 3
    for (int a = 0; a < 3; ++a) {
        rk[a] = _mm256_set1_ps(X[static_cast<std::size_t>(k - 1) + a * ld]);
        rl[a] = _mm256_maskz_loadu_ps(lanes_below(m), X + static_cast<std::size_t>(l0 - 1) + a * ld);
    }
#pragma GCC unroll 3
    for (int r = 0; r < 3; ++r) {
        const float* f = xi.row(k, r + 1) + o;
        const __m256 v0 = _mm256_maskz_loadu_ps(lanes_below(3 * m), f);
        const __m256 v1 = _mm256_maskz_loadu_ps(lanes_below(3 * m - 8), f + 8);
        const __m256 v2 = _mm256_maskz_loadu_ps(lanes_below(3 * m - 16), f + 16);
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c)
            D[r][c] = _mm256_permutex2var_ps(_mm256_permutex2var_ps(v0, first[c], v1), second[c], v2);
    }
#pragma GCC unroll 3
    for (int a = 0; a < 3; ++a) {
        const int b1 = OTHER_AXES[a + 1][0] - 1, b2 = OTHER_AXES[a + 1][1] - 1;
        float* u = t + 3 * a * 2 * PASS_LANES;
        store_term_pairs(u, _mm256_mul_ps(_mm256_mul_ps(D[a][a], rk[a]), rl[a]),
                         _mm256_mul_ps(_mm256_mul_ps(rk[a], rl[a]), _mm256_add_ps(D[b1][b1], D[b2][b2])));
        store_term_pairs(u + 2 * PASS_LANES, _mm256_mul_ps(_mm256_mul_ps(D[b1][a], rk[a]), rl[b1]),
                         _mm256_mul_ps(_mm256_mul_ps(D[a][b1], rk[a]), rl[b1]));
        store_term_pairs(u + 4 * PASS_LANES, _mm256_mul_ps(_mm256_mul_ps(D[b2][a], rk[a]), rl[b2]),
                         _mm256_mul_ps(_mm256_mul_ps(D[a][b2], rk[a]), rl[b2]));
    }
}

// The two words at p in the low lanes, zeros above.
VARDOLIN_AVX512 __attribute__((always_inline)) static inline __m128 load_term_pair(const float* p) {
    return _mm_castsi128_ps(_mm_loadu_si64(p));
}

// The sums (S1, S4) and (S2, S3) take the terms of the first m pairs of the buffer t in order.
VARDOLIN_AVX512 __attribute__((always_inline)) static inline void wide_add_terms(const float* t, int m, __m128& S14,
                                                                                 __m128& S23) {
    for (int j = 0; j < m; ++j) {
        const float* p = t + 2 * j;
#pragma GCC unroll 3
        for (int a = 0; a < 3; ++a, p += 6 * PASS_LANES) {
            S14 = _mm_add_ps(S14, load_term_pair(p));
            S23 = _mm_add_ps(S23, load_term_pair(p + 2 * PASS_LANES));
            S23 = _mm_add_ps(S23, load_term_pair(p + 4 * PASS_LANES));
        }
    }
}

VARDOLIN_AVX512 void second_sweep_wide(const Friction& xi, int N, const float* X, float S[5]) {
    alignas(32) float t[2][PASS_BUFFER];
    __m256i first[3], second[3];
    for (int c = 0; c < 3; ++c) {
        first[c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(COLUMN_SPLIT.first[c]));
        second[c] = _mm256_load_si256(reinterpret_cast<const __m256i*>(COLUMN_SPLIT.second[c]));
    }
    // Lanes 0 and 1 of S14: S1 and S4; of S23: S2 and S3 (lanes 2 and 3 add zeros).
    __m128 S14 = _mm_setzero_ps(), S23 = _mm_setzero_ps();
    // The blocks (k, l0) in pair order: the terms of the next block go into the other half of
    // the buffer before the sums take those of the current one.
    int k = 1, l0 = 1, cur = 0;
    wide_pass_terms(xi, N, X, k, l0, first, second, t[cur]);
    for (;;) {
        const int m = std::min(PASS_LANES, N - l0 + 1);
        int kn = k, ln = l0 + PASS_LANES;
        if (ln > N) {
            ln = 1;
            ++kn;
        }
        if (kn <= N) wide_pass_terms(xi, N, X, kn, ln, first, second, t[1 - cur]);
        wide_add_terms(t[cur], m, S14, S23);
        if (kn > N) break;
        k = kn;
        l0 = ln;
        cur = 1 - cur;
    }
    float s14[4], s23[4];
    _mm_storeu_ps(s14, S14);
    _mm_storeu_ps(s23, S23);
    S[1] = s14[0];
    S[2] = s23[0];
    S[3] = s23[1];
    S[4] = s14[1];
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace vardolin::rigid
#endif
