// The fill of the lower triangle of a symmetric matrix in full storage from its upper triangle:
// plain copies of the words, so every form gives the bits of the reference form
// (reference_fill in trv_vol.cpp). The tiled form fills a whole matrix, its strips dealt out
// to threads; the bead-by-bead form fills the three columns of one bead at a time, just before
// a sweep reads them or ahead of sweeps on other threads.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "rigidbody/direct_passes.hpp"
#include "rigidbody/threads.hpp"

namespace vardolin::rigid {

namespace {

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

}  // namespace

// Tile by tile, so that both the rows read and the columns written stay in cache. Off the
// diagonal, four columns at a time go through 4 x 4 register transposes. The strips of TILE
// columns are dealt out to nt threads in turn (each writes only its own strips).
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
    fork_join(m, [&](int t) {
        for (int s = t; s < strips; s += m) {
            const int q0 = s * TILE;
            const int q1 = std::min(n, q0 + TILE);
            for (int p0 = q0; p0 < n; p0 += TILE) {
                const int p1 = std::min(n, p0 + TILE);
                if (p1 + TILE <= n) {
                    // The next tile is fetched into cache while this one is copied, so that the
                    // fill of a large matrix does not wait on memory: its source rows q0..q1-1 of
                    // the columns p1..p1+TILE-1, and its destination rows p1..p1+TILE-1 of the
                    // columns q0..q1-1.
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

#if VARDOLIN_HAVE_AVX512_FORMS
// Every word below the diagonal of the three columns from its mirror in the rows p0..p0+2 of
// the upper triangle, four columns q at a time through a 4 x 4 register transpose (the fourth
// row read, p0+3, is not written). Those rows are read across the columns, but each cache line
// read holds the rows of the next few beads as well, and the columns written are read at once
// by the sweep.
VARDOLIN_AVX512 void fill_bead_columns(float* A, int n, int p0) {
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
        transpose_block4<3>(A + static_cast<std::size_t>(p0) + static_cast<std::size_t>(q) * ld, c0 + q, ld);
    for (; q < n; ++q) {
        const float* src = A + static_cast<std::size_t>(p0) + static_cast<std::size_t>(q) * ld;
        c0[q] = src[0];
        c1[q] = src[1];
        c2[q] = src[2];
    }
}

VARDOLIN_AVX512 void fill_publishing(float* full, int N, std::atomic<int>& progress) {
    for (int i = 1; i <= N; ++i) {
        fill_bead_columns(full, 3 * N, 3 * (i - 1));
        progress.store(i, std::memory_order_release);
    }
}
#endif

}  // namespace vardolin::rigid
