// The packed diffusion matrix 2 DELTAT D of the Brownian step, and its divergence term.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "dynamics/blas.hpp"
#include "dynamics/dynamics.hpp"
#include "records/dynamics_records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/threads.hpp"
#include "runtime/fio.hpp"
#include "runtime/processor.hpp"
#include "sampling/vectors.hpp"

namespace vardolin {

namespace {

// Two coincident beads have no direction between them: with Oseen interaction their block stays
// positive definite, so the factorisation does not fail, and the forces along their bond come out
// not a number. The run stops here instead, naming them, on the screen as a failed factorisation
// does.
[[noreturn]] void coincident_beads(int j, int i) {
    fio::write(fio::SCREEN,
               "('*** ERROR: beads', I5, ' and', I5, ' coincide (distance 0) under Oseen interaction:', /, "
               "'    Fail in Cholesky decomposition. Move them apart or use Rotne-Prager-Yamakawa (INTER 2)')",
               j, i);
    stop_run();
}

// Where the upper triangle of a symmetric matrix goes: packed (ld 0), or full storage with
// leading dimension ld, and then also into the second full matrix t when it is not null; and
// whether the build writes the pair vectors and distances too. In full storage the first
// column stored is column q0 (the columns of a trailing block alone). Indices are 0-based,
// p <= q.
struct UpperOut {
    float* s;
    float* t;
    int ld;
    bool pairs = true;
    int q0 = 0;
    // Rows 0.. of column q (contiguous in both layouts) in s, and in t (null when there is none).
    float* column(int q) const {
        return s + (ld == 0 ? static_cast<std::size_t>(q) * (q + 1) / 2 : static_cast<std::size_t>(q - q0) * ld);
    }
    float* copy_column(int q) const {
        return t == nullptr || ld == 0 ? nullptr : t + static_cast<std::size_t>(q - q0) * ld;
    }
    void put(int p, int q, float v) const {
        column(q)[p] = v;
        if (float* c = copy_column(q)) c[p] = v;
    }
};

// The beads' coordinates and radii, one array each, for the build.
struct BeadArrays {
    std::vector<float> x, y, z, s;
};

// The vector forms of the build. Each lane rounds as the scalar operation does, so that every
// form gives the bits of the scalar code.

// out[0..11] := a0 b0 c0 a1 b1 c1 a2 b2 c2 a3 b3 c3.
#if defined(__SSE2__)
inline void interleave3(__m128 a, __m128 b, __m128 c, float* out) {
    const __m128 ab_lo = _mm_unpacklo_ps(a, b);                            // a0 b0 a1 b1
    const __m128 ab_hi = _mm_unpackhi_ps(a, b);                            // a2 b2 a3 b3
    const __m128 ca = _mm_shuffle_ps(c, ab_lo, _MM_SHUFFLE(3, 2, 0, 0));   // c0 c0 a1 b1
    const __m128 bc = _mm_shuffle_ps(ab_lo, c, _MM_SHUFFLE(1, 1, 3, 3));   // b1 b1 c1 c1
    const __m128 ca2 = _mm_shuffle_ps(c, ab_hi, _MM_SHUFFLE(3, 2, 2, 2));  // c2 c2 a3 b3
    const __m128 bc2 = _mm_shuffle_ps(ab_hi, c, _MM_SHUFFLE(3, 3, 3, 3));  // b3 b3 c3 c3
    _mm_storeu_ps(out, _mm_shuffle_ps(ab_lo, ca, _MM_SHUFFLE(2, 0, 1, 0)));
    _mm_storeu_ps(out + 4, _mm_shuffle_ps(bc, ab_hi, _MM_SHUFFLE(1, 0, 2, 0)));
    _mm_storeu_ps(out + 8, _mm_shuffle_ps(ca2, bc2, _MM_SHUFFLE(2, 0, 2, 0)));
}
#endif

// One pair at a time (the pairs left over by the vector forms).
namespace scalar {
using V = float;
inline float sqrt_of(float a) { return std::sqrt(a); }
inline bool greater(float a, float b) { return a > b; }
inline float select(bool m, float a, float b) { return m ? a : b; }
inline bool none(bool m) { return !m; }
inline float load(const float* p) { return *p; }
inline void store_lanes(float a, float* p) { *p = a; }
inline void store_interleaved(float a, float b, float c, float* out) {
    out[0] = a;
    out[1] = b;
    out[2] = c;
}
#include "dynamics/diften_lanes.inc"
}  // namespace scalar

// Four pairs at a time where the processor has SSE2 (every x86-64 one).
#if defined(__SSE2__)
namespace sse2 {
constexpr int LANES = 4;
struct V {
    __m128 v;
    V(__m128 x) : v(x) {}
    V(float x) : v(_mm_set1_ps(x)) {}
};
inline V operator+(V a, V b) { return _mm_add_ps(a.v, b.v); }
inline V operator-(V a, V b) { return _mm_sub_ps(a.v, b.v); }
inline V operator*(V a, V b) { return _mm_mul_ps(a.v, b.v); }
inline V operator/(V a, V b) { return _mm_div_ps(a.v, b.v); }
inline V sqrt_of(V a) { return _mm_sqrt_ps(a.v); }
struct Mask {
    __m128 m;
};
inline Mask greater(V a, V b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
inline V select(Mask m, V a, V b) { return _mm_or_ps(_mm_and_ps(m.m, a.v), _mm_andnot_ps(m.m, b.v)); }
inline bool none(Mask m) { return _mm_movemask_ps(m.m) == 0; }
inline V load(const float* p) { return _mm_loadu_ps(p); }
inline void store_lanes(V a, float* p) { _mm_storeu_ps(p, a.v); }
inline void store_interleaved(V a, V b, V c, float* out) { interleave3(a.v, b.v, c.v, out); }
#include "dynamics/diften_lanes.inc"
}  // namespace sse2
#endif

// Eight pairs at a time where the processor has AVX2, chosen at run time. Neither this form
// nor any other is compiled with fused multiply-adds, which would round differently.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VARDOLIN_DIFTEN_AVX2 1
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
constexpr int LANES = 8;
struct V {
    __m256 v;
    V(__m256 x) : v(x) {}
    V(float x) : v(_mm256_set1_ps(x)) {}
};
inline V operator+(V a, V b) { return _mm256_add_ps(a.v, b.v); }
inline V operator-(V a, V b) { return _mm256_sub_ps(a.v, b.v); }
inline V operator*(V a, V b) { return _mm256_mul_ps(a.v, b.v); }
inline V operator/(V a, V b) { return _mm256_div_ps(a.v, b.v); }
inline V sqrt_of(V a) { return _mm256_sqrt_ps(a.v); }
struct Mask {
    __m256 m;
};
inline Mask greater(V a, V b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
inline V select(Mask m, V a, V b) { return _mm256_blendv_ps(b.v, a.v, m.m); }
inline bool none(Mask m) { return _mm256_movemask_ps(m.m) == 0; }
inline V load(const float* p) { return _mm256_loadu_ps(p); }
inline void store_lanes(V a, float* p) { _mm256_storeu_ps(p, a.v); }
inline void store_interleaved(V a, V b, V c, float* out) {
    interleave3(_mm256_castps256_ps128(a.v), _mm256_castps256_ps128(b.v), _mm256_castps256_ps128(c.v), out);
    interleave3(_mm256_extractf128_ps(a.v, 1), _mm256_extractf128_ps(b.v, 1), _mm256_extractf128_ps(c.v, 1), out + 12);
}
#include "dynamics/diften_lanes.inc"
}  // namespace avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif

using Coordinates = FArray2<float, 3, MAXBEADS>;

// The coordinates that the diffusion matrix is built from: X of pos, or in a periodic box those
// of the molecule as one piece (whole_molecule), so that a molecule that straddles a face has
// the interaction of its beads as they lie, with no image from another box. In a periodic box
// each call makes the copy anew (once a build).
const Coordinates& build_coordinates() {
    static Coordinates whole;
    return whole_coordinates(whole);
}

// The beads' coordinates (from X) and radii, one array each, for the build: bead i + 1 at i,
// or, when `order` is not null, bead order[i] (1-based) at i.
const BeadArrays& bead_arrays(const Coordinates& X, const std::vector<int>* order = nullptr) {
    static BeadArrays b;
    const int N = pos.N;
    // Room for the widest vector load.
    b.x.resize(N + 8);
    b.y.resize(N + 8);
    b.z.resize(N + 8);
    b.s.resize(N + 8);
    for (int i = 0; i < N; ++i) {
        const int bead = order != nullptr ? (*order)[i] : i + 1;
        b.x[i] = X(1, bead);
        b.y[i] = X(2, bead);
        b.z[i] = X(3, bead);
        b.s[i] = pos.SIGMA(bead);
    }
    return b;
}

// The columns of beads first..last (1-based) of 2 DELTAT D, with the pair vectors and distances
// of their pairs (RIJ and DIJ of record parfue), the pairs of a bead taken eight, then four at a
// time where the processor allows, and the rest one by one.
// Every element is the value of the pair coefficients times 2 DELTAT, rounded once more, as
// the scaling of the whole matrix after the build rounds it.
void diften_columns(const UpperOut& out, const BeadArrays& b, int first, int last) {
    const int inter = bddata.INTER;
    const float sigma1 = pos.SIGMA(1);
    const float twodt = 2.0f * bddata.DELTAT;
#if defined(VARDOLIN_DIFTEN_AVX2)
    const bool wide = processor::has_avx2();
#endif
    for (int i = first - 1; i < last; ++i) {
        int j = 0;
#if defined(VARDOLIN_DIFTEN_AVX2)
        if (wide)
            for (; j + avx2::LANES <= i; j += avx2::LANES) avx2::pair_group(out, b, inter, sigma1, twodt, i, j);
#endif
#if defined(__SSE2__)
        for (; j + sse2::LANES <= i; j += sse2::LANES) sse2::pair_group(out, b, inter, sigma1, twodt, i, j);
#endif
        for (; j < i; ++j) scalar::pair_group(out, b, inter, sigma1, twodt, i, j);
        const float diag = twodt * (sigma1 / b.s[i]);
        for (int c = 0; c < 3; ++c)
            for (int a = 0; a <= c; ++a) out.put(3 * i + a, 3 * i + c, a == c ? diag : twodt * 0.0f);
    }
}

// G := DELTAT div D from the pair vectors of the last build, pair by pair in the order of the
// build (nonzero for overlapping Oseen pairs only). Under Oseen interaction the first pair of
// coincident beads stops the run.
void diften_divergence(float* G) {
    const int N = pos.N;
    const int inter = bddata.INTER;
    const float sigma1 = pos.SIGMA(1);
    for (int c = 0; c < 3 * N; ++c) G[c] = 0.0f;
    if (inter != 1) return;
    int k = 0;
    for (int i = 1; i <= N; ++i) {
        const float si = pos.SIGMA(i);
        for (int j = 1; j < i; ++j) {
            ++k;
            const float d[3] = {parfue.RIJ(1, k), parfue.RIJ(2, k), parfue.RIJ(3, k)};
            const float r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (r2 == 0.0f) coincident_beads(j, i);
            const float s = si + pos.SIGMA(j);
            if (!(s > parfue.DIJ(k))) continue;
            for (int a = 0; a < 3; ++a) {
                const float g = 1.5f * sigma1 * d[a] / (r2 * s);
                G[3 * (i - 1) + a] += g;
                G[3 * (j - 1) + a] -= g;
            }
        }
    }
    const float deltat = bddata.DELTAT;
    for (int c = 0; c < 3 * N; ++c) G[c] = deltat * G[c];
}

void check_order() {
    const int N = pos.N;
    if (N > MAXBEADS) stop_run();
    const std::int64_t NSIG = static_cast<std::int64_t>(3 * N) * (3 * N + 1) / 2;
    if (NSIG > NSIGMX) {
        fio::write(fio::SCREEN, "(' NSIG=', I6, '  IS GREATER THAN NSIGMX=', I6)", NSIG, NSIGMX);
        stop_run();
    }
}

}  // namespace

void diften(float* S, float* G) {
    check_order();
    diften_columns(UpperOut{S, nullptr, 0}, bead_arrays(build_coordinates()), 1, pos.N);
    diften_divergence(G);
}

namespace {

// Where piece u of `pieces` of the columns of an upper triangle of order n begins (0-based; piece
// `pieces` begins at n): the pieces share the triangle's area evenly (column q holds q + 1 rows).
int area_edge(int n, int u, int pieces) { return static_cast<int>(std::lround(n * std::sqrt(double(u) / pieces))); }

// Piece k of `pieces` of the columns of the first n beads of 2 DELTAT D, pieces of equal area
// (bead i has i blocks in its columns).
void build_piece(const UpperOut& out, const BeadArrays& beads, int n, int k, int pieces) {
    const int first = area_edge(n, k, pieces) + 1, last = area_edge(n, k + 1, pieces);
    if (first <= last) diften_columns(out, beads, first, last);
}

// The columns of the first n beads of 2 DELTAT D on `threads` threads of the team (the calling
// thread among them, after `beside` when there is one), in pieces of equal area taken in turn:
// a thread that starts late takes fewer.
void build_in_pieces(const UpperOut& out, const BeadArrays& beads, int n, int threads,
                     const std::function<void()>* beside) {
    // At most one builder for 16 beads.
    const int builders = std::max(1, std::min(threads, n / 16)) + (beside != nullptr ? 1 : 0);
    const int pieces = builders == 1 ? 1 : 8 * builders;
    std::atomic<int> next{0};
    rigid::team_run(builders, [&](int t) {
        if (beside != nullptr && t == 0) (*beside)();
        for (int k = next.fetch_add(1); k < pieces; k = next.fetch_add(1)) build_piece(out, beads, n, k, pieces);
    });
}

}  // namespace

void diften_full(float* S, float* T, int ld, float* G, int threads) {
    check_order();
    build_in_pieces(UpperOut{S, T, ld}, bead_arrays(build_coordinates()), pos.N, threads, nullptr);
    diften_divergence(G);
}

void diften_full(float* S, float* T, int ld, float* G, int threads, const std::function<void()>& beside) {
    check_order();
    build_in_pieces(UpperOut{S, T, ld}, bead_arrays(build_coordinates()), pos.N, threads, &beside);
    diften_divergence(G);
}

void diften_matrix(float* S, int ld, int threads) {
    check_order();
    build_in_pieces(UpperOut{S, nullptr, ld, false}, bead_arrays(build_coordinates()), pos.N, threads, nullptr);
}

void diften_rest(float* S, int ld) {
    check_order();
    diften_columns(UpperOut{S, nullptr, ld}, bead_arrays(build_coordinates()), 1, pos.N);
}

void diften_divergence_term(float* G) {
    check_order();
    diften_divergence(G);
}

namespace {

// The pair block c1 I + c2 u u^T (u the unit vector of d) of `diften` as a function of the
// distance r, with the derivatives of c1 and c2 in r, in double precision.
struct PairBlock {
    double c1, c2, dc1, dc2;
};
PairBlock pair_block(int inter, double r, double si, double sj, double sigma1) {
    const double s = si + sj;
    const bool overlap = s > r;
    if (inter == 1) {
        if (overlap) return {0.75 * sigma1 / s, 0.75 * sigma1 / s, 0.0, 0.0};
        const double c = 0.75 * sigma1 / r, dc = -c / r;
        return {c, c, dc, dc};
    }
    if (!overlap) {
        const double k = 0.75 * sigma1, s2 = si * si + sj * sj, r2 = r * r, r4 = r2 * r2;
        return {k * (1.0 / r + s2 / (3.0 * r2 * r)), k * (1.0 / r - s2 / (r2 * r)), k * (-1.0 / r2 - s2 / r4),
                k * (-1.0 / r2 + 3.0 * s2 / r4)};
    }
    return {(1.0 - 9.0 * r / (16.0 * s)) * 2.0 * sigma1 / s, r * 0.375 * sigma1 / (s * s),
            -9.0 * sigma1 / (8.0 * s * s), 0.375 * sigma1 / (s * s)};
}

// Bead pair geometry: d = X(j) - X(i), its length and unit vector.
struct Pair {
    double d[3], r, u[3];
};
Pair pair(const Coordinates& X, int i, int j) {
    Pair p;
    double r2 = 0.0;
    for (int a = 0; a < 3; ++a) {
        p.d[a] = double(X(a + 1, j)) - double(X(a + 1, i));
        r2 += p.d[a] * p.d[a];
    }
    p.r = std::sqrt(r2);
    for (int a = 0; a < 3; ++a) p.u[a] = p.r > 0.0 ? p.d[a] / p.r : 0.0;
    return p;
}

// v += the divergence of the pair block of beads i and j with respect to the position of j,
// (c1' + c2' + 2 c2 / r) u. It is zero for beads that do not overlap (in both far forms
// c1' + c2' = -2 c2 / r): a pair clearly apart is passed over before any square root. Coincident
// beads have no direction and add nothing (under Oseen interaction they have stopped the run).
void add_pair_divergence(const Coordinates& X, int inter, int i, int j, double* v) {
    double r2 = 0.0;
    for (int a = 0; a < 3; ++a) {
        const double d = double(X(a + 1, j)) - double(X(a + 1, i));
        r2 += d * d;
    }
    const double s = double(pos.SIGMA(i)) + double(pos.SIGMA(j));
    if (r2 > 1.000001 * s * s) return;
    const Pair p = pair(X, i, j);
    if (!(p.r > 0.0)) return;
    const PairBlock c = pair_block(inter, p.r, pos.SIGMA(i), pos.SIGMA(j), pos.SIGMA(1));
    const double f = c.dc1 + c.dc2 + 2.0 * c.c2 / p.r;
    for (int a = 0; a < 3; ++a) v[a] += f * p.u[a];
}

// Whether beads i and j are at distance 0 in X, as the build finds it.
bool coincide(const Coordinates& X, int i, int j) {
    const float d0 = X(1, j) - X(1, i), d1 = X(2, j) - X(2, i), d2 = X(3, j) - X(3, i);
    return d0 * d0 + d1 * d1 + d2 * d2 == 0.0f;
}

// Under Oseen interaction the first pair of coincident beads, in the order of `diften`, stops the
// run as it stops `diften`.
void check_coincident_oseen(const Coordinates& X) {
    for (int i = 2; i <= pos.N; ++i)
        for (int j = 1; j < i; ++j)
            if (coincide(X, j, i)) coincident_beads(j, i);
}

// When a factorisation over the coordinates of the beads `order` (3 rows each) failed at row
// INFO (1-based) and that row's bead lies at distance 0 from a bead before it in `order` or from
// one of the beads `also`, the screen line that names the two.
void name_coincident_beads(const Coordinates& X, int INFO, const std::vector<int>& order,
                           const std::vector<int>& also) {
    const int k = (INFO - 1) / 3;
    if (INFO < 1 || k >= static_cast<int>(order.size())) return;
    const int bead = order[k];
    int other = 0;
    for (int l = 0; l < k && other == 0; ++l)
        if (coincide(X, order[l], bead)) other = order[l];
    for (int b : also)
        if (other == 0 && coincide(X, b, bead)) other = b;
    if (other == 0) return;
    const int first = std::min(bead, other), second = std::max(bead, other);
    if (bddata.INTER == 1)
        fio::write(fio::SCREEN,
                   "('*** ERROR: beads', I5, ' and', I5, ' coincide (distance 0) under Oseen interaction:')", first,
                   second);
    else
        fio::write(fio::SCREEN,
                   "('*** ERROR: beads', I5, ' and', I5, ' coincide (distance 0) under Rotne-Prager-Yamakawa "
                   "interaction:')",
                   first, second);
}

// Scratch arrays of the constrained build, kept from call to call: the held beads' columns of
// 2 DELTAT D (3N x 3 held, single precision), the factor of their block, Z and its single
// precision copy.
struct ConstrainedScratch {
    std::vector<float> columns, zf;
    std::vector<double> uhh, z;
};
ConstrainedScratch scratch;

}  // namespace

void constrained_diften_full(float* S, float* T, int ld, float* G, HeldBeads& h, int threads) {
    check_order();
    const int inter = bddata.INTER;
    const Coordinates& X = build_coordinates();
    if (inter == 1) check_coincident_oseen(X);
    const int N = pos.N;
    const int nm = static_cast<int>(h.moving.size()), nh = static_cast<int>(h.held.size());
    const int m = 3 * nm, c = 3 * nh, n3 = 3 * N;
    std::vector<int> order(h.moving);
    order.insert(order.end(), h.held.begin(), h.held.end());
    const BeadArrays& beads = bead_arrays(X, &order);

    // 2 DELTAT D with the moving beads first and the held beads last, in single precision as in
    // `diften` (each element with its bits there): its moving block into S, the held beads'
    // columns (D_mh above D_hh) into the scratch columns.
    build_in_pieces(UpperOut{S, nullptr, ld, false}, beads, nm, threads, nullptr);
    ConstrainedScratch& w = scratch;
    w.columns.resize(static_cast<std::size_t>(n3) * c);
    diften_columns(UpperOut{w.columns.data(), nullptr, n3, false, m}, beads, nm + 1, N);

    // U^T U = 2 DELTAT D_hh and Z = U^-T 2 DELTAT D_hm, in double precision: S -= Z^T Z then
    // makes the Schur complement, and W^T = U^-1 Z = D_hh^-1 D_hm.
    w.uhh.assign(static_cast<std::size_t>(c) * c, 0.0);
    w.z.resize(static_cast<std::size_t>(c) * m);
    for (int k = 0; k < c; ++k) {
        const float* col = w.columns.data() + static_cast<std::size_t>(k) * n3;
        for (int l = 0; l <= k; ++l) w.uhh[l + static_cast<std::size_t>(k) * c] = col[m + l];
        for (int p = 0; p < m; ++p) w.z[k + static_cast<std::size_t>(p) * c] = col[p];
    }
    int info = 0;
    dpotrf_("U", &c, w.uhh.data(), &c, &info, 1);
    if (info != 0) {
        name_coincident_beads(X, info, h.held, {});
        fio::write_list(fio::SCREEN, "Fail in Cholesky decomposition of the fixed beads' diffusion matrix");
        stop_run();
    }
    const double one = 1.0;
    dtrsm_("L", "U", "T", "N", &c, &m, &one, w.uhh.data(), &c, w.z.data(), &c, 1, 1, 1, 1);
    w.zf.assign(w.z.begin(), w.z.end());
    const float minus = -1.0f, plus = 1.0f;
    ssyrk_("U", "T", &m, &c, &minus, w.zf.data(), &c, &plus, S, &ld, 1, 1);
    if (T != nullptr) {
        // The copy in pieces of equal area, as the build.
        const int copiers = std::max(1, std::min(threads, nm / 16));
        rigid::team_run(copiers, [&](int t) {
            for (int q = area_edge(m, t, copiers); q < area_edge(m, t + 1, copiers); ++q)
                std::memcpy(T + static_cast<std::size_t>(q) * ld, S + static_cast<std::size_t>(q) * ld,
                            sizeof(float) * static_cast<std::size_t>(q + 1));
        });
    }
    h.W = w.z;
    dtrsm_("L", "U", "N", "N", &c, &m, &one, w.uhh.data(), &c, h.W.data(), &c, 1, 1, 1, 1);
    const double* Y = h.W.data();  // Y(k, p) = (D_hh^-1 D_hm)(k, p) at k + p c

    // div D~ = sum over moving j of div_j D_ij  -  D_mh D_hh^-1 V  -  P, where V_l is the sum over
    // moving j of div_j D_lj, and P_i,a the sum over held k, b and e of d(D_ik)_ae/dx_i,b Y_ke,ib
    // (the derivative of D_ik in the position of bead i; D_ik depends on it through X(k) - X(i)).
    // The pair blocks of Rotne-Prager-Yamakawa interaction, far or overlapping, are free of
    // divergence: the first two terms are those of Oseen interaction alone.
    std::vector<double> g(m, 0.0), v(c, 0.0);
    if (inter == 1) {
        for (int i = 0; i < nm; ++i)
            for (int j = 0; j < i; ++j) {
                double dv[3] = {0.0, 0.0, 0.0};
                add_pair_divergence(X, inter, h.moving[i], h.moving[j], dv);
                // The block of j and i in the position of i is the same divergence turned round.
                for (int a = 0; a < 3; ++a) {
                    g[3 * i + a] += dv[a];
                    g[3 * j + a] -= dv[a];
                }
            }
        for (int l = 0; l < nh; ++l)
            for (int j = 0; j < nm; ++j) add_pair_divergence(X, inter, h.held[l], h.moving[j], &v[3 * l]);
        for (int p = 0; p < m; ++p)
            for (int k = 0; k < c; ++k) g[p] -= Y[k + static_cast<std::size_t>(p) * c] * v[k];
    }
    for (int i = 0; i < nm; ++i)
        for (int k = 0; k < nh; ++k) {
            const Pair pr = pair(X, h.moving[i], h.held[k]);
            if (!(pr.r > 0.0)) continue;
            const PairBlock cb = pair_block(inter, pr.r, pos.SIGMA(h.moving[i]), pos.SIGMA(h.held[k]), pos.SIGMA(1));
            const double* u = pr.u;
            for (int a = 0; a < 3; ++a) {
                double sum = 0.0;
                for (int b = 0; b < 3; ++b)
                    for (int e = 0; e < 3; ++e) {
                        // d T_ae / d d_b for the pair vector d = X(k) - X(i); minus it in X(i).
                        const double dT = cb.dc1 * u[b] * (a == e ? 1.0 : 0.0) + cb.dc2 * u[b] * u[a] * u[e] +
                                          cb.c2 / pr.r *
                                              (((a == b ? 1.0 : 0.0) - u[a] * u[b]) * u[e] +
                                               u[a] * ((e == b ? 1.0 : 0.0) - u[e] * u[b]));
                        sum -= dT * Y[(3 * k + e) + static_cast<std::size_t>(3 * i + b) * c];
                    }
                g[3 * i + a] -= sum;
            }
        }
    const double deltat = bddata.DELTAT;
    for (int p = 0; p < m; ++p) G[p] = static_cast<float>(deltat * g[p]);
}

void diffusion_factor_failed(int INFO, const HeldBeads* h) {
    if (INFO == 0) return;
    const Coordinates& X = build_coordinates();
    if (h != nullptr) {
        name_coincident_beads(X, INFO, h->moving, h->held);
    } else {
        std::vector<int> order(static_cast<std::size_t>(pos.N));
        for (int i = 0; i < pos.N; ++i) order[static_cast<std::size_t>(i)] = i + 1;
        name_coincident_beads(X, INFO, order, {});
    }
    cholesky_failed(INFO);
}

}  // namespace vardolin
