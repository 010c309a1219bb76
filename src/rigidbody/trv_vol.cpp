// Volume-corrected direct method: every rigid-body property of one bead model with
// Rotne-Prager-Yamakawa interaction and volume corrections of the radius of gyration, the
// rotational friction and the intrinsic viscosity.
//
// The friction and viscosity steps are sums over the ordered bead pairs (i, j), i outer and
// j inner, of terms built from the 3x3 blocks Xi_ij of the friction supermatrix. Each sum is
// accumulated term by term in exactly that pair order, in single precision, so the rounding is
// the method's own. For speed the supermatrix is built straight into full storage (its upper
// triangle), inverted there, and the blocks are read from that inverse once its lower triangle
// has been filled in: for fixed i, row r of the blocks Xi_ij, j = 1..N, runs down the column
// 3(i-1)+r, so a pass over the pairs streams three columns at a time. The friction sums and the
// first viscosity pass share one such sweep, the second viscosity pass (about the viscosity
// centre) takes another. Short vectors carry independent entries of a 3x3 accumulator, or the
// three entries of the viscosity vector TIN, side by side; no entry's sum is ever split or
// regrouped. Both sweeps have an AVX-512 form beside the portable one (simd.hpp), with the
// same operations in the same order.
//
// From 600 beads on, with more than one core (thread_budget), the build and the fill of the
// lower triangle, which are not sums, are shared among helper threads, and the first sweep is
// split by accumulators: one thread runs FRI (= SUM1) and TIN, another COU and FRR. Every
// thread runs over all the pairs in their order for the sums it owns, so every sum takes the
// same terms in the same order whatever the number of threads. The second sweep runs on one
// thread (see second_pass). Below 600 beads everything but the inversion runs on the calling
// thread, and the AVX-512 first sweep fills in the lower triangle bead by bead as it goes.
//
// Every step after the centre and volume works on the coordinates relative to the centre of
// the beads, and the centres of diffusion and viscosity are referred back to the caller's
// origin at the end. The method is the same about any origin, but in single precision the
// friction about a far origin (r^2 times the bead frictions) cancels away the digits of the
// rotational and translational results: a chain 100 of its sizes from the origin lost three
// digits of its viscosity, and one 1000 sizes away gave meaningless values. The caller's
// coordinates are left untouched.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/simd.hpp"
#include "rigidbody/threads.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Four single-precision lanes; the arithmetic on them is lane by lane, the same IEEE operations
// as on scalars.
using v4 = float __attribute__((vector_size(16)));
using v4i = int __attribute__((vector_size(16)));

// The two axes other than a, in increasing order.
constexpr int OTHER_AXES[4][2] = {{0, 0}, {2, 3}, {1, 3}, {1, 2}};

// The friction supermatrix in full storage: order n = 3N, column by column, leading dimension
// n, both triangles filled. Block (i, j) has Xi_ij(r, c) = row(i, r)[3(j-1) + c-1].
struct Friction {
    const float* A;
    int n;
    const float* row(int i, int r) const {
        return A + static_cast<std::size_t>(3 * (i - 1) + r - 1) * static_cast<std::size_t>(n);
    }
};

// The 4 x 4 block at src transposed into the block at dst, both of leading dimension ld: row k
// of the source block becomes column k at dst, for the first M (3 or 4) columns. Plain copies
// of the words through register shuffles.
template <int M>
inline void transpose_block4(const float* src, float* dst, std::size_t ld) {
    v4 c0, c1, c2, c3;
    std::memcpy(&c0, src, sizeof c0);
    std::memcpy(&c1, src + ld, sizeof c1);
    std::memcpy(&c2, src + 2 * ld, sizeof c2);
    std::memcpy(&c3, src + 3 * ld, sizeof c3);
    const v4 t0 = __builtin_shufflevector(c0, c1, 0, 4, 1, 5);
    const v4 t1 = __builtin_shufflevector(c2, c3, 0, 4, 1, 5);
    const v4 t2 = __builtin_shufflevector(c0, c1, 2, 6, 3, 7);
    const v4 t3 = __builtin_shufflevector(c2, c3, 2, 6, 3, 7);
    const v4 r0 = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    const v4 r1 = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    const v4 r2 = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    [[maybe_unused]] const v4 r3 = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
    std::memcpy(dst, &r0, sizeof r0);
    std::memcpy(dst + ld, &r1, sizeof r1);
    std::memcpy(dst + 2 * ld, &r2, sizeof r2);
    if constexpr (M == 4) std::memcpy(dst + 3 * ld, &r3, sizeof r3);
}

// Copies the upper triangle of the n x n matrix A (leading dimension n) into its lower
// triangle, tile by tile so that both the rows read and the columns written stay in cache. Off
// the diagonal, four columns at a time go through 4 x 4 register transposes (plain copies of
// the words). The strips of TILE columns are dealt out to nt threads in turn (each writes only
// its own strips).
void complete_lower(float* A, int n, int nt) {
    constexpr int TILE = 64;
    const std::size_t ld = static_cast<std::size_t>(n);
    const int strips = (n + TILE - 1) / TILE;
    const int m = std::min(nt, strips);
    // Column q, rows [p, p1), from row q of the upper triangle.
    auto copy_column = [A, ld](int q, int p, int p1) {
        float* col = A + static_cast<std::size_t>(q) * ld;
        for (; p < p1; ++p) col[p] = A[static_cast<std::size_t>(q) + static_cast<std::size_t>(p) * ld];
    };
    rigid::fork_join(m, [&](int t) {
        for (int s = t; s < strips; s += m) {
            const int q0 = s * TILE;
            const int q1 = std::min(n, q0 + TILE);
            for (int p0 = q0; p0 < n; p0 += TILE) {
                const int p1 = std::min(n, p0 + TILE);
                if (p1 + TILE <= n) {
                    // The next tile is fetched into cache while this one is copied (on a large
                    // matrix the fill otherwise waits on memory, about a third of its time at
                    // order 3000): its source rows q0..q1-1 of the columns p1..p1+TILE-1, and
                    // its destination rows p1..p1+TILE-1 of the columns q0..q1-1.
                    const int w = q1 - q0;
                    for (int k = 0; k < TILE; ++k) {
                        const float* src = A + static_cast<std::size_t>(q0) + static_cast<std::size_t>(p1 + k) * ld;
                        for (int r = 0; r < w; r += 16) __builtin_prefetch(src + r, 0, 3);
                    }
                    for (int k = 0; k < w; ++k) {
                        const float* dst = A + static_cast<std::size_t>(p1) + static_cast<std::size_t>(q0 + k) * ld;
                        for (int r = 0; r < TILE; r += 16) __builtin_prefetch(dst + r, 1, 3);
                    }
                }
                int q = q0;
                for (; q + 4 <= q1; q += 4) {
                    // Rows up to q+3 touch the diagonal: word by word.
                    const int pv = std::max(p0, q + 4);
                    for (int c = 0; c < 4; ++c) copy_column(q + c, std::max(p0, q + c + 1), std::min(p1, pv));
                    int p = pv;
                    for (; p + 4 <= p1; p += 4) {
                        // Rows q..q+3 of columns p..p+3 become rows p..p+3 of columns q..q+3.
                        transpose_block4<4>(A + static_cast<std::size_t>(q) + static_cast<std::size_t>(p) * ld,
                                            A + static_cast<std::size_t>(p) + static_cast<std::size_t>(q) * ld, ld);
                    }
                    for (int c = 0; c < 4; ++c) copy_column(q + c, p, p1);
                }
                for (; q < q1; ++q) copy_column(q, std::max(p0, q + 1), p1);
            }
        }
    });
}

// The columns of the beads j = 1+t, 1+t+m, ... of the mobility supermatrix (interaction IND)
// of the N beads at X (N x 3) into the upper triangle of the full n x n matrix A, n = 3N.
void build_columns(float* A, int IND, int N, const float* X, const float* E, int t, int m) {
    const std::size_t n = 3 * static_cast<std::size_t>(N);
    const auto x = rigid::coords(X, N);
    for (int j = 1 + t; j <= N; j += m) {
        float* col[4] = {nullptr};
        for (int r = 1; r <= 3; ++r) col[r] = A + (3 * static_cast<std::size_t>(j - 1) + r - 1) * n;
        rigid::mobility_columns(col, IND, j, x, E);
    }
}

// The whole supermatrix, the columns of the beads dealt out to nt threads in turn.
void build_full(float* A, int IND, int N, const float* X, const float* E, int nt) {
    const int m = std::min(nt, N);
    rigid::fork_join(m, [&](int t) { build_columns(A, IND, N, X, E, t, m); });
}

// Row of a block, p[0..2], with a zero fourth lane. Reads p[3] too, which lies in the same
// column for every block but the last of a column: that one takes load_last_row.
inline v4 load_row(const float* p) {
    v4 v;
    std::memcpy(&v, p, sizeof v);
    const v4i keep = {-1, -1, -1, 0};
    return reinterpret_cast<v4>(reinterpret_cast<v4i>(v) & keep);
}
inline v4 load_last_row(const float* p) { return v4{p[0], p[1], p[2], 0.0f}; }

// Per bead j, six vectors (lane 3 zero): the rows of the cross-product matrix U(r_j), and the
// coordinates in the axis orders the first viscosity pass takes them, r = (x, y, z),
// r^b1 = (y, x, x) and r^b2 = (z, z, y), with b1 < b2 the two axes other than the lane's.
// Allocated once per thread at the largest N met.
struct BeadVectors {
    std::vector<v4> w;
    void fill(int N, const float* X) {
        const auto x = rigid::coords(X, N);
        if (w.size() < 6 * static_cast<std::size_t>(N)) w.resize(6 * static_cast<std::size_t>(N));
        for (int j = 1; j <= N; ++j) {
            const float px = x(j, 1), py = x(j, 2), pz = x(j, 3);
            v4* u = at(j);
            u[0] = v4{0.0f, -pz, py, 0.0f};
            u[1] = v4{pz, 0.0f, -px, 0.0f};
            u[2] = v4{-py, px, 0.0f, 0.0f};
            u[3] = v4{px, py, pz, 0.0f};
            u[4] = v4{py, px, px, 0.0f};
            u[5] = v4{pz, pz, py, 0.0f};
        }
    }
    const v4* at(int j) const { return &w[6 * static_cast<std::size_t>(j - 1)]; }
    v4* at(int j) { return &w[6 * static_cast<std::size_t>(j - 1)]; }
};

// Work storage of the method on this thread, allocated at the largest N met: the friction
// supermatrix in full storage, the coordinates about the centre of the beads, the bead vectors.
struct Work {
    rigid::WorkArray full;
    int n = 0;  // order of the matrix in full
    std::vector<float> xrel;
    BeadVectors beads;
};
thread_local Work work;

// The sums over the ordered pairs (i, j), i = 1..N outer and j = 1..N inner, i = j included,
// that need only the friction supermatrix and the coordinates about the centre of the beads.
// The friction about that point:
//     FRI += Xi_ij,   COU += U_i Xi_ij,   FRR -= U_i Xi_ij U_j,
// the products formed left to right, each entry's inner sum over c = 1..3 in order. The first
// viscosity pass (the step of viscos_vol), with b1 < b2 the two axes other than a:
//     SUM1 += Xi_ij,
//     TIN(a) += (4 Xi(a,a) + 3 (Xi(b1,b1) + Xi(b2,b2))) (ri^a + rj^a) + (q(b1) + q(b2)),
//     q(b) = ri^b (3 Xi(a,b) - 2 Xi(b,a)) + rj^b (3 Xi(b,a) - 2 Xi(a,b)).
// One sweep over the pairs serves both; every accumulator gets its own terms in the pair order.
// SUM1 and FRI add up the same blocks in the same order, so they are one accumulator. A vector
// holds a row of a 3x3 accumulator (lane b-1 the entry (a, b)), or TIN (lane a-1).
struct PairSums {
    Mat3 FRI, COU, FRR, SUM1;
    float TIN[4];  // TIN[1..3]
};

// The sweep for the sums it is asked for: FRI (= SUM1) and TIN when OWN_FT, COU and FRR when
// OWN_CR. Each call runs over every pair in order; two calls with disjoint sums may run at once.
template <bool OWN_FT, bool OWN_CR>
void sweep_pairs(const Friction& xi, int N, const BeadVectors& beads, PairSums& s) {
    const v4i lane0 = {-1, 0, 0, 0}, lane1 = {0, -1, 0, 0}, lane2 = {0, 0, -1, 0};
    v4 FRI[3] = {}, COU[3] = {}, FRR[3] = {}, TIN = {};
    for (int i = 1; i <= N; ++i) {
        const float* xi1 = xi.row(i, 1);
        const float* xi2 = xi.row(i, 2);
        const float* xi3 = xi.row(i, 3);
        const v4* bi = beads.at(i);
        float UI[3][3];  // U_i(a, c), the multiplier of row c of the block
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < 3; ++c) UI[a][c] = bi[a][c];
        const v4 ri = bi[3], ri_b1 = bi[4], ri_b2 = bi[5];

        // R1, R2, R3: the rows of Xi_ij.
        auto pair = [&](v4 R1, v4 R2, v4 R3, const v4* bj) {
            if constexpr (OWN_FT) {
                FRI[0] += R1;
                FRI[1] += R2;
                FRI[2] += R3;
            }
            if constexpr (OWN_CR) {
                // Row a of T = U_i Xi_ij: T(a,b) = (U_i(a,1) Xi(1,b) + U_i(a,2) Xi(2,b)) + U_i(a,3) Xi(3,b).
                const v4 T1 = UI[0][0] * R1 + UI[0][1] * R2 + UI[0][2] * R3;
                const v4 T2 = UI[1][0] * R1 + UI[1][1] * R2 + UI[1][2] * R3;
                const v4 T3 = UI[2][0] * R1 + UI[2][1] * R2 + UI[2][2] * R3;
                COU[0] += T1;
                COU[1] += T2;
                COU[2] += T3;
                // Row a of T U_j: (T(a,1) U_j(1,b) + T(a,2) U_j(2,b)) + T(a,3) U_j(3,b).
                FRR[0] -= T1[0] * bj[0] + T1[1] * bj[1] + T1[2] * bj[2];
                FRR[1] -= T2[0] * bj[0] + T2[1] * bj[1] + T2[2] * bj[2];
                FRR[2] -= T3[0] * bj[0] + T3[1] * bj[1] + T3[2] * bj[2];
            }
            if constexpr (OWN_FT) {
                // Lane a-1 of D, D1, D2, A1, C1, A2, C2:
                //   Xi(a,a), Xi(b1,b1), Xi(b2,b2), Xi(a,b1), Xi(b1,a), Xi(a,b2), Xi(b2,a).
                const v4 D = reinterpret_cast<v4>((reinterpret_cast<v4i>(R1) & lane0) |
                                                  (reinterpret_cast<v4i>(R2) & lane1) |
                                                  (reinterpret_cast<v4i>(R3) & lane2));
                const v4 D1 = {D[1], D[0], D[0], 0.0f};
                const v4 D2 = {D[2], D[2], D[1], 0.0f};
                const v4 A1 = {R1[1], R2[0], R3[0], 0.0f};
                const v4 C1 = {R2[0], R1[1], R1[2], 0.0f};
                const v4 A2 = {R1[2], R2[2], R3[1], 0.0f};
                const v4 C2 = {R3[0], R3[1], R2[2], 0.0f};
                const v4 rj = bj[3], rj_b1 = bj[4], rj_b2 = bj[5];
                const v4 q1 = ri_b1 * (3.0f * A1 - 2.0f * C1) + rj_b1 * (3.0f * C1 - 2.0f * A1);
                const v4 q2 = ri_b2 * (3.0f * A2 - 2.0f * C2) + rj_b2 * (3.0f * C2 - 2.0f * A2);
                TIN += (4.0f * D + 3.0f * (D1 + D2)) * (ri + rj) + (q1 + q2);
            }
        };
        for (int j = 1; j < N; ++j) {
            const std::size_t o = 3 * static_cast<std::size_t>(j - 1);
            pair(load_row(xi1 + o), load_row(xi2 + o), load_row(xi3 + o), beads.at(j));
        }
        const std::size_t o = 3 * static_cast<std::size_t>(N - 1);
        pair(load_last_row(xi1 + o), load_last_row(xi2 + o), load_last_row(xi3 + o), beads.at(N));
    }
    for (int a = 1; a <= 3; ++a) {
        for (int b = 1; b <= 3; ++b) {
            if constexpr (OWN_FT) {
                s.FRI(a, b) = FRI[a - 1][b - 1];
                s.SUM1(a, b) = FRI[a - 1][b - 1];
            }
            if constexpr (OWN_CR) {
                s.COU(a, b) = COU[a - 1][b - 1];
                s.FRR(a, b) = FRR[a - 1][b - 1];
            }
        }
        if constexpr (OWN_FT) s.TIN[a] = TIN[a - 1];
    }
}


#if VARDOLIN_HAVE_AVX512_FORMS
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

// The same sweep in AVX-512 form, with the same operations on the same values in the same
// order. The 3x3 accumulators FRI, COU and FRR are each one 16-lane vector, lanes 4(a-1)+b-1
// holding entry (a, b) (lanes 3, 7, 11 and 12..15 carry unused values): row a of T = U_i Xi_ij
// takes U_i(a, c) times row c of the block in lanes 4(a-1)..4(a-1)+3, and row a of T U_j takes
// T(a, c) times row c of U_j. TIN is formed across sixteen beads j at once, lane k for bead
// j0+k (its terms do not depend on TIN), stored, and then added to TIN(a) one bead after the
// other, the add of each pair's terms beside the pair's other sums.
VARDOLIN_AVX512 static inline __m512 bcast_row(const float* p) {
    return _mm512_broadcast_f32x4(block_row(p, false));
}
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

// The lower triangle of the three columns of bead i (0-based p0 = 3(i-1)) of the n x n matrix
// A: every word below the diagonal from its mirror in the rows p0..p0+2 of the upper triangle,
// four columns q at a time through a 4 x 4 register transpose (the fourth row read, p0+3, is not
// written). Those rows are read across the columns, but each cache line read holds the rows of
// the next few beads as well, and the columns written are read at once by the sweep.
VARDOLIN_AVX512 static void fill_bead_columns(float* A, int n, int p0) {
    const std::size_t ld = static_cast<std::size_t>(n);
    float* const c0 = A + static_cast<std::size_t>(p0) * ld;
    float* const c1 = c0 + ld;
    float* const c2 = c1 + ld;
    // The diagonal block.
    c0[p0 + 1] = c1[p0];
    c0[p0 + 2] = c2[p0];
    c1[p0 + 2] = c2[p0 + 1];
    int q = p0 + 3;
    for (; q + 4 <= n; q += 4)
        // Rows p0..p0+3 of the columns q..q+3 (upper triangle: p0+3 <= q < n) become rows
        // q..q+3 of the columns p0..p0+2.
        transpose_block4<3>(A + static_cast<std::size_t>(p0) + static_cast<std::size_t>(q) * ld,
                            c0 + q, ld);
    for (; q < n; ++q) {
        const float* src = A + static_cast<std::size_t>(p0) + static_cast<std::size_t>(q) * ld;
        c0[q] = src[0];
        c1[q] = src[1];
        c2[q] = src[2];
    }
}

// The blocks and coordinates of sixteen beads j0..j0+cnt-1 about bead i, and the TIN terms of
// axis a that they give, bead j0+k in lane k (lanes past cnt read as zeros).
struct TinChunk {
    __m512 X[3][3];  // X[r][c]: Xi(r+1, c+1)
    __m512 rj[4];    // rj[1..3]
    VARDOLIN_AVX512 __attribute__((always_inline)) inline void load(const float* const rows[4],
                                                                  const float* const xs[4], int j0,
                                                                  int cnt) {
        const std::size_t o = 3 * static_cast<std::size_t>(j0 - 1);
        for (int r = 0; r < 3; ++r) deinterleave3(rows[r + 1] + o, cnt, X[r]);
        for (int a = 1; a <= 3; ++a)
            rj[a] = _mm512_maskz_loadu_ps(static_cast<__mmask16>(rigid::first_lanes(cnt)),
                                          xs[a] + (j0 - 1));
    }
    VARDOLIN_AVX512 __attribute__((always_inline)) inline __m512 terms(const float ri[4],
                                                                     int a) const {
        const __m512 three = _mm512_set1_ps(3.0f), two = _mm512_set1_ps(2.0f),
                     four = _mm512_set1_ps(4.0f);
        const int b1 = OTHER_AXES[a][0], b2 = OTHER_AXES[a][1];
        const __m512 D = X[a - 1][a - 1], D1 = X[b1 - 1][b1 - 1], D2 = X[b2 - 1][b2 - 1];
        const __m512 A1 = X[a - 1][b1 - 1], C1 = X[b1 - 1][a - 1];
        const __m512 A2 = X[a - 1][b2 - 1], C2 = X[b2 - 1][a - 1];
        const __m512 q1 = _mm512_add_ps(
            _mm512_mul_ps(_mm512_set1_ps(ri[b1]),
                          _mm512_sub_ps(_mm512_mul_ps(three, A1), _mm512_mul_ps(two, C1))),
            _mm512_mul_ps(rj[b1], _mm512_sub_ps(_mm512_mul_ps(three, C1), _mm512_mul_ps(two, A1))));
        const __m512 q2 = _mm512_add_ps(
            _mm512_mul_ps(_mm512_set1_ps(ri[b2]),
                          _mm512_sub_ps(_mm512_mul_ps(three, A2), _mm512_mul_ps(two, C2))),
            _mm512_mul_ps(rj[b2], _mm512_sub_ps(_mm512_mul_ps(three, C2), _mm512_mul_ps(two, A2))));
        const __m512 w =
            _mm512_add_ps(_mm512_mul_ps(four, D), _mm512_mul_ps(three, _mm512_add_ps(D1, D2)));
        return _mm512_add_ps(_mm512_mul_ps(w, _mm512_add_ps(_mm512_set1_ps(ri[a]), rj[a])),
                             _mm512_add_ps(q1, q2));
    }
};

// TIN(a) alone, for one axis a: the same terms in the same order as the sweep's, added one bead
// after the other. Three of these, one per axis, share out the work of the sweep's TIN.
VARDOLIN_AVX512 void tin_axis_sweep(const Friction& xi, int N, const BeadVectors& beads,
                                    const float* xrel, int a, float& tin) {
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
VARDOLIN_AVX512 void cou_frr_row_sweep(const Friction& xi, int N, const BeadVectors& beads, int a,
                                       PairSums& s) {
    __m128 COU = _mm_setzero_ps(), FRR = _mm_setzero_ps();
    for (int i = 1; i <= N; ++i) {
        const float* const rows[4] = {nullptr, xi.row(i, 1), xi.row(i, 2), xi.row(i, 3)};
        const v4* bi = beads.at(i);
        const __m128 U1 = _mm_set1_ps(bi[a - 1][0]), U2 = _mm_set1_ps(bi[a - 1][1]),
                     U3 = _mm_set1_ps(bi[a - 1][2]);
        for (int j = 1; j <= N; ++j) {
            const std::size_t o = 3 * static_cast<std::size_t>(j - 1);
            const __m128 R1 = block_row(rows[1] + o, j == N), R2 = block_row(rows[2] + o, j == N),
                         R3 = block_row(rows[3] + o, j == N);
            const __m128 T = _mm_add_ps(_mm_add_ps(_mm_mul_ps(U1, R1), _mm_mul_ps(U2, R2)),
                                        _mm_mul_ps(U3, R3));
            COU = _mm_add_ps(COU, T);
            const v4* bj = beads.at(j);
            const __m128 B1 = _mm_loadu_ps(reinterpret_cast<const float*>(&bj[0]));
            const __m128 B2 = _mm_loadu_ps(reinterpret_cast<const float*>(&bj[1]));
            const __m128 B3 = _mm_loadu_ps(reinterpret_cast<const float*>(&bj[2]));
            const __m128 P = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_permute_ps(T, 0x00), B1),
                                                   _mm_mul_ps(_mm_permute_ps(T, 0x55), B2)),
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

// The lower triangle of the matrix of N beads filled in bead by bead, progress counting the beads
// whose columns are complete, for threads that follow the fill (sweep_pairs_wide with progress).
VARDOLIN_AVX512 void fill_publishing(float* full, int N, std::atomic<int>& progress) {
    for (int i = 1; i <= N; ++i) {
        fill_bead_columns(full, 3 * N, 3 * (i - 1));
        progress.store(i, std::memory_order_release);
    }
}

// fill: fill in the lower triangle bead by bead on this thread. progress (without fill): row i
// waits until another thread has completed the columns of bead i (progress >= i); the wait is
// a matter of microseconds, as the filling thread runs ahead.
template <bool OWN_FRI, bool OWN_TIN, bool OWN_CR>
VARDOLIN_AVX512 void sweep_pairs_wide(const Friction& xi, int N, const BeadVectors& beads,
                                      const float* xrel, float* fill, PairSums& s,
                                      std::atomic<int>* progress = nullptr) {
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
                    FRI = _mm512_add_ps(
                        FRI, _mm512_mask_blend_ps(0x0F00, _mm512_mask_blend_ps(0x00F0, R1, R2), R3));
                if constexpr (OWN_CR) {
                    const v4* bj = bead0 + 6 * static_cast<std::size_t>(j - 1);
                    const __m512 T = _mm512_add_ps(
                        _mm512_add_ps(_mm512_mul_ps(U[0], R1), _mm512_mul_ps(U[1], R2)),
                        _mm512_mul_ps(U[2], R3));
                    COU = _mm512_add_ps(COU, T);
                    const __m512 B1 = bcast_row(reinterpret_cast<const float*>(&bj[0]));
                    const __m512 B2 = bcast_row(reinterpret_cast<const float*>(&bj[1]));
                    const __m512 B3 = bcast_row(reinterpret_cast<const float*>(&bj[2]));
                    const __m512 P = _mm512_add_ps(
                        _mm512_add_ps(_mm512_mul_ps(_mm512_permute_ps(T, 0x00), B1),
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
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

// Runs the sweep for the sums it is asked for in the form the processor takes. With fill (the
// matrix of xi), the lower triangle is not yet filled in: the AVX-512 form fills the columns of
// each bead as it comes to them, the portable form fills the whole triangle first.
template <bool OWN_FT, bool OWN_CR>
void sweep(const Friction& xi, int N, const BeadVectors& beads, const float* xrel, float* fill,
           PairSums& s) {
#if VARDOLIN_HAVE_AVX512_FORMS
    if (rigid::wide_vectors()) {
        sweep_pairs_wide<OWN_FT, OWN_FT, OWN_CR>(xi, N, beads, xrel, fill, s);
        return;
    }
#endif
    (void)xrel;
    if (fill != nullptr) complete_lower(fill, 3 * N, 1);
    sweep_pairs<OWN_FT, OWN_CR>(xi, N, beads, s);
}

// Second pass over the ordered pairs (k, l) with the coordinates X (N x 3) about the viscosity
// centre; within a pair, for a = 1..3 and b = 1..3, b != a, every term goes straight into its
// sum:
//   S1 += Xi(a,a) rk^a rl^a,   S2 += Xi(b,a) rk^a rl^b,   S3 += Xi(a,b) rk^a rl^b,
//   S4 += rk^a rl^a (Xi(b1,b1) + Xi(b2,b2))  (once per a; b1 < b2 the axes other than a).
// The sums go into S[1..4]. Each of S2 and S3 takes six dependent additions per pair, so the
// pass is bound by the latency of the adder; splitting it by sums onto two threads does not
// shorten that chain and was measured slower. This is the portable form; second_pass picks it
// or the AVX-512 form below.
void second_pass_portable(const Friction& xi, int N, const float* X, float S[5]) {
    const auto x = rigid::coords(X, N);
    float S1 = 0.0f, S2 = 0.0f, S3 = 0.0f, S4 = 0.0f;
    for (int k = 1; k <= N; ++k) {
        const float* const rows[4] = {nullptr, xi.row(k, 1), xi.row(k, 2), xi.row(k, 3)};
        const float rk[4] = {0.0f, x(k, 1), x(k, 2), x(k, 3)};
        for (int l = 1; l <= N; ++l) {
            const std::size_t o = 3 * static_cast<std::size_t>(l - 1);
            auto BB = [&rows, o](int a, int b) { return rows[a][o + b - 1]; };
            const float rl[4] = {0.0f, x(l, 1), x(l, 2), x(l, 3)};
            for (int a = 1; a <= 3; ++a) {
                S1 += BB(a, a) * rk[a] * rl[a];
                for (int b = 1; b <= 3; ++b) {
                    if (b == a) continue;
                    S2 += BB(b, a) * rk[a] * rl[b];
                    S3 += BB(a, b) * rk[a] * rl[b];
                }
                S4 += rk[a] * rl[a] * (BB(OTHER_AXES[a][0], OTHER_AXES[a][0]) + BB(OTHER_AXES[a][1], OTHER_AXES[a][1]));
            }
        }
    }
    S[1] = S1;
    S[2] = S2;
    S[3] = S3;
    S[4] = S4;
}

#if VARDOLIN_HAVE_AVX512_FORMS
// The AVX-512 form of the second pass. The terms do not depend on the sums: they are formed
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
VARDOLIN_AVX512 static inline __mmask8 lanes_below(int n) {
    return static_cast<__mmask8>(rigid::first_lanes(n, 8));
}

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
// associated as in the portable form, (Xi rk^a) rl^b and (rk^a rl^a) (Xi(b1,b1) + Xi(b2,b2)).
// BB(r, c) across the pairs is split out of row r of the blocks (stride 3); the coordinates rl
// are read straight across l. The lanes past N are read as zeros and never summed.
VARDOLIN_AVX512 __attribute__((always_inline)) static inline void wide_pass_terms(
    const Friction& xi, int N, const float* X, int k, int l0, const __m256i first[3],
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

VARDOLIN_AVX512 void second_pass_wide(const Friction& xi, int N, const float* X, float S[5]) {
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
#endif

// The second pass in the form the processor runs best: the AVX-512 form where it has the
// instructions, else the portable one; both give the same bits.
void second_pass(const Friction& xi, int N, const float* X, float S[5]) {
#if VARDOLIN_HAVE_AVX512_FORMS
    if (rigid::wide_vectors()) {
        second_pass_wide(xi, N, X, S);
        return;
    }
#endif
    second_pass_portable(xi, N, X, S);
}

// The viscosity step (viscos_vol) without its outputs: the viscosity centre from the first
// pass in the sums, relative to the centre of the beads; X (N x 3, coordinates relative to that
// centre) shifted to it; and the second pass about it. It writes no record and no channel; its
// notice and listing follow in viscos_vol, in their place after the diffusion step.
struct ViscosityPass {
    float xcv[4];  // xcv[1..3]
    int KDET;      // 1: the matrix of the centre's equations was singular
    float S[5];    // S[1..4]
};

void viscosity_pass(const PairSums& sums, const Friction& xi, int N, float* X, ViscosityPass& v) {
    const auto x = rigid::coords(X, N);
    const Mat3& SUM1 = sums.SUM1;
    const float* TIN = sums.TIN;
    Mat3 COEF;
    for (int b = 1; b <= 3; ++b)
        for (int a = 1; a <= 3; ++a) {
            if (a == b) {
                float others = 0.0f;
                for (int c = 1; c <= 3; ++c)
                    if (c != a) others += SUM1(c, c);
                COEF(a, a) = 8.0f * SUM1(a, a) + 6.0f * others;
            } else {
                COEF(a, b) = SUM1(a, b) + SUM1(b, a);
            }
        }
    v.KDET = 0;
    spin_d(COEF.data(), 3, 3, v.KDET);
    for (int a = 1; a <= 3; ++a) {
        const float xcv = COEF(a, 1) * TIN[1] + COEF(a, 2) * TIN[2] + COEF(a, 3) * TIN[3];
        for (int i = 1; i <= N; ++i) x(i, a) -= xcv;
        v.xcv[a] = xcv;
    }
    second_pass(xi, N, X, v.S);
}

// Viscosity centre (referred back to ref), intrinsic viscosity and Scheraga-Mandelkern
// parameter from the viscosity pass, with their notices and listing.
void viscos_vol(float FACV, int IP, const ViscosityPass& v, const float ref[3]) {
    if (v.KDET != 0) fio::write(6, "(/, ' ********** COEF IS SINGULAR. SPIN CALLED IN VISCOS')");
    for (int a = 1; a <= 3; ++a) travis.XCV(a) = ref[a - 1] + v.xcv[a];
    if (IP != 0)
        fio::write(6, "(/, ' VISCOSITY CENTER', 3X, 3F10.4)", fio::arr(travis.XCV.data(), 3));
    const float S1 = v.S[1], S2 = v.S[2], S3 = v.S[3], S4 = v.S[4];
    travis.VIS = 2.5f * other.VOL * FACV +
                 18.849541f * (S1 / 15.0f + S2 / 20.0f - S3 / 30.0f + S4 / 20.0f);
    if (IP != 0) fio::write(6, "(/, ' INTRINSIC VISCOSITY', 3X, 1PE10.3)", travis.VIS);
    travis.SMP = std::cbrt(travis.VIS * 6.023e23f / 100.0f) * travis.DT / 18.849541f;
    if (IP != 0)
        fio::write(6, "(/, ' SCHERAGA-MANDELKERN PARAMETER', 3X, 1PE15.4)", travis.SMP);
}

// The first sweep shared by three threads on the AVX-512 form, with the lower triangle not yet
// filled in: one fills it in bead by bead and counts the beads done, the others follow it, one
// with FRI and TIN and then the viscosity pass, the other with COU and FRR. False, with nothing
// done, where the processor takes the portable forms.
bool sums_on_three_threads(const Friction& xi, float* full, int N, const BeadVectors& beads,
                           float* xrel, PairSums& sums, ViscosityPass& vis) {
#if VARDOLIN_HAVE_AVX512_FORMS
    if (!rigid::wide_vectors()) return false;
    std::atomic<int> progress{0};  // beads whose columns are complete
    rigid::fork_join(3, [&](int t) {
        if (t == 2) {
            fill_publishing(full, N, progress);
        } else if (t == 0) {
            sweep_pairs_wide<true, true, false>(xi, N, beads, xrel, nullptr, sums, &progress);
            viscosity_pass(sums, xi, N, xrel, vis);
        } else {
            sweep_pairs_wide<false, false, true>(xi, N, beads, xrel, nullptr, sums, &progress);
        }
    });
    return true;
#else
    (void)xi, (void)full, (void)N, (void)beads, (void)xrel, (void)sums, (void)vis;
    return false;
#endif
}

// The supermatrix built, inverted on `blas` BLAS threads and summed, with one helper thread on
// a core of its own beside the library's: the helper builds the supermatrix while the calling
// thread starts the library's workers, stands by through the inversion, and the moment the
// library returns fills in the lower triangle bead by bead, stops the library's workers and
// runs COU and FRR behind the fill; the calling thread runs after() and follows the fill with
// FRI and TIN and then the viscosity pass. (A thread started or woken after the inversion
// comes too late to pay on this machine.) False, with nothing done, where the processor takes
// the portable forms.
template <class After>
bool build_invert_sum_with_helper(const Friction& xi, float* full, int IND, int N,
                                  const float* E, int blas, int& INFO1, int& INFO2,
                                  const BeadVectors& beads, float* xrel, PairSums& sums,
                                  ViscosityPass& vis, After&& after) {
#if VARDOLIN_HAVE_AVX512_FORMS
    if (!rigid::wide_vectors()) return false;
    std::atomic<bool> built{false}, inverted{false};
    std::atomic<int> progress{0};  // beads whose columns are complete
    auto task = [&] {
        build_columns(full, IND, N, xrel, E, 0, 1);
        built.store(true, std::memory_order_release);
        rigid::spin_until([&] { return inverted.load(std::memory_order_acquire); });
        fill_publishing(full, N, progress);
        rigid::quiet_blas();
        sweep_pairs_wide<false, false, true>(xi, N, beads, xrel, nullptr, sums, &progress);
    };
    const rigid::Helper helper(task);
    // Nothing here throws: the helper is released whatever happens.
    [&]() noexcept {
        rigid::set_blas_threads(blas);
        rigid::spin_until([&] { return built.load(std::memory_order_acquire); });
        rigid::factor_and_invert(full, 3 * N, INFO1, INFO2);
        inverted.store(true, std::memory_order_release);
    }();
    after();
    sweep_pairs_wide<true, true, false>(xi, N, beads, xrel, nullptr, sums, &progress);
    viscosity_pass(sums, xi, N, xrel, vis);
    return true;
#else
    (void)xi, (void)full, (void)IND, (void)N, (void)E, (void)blas, (void)INFO1, (void)INFO2,
        (void)beads, (void)xrel, (void)sums, (void)vis, (void)after;
    return false;
#endif
}

// The first sweep over the filled-in matrix on seven threads, and the viscosity pass after it:
// three threads take TIN one axis each, one FRI, three COU and FRR one row each. The calling
// thread takes the first axis of TIN and then, as soon as FRI and TIN are complete, the
// viscosity pass, beside the last of the COU and FRR rows. False, with nothing done, where the
// processor takes the portable forms.
bool sums_on_seven_threads(const Friction& xi, int N, const BeadVectors& beads, float* xrel,
                           PairSums& sums, ViscosityPass& vis) {
#if VARDOLIN_HAVE_AVX512_FORMS
    if (!rigid::wide_vectors()) return false;
    std::atomic<int> first_pass{0};  // of the four threads with FRI and TIN, those done
    rigid::fork_join(7, [&](int t) {
        if (t < 3) {
            tin_axis_sweep(xi, N, beads, xrel, t + 1, sums.TIN[t + 1]);
            first_pass.fetch_add(1, std::memory_order_release);
        } else if (t == 3) {
            sweep_pairs_wide<true, false, false>(xi, N, beads, xrel, nullptr, sums);
            first_pass.fetch_add(1, std::memory_order_release);
        } else {
            cou_frr_row_sweep(xi, N, beads, t - 3, sums);
        }
        if (t == 0) {
            rigid::spin_until([&] { return first_pass.load(std::memory_order_acquire) == 4; });
            viscosity_pass(sums, xi, N, xrel, vis);
        }
    });
    return true;
#else
    (void)xi, (void)N, (void)beads, (void)xrel, (void)sums, (void)vis;
    return false;
#endif
}

}  // namespace

void rigid::friction_block(int I, int J, Mat3& BB) {
    const std::size_t n = static_cast<std::size_t>(work.n);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) {
            const std::size_t p = 3 * static_cast<std::size_t>(I - 1) + r - 1;
            const std::size_t q = 3 * static_cast<std::size_t>(J - 1) + c - 1;
            BB(r, c) = work.full.data()[std::min(p, q) + std::max(p, q) * n];
        }
}

void rigid::direct_method(int IND, float FACG, float FACR, float& FACV, int& INFO2, int IP,
                          int NDIM, int N, const float* X, const float* E, int /*NBDIM*/,
                          float* B) {
    const int N3 = 3 * N;
    // Helper threads pay for themselves only on large models: after a threaded inversion of order
    // 900 the single-threaded passes were faster than the passes shared among eight cores (the
    // sweeps share their loads, and the fill then runs inside the first one); at order 3000 the
    // shared passes were faster.
    const int nt = N >= 600 ? rigid::thread_budget() : 1;

    if (IP != 0) rigid::list_entry("TRV", IND, IP, NDIM, N, X, E);

    rigid::centre_volume_gyration(FACG, IP, NDIM, N, X, E);

    // Coordinates relative to the centre of the beads.
    float* xrel = rigid::about_centre(NDIM, N, X, work.xrel);
    const float ref[3] = {other.XCM(1), other.XCM(2), other.XCM(3)};

    // The mobility supermatrix in full storage, inverted in place into the friction supermatrix
    // (upper triangle).
    const std::size_t nn = static_cast<std::size_t>(N3) * static_cast<std::size_t>(N3);
    work.n = N3;
    float* full = work.full.get(nn);
    const Friction xi{full, N3};
    work.beads.fill(N, xrel);
    const BeadVectors& beads = work.beads;
    PairSums sums;
    sums.TIN[0] = 0.0f;
    ViscosityPass vis;
    // On one core, below order 1800, the sweep fills in the lower triangle, the columns of each
    // bead as it comes to them (the rows it reads across the columns then stay in cache from
    // one bead to the next; at order 3000 they no longer do, and the whole fill first was
    // faster). Otherwise the whole triangle is filled first; that fill is memory bound, and
    // helper threads pay only on large matrices (at order 900 one thread was faster, at order
    // 3000 eight were three times faster).
    const bool fill_in_sweep = nt < 2 && N3 < 1800;
    const int blas = rigid::blas_threads_for_order(N3, rigid::thread_budget());
    // Below 600 beads with a threaded inversion on three cores or more: helper threads beside
    // the library's (for the build and the sums, or for the sums alone of free beads).
    const bool beside_library = fill_in_sweep && blas >= 3;
    // The caller that asks for it gets the friction supermatrix in packed storage as well.
    auto copy_packed = [&] {
        if (B != nullptr) rigid::pack_upper(full, N3, B);
    };
    bool summed = false;
    if (IND == HI_NONE) {
        // Free beads: the friction of a bead is its radius; nothing to invert.
        std::fill(full, full + nn, 0.0f);
        for (std::size_t k = 0; k < static_cast<std::size_t>(N3); ++k)
            full[k * static_cast<std::size_t>(N3) + k] = E[k / 3];
        copy_packed();
    } else {
        int INFO1 = 0;
        auto after = [&] {
            if (INFO1 != 0 || INFO2 != 0)
                fio::write(6,
                           "(' ERROR: INFO1=', I1, ' INFO2=', I1, ' . SEE INSTRUCTIONS FOR "
                           "INVSTO_D SUBROUTINE')",
                           INFO1, INFO2);
            copy_packed();
        };
        // A threaded inversion below 600 beads takes one BLAS thread less (at order 900 seven
        // took the time of eight) and leaves that core to a helper thread for the build and the
        // sums (at N = 300 on eight cores 0.4-0.5 ms less than building first on one thread,
        // stopping the library's workers, then starting three threads for the sums).
        summed = beside_library &&
                 build_invert_sum_with_helper(xi, full, IND, N, E, blas - 1, INFO1, INFO2, beads,
                                              xrel, sums, vis, after);
        if (!summed) {
            build_full(full, IND, N, xrel, E, nt);
            rigid::invert_full(full, N3, INFO1, INFO2);
            after();
        }
    }
    if (!summed && !fill_in_sweep) complete_lower(full, N3, nt);

    // The sums over the pairs. On one core everything runs on the calling thread. With helper
    // threads (600 beads on), one thread runs FRI (= SUM1) and TIN while another runs COU and
    // FRR; the viscosity pass, which needs only FRI and TIN, follows on the calling thread (run
    // beside the COU and FRR sweep instead it was measured slower). With seven cores and more,
    // the sweep is shared out further, each sum still on a thread of its own: TIN axis by axis,
    // FRI, COU and FRR row by row (at N = 1000 on eight cores the sweep took 3.3-3.6 ms against
    // 4.6-4.8 on two threads), and the viscosity pass starts as soon as FRI and TIN are
    // complete. Free beads below 600 with three cores or more (nothing inverted) share the
    // AVX-512 sweep among three threads: one fills in the lower triangle bead by bead, and two
    // follow it, one with FRI and TIN and then the viscosity pass, the other with COU and FRR.
    const bool shared_out =
        summed ||
        (beside_library && sums_on_three_threads(xi, full, N, beads, xrel, sums, vis)) ||
        (nt >= 7 && sums_on_seven_threads(xi, N, beads, xrel, sums, vis));
    if (!shared_out) {
        if (nt < 2) {
            sweep<true, true>(xi, N, beads, xrel, fill_in_sweep ? full : nullptr, sums);
        } else {
            rigid::fork_join(2, [&](int t) {
                if (t == 0)
                    sweep<true, false>(xi, N, beads, xrel, nullptr, sums);
                else
                    sweep<false, true>(xi, N, beads, xrel, nullptr, sums);
            });
        }
        viscosity_pass(sums, xi, N, xrel, vis);
    }
    Mat3 DIF, CDI;
    rigid::friction_to_diffusion(FACR, sums.FRI, sums.COU, sums.FRR, DIF, CDI);
    rigid::centre_of_diffusion(IP, DIF, CDI, ref);

    int IER = 0;
    rotrlx_d(IP, IER);
    if (IER == 1) fio::write(6, "(' ERROR IN DIAGONALIZING DIR')");

    if (FACV == FACV_ESTIMATE) {
        float AREAC = 0.0f, DIFANIS = 0.0f;
        fvis(X, E, N, NDIM, tens.DTT, DIFANIS, AREAC, estimfvolv.FVOLV);
        estimfvolv.AREAC = AREAC;
        estimfvolv.DIFANIS = DIFANIS;
        FACV = estimfvolv.FVOLV;
    }

    viscos_vol(FACV, IP, vis, ref);
}

void trv_vol(float FACG, float FACR, float& FACV, int IP, int NDIM, int N, float* X,
             const float* E, int NBDIM, float* /*B*/) {
    // INFO2 keeps its value when a failed factorisation skips the inversion: the notice shows it.
    // The friction supermatrix stays in the method's own full-storage work matrix (see
    // rigid::friction_block); B is not needed.
    rigid::direct_method(HI_RPY, FACG, FACR, FACV, invinfo.INFO2VOL, IP, NDIM, N, X, E, NBDIM,
                         nullptr);
}

void rigid::fill_lower(float* A, int n) { complete_lower(A, n, n >= 600 ? rigid::thread_budget() : 1); }

}  // namespace vardolin
