// The packed 3N x 3N mobility supermatrix and its 3x3 bead-pair blocks.
#include <algorithm>
#include <cmath>

#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"

namespace vardolin {

// Column block of bead j: for every bead k < j the block (k, j) in the rows of bead k, then the
// upper triangle of the diagonal block. col[r], r = 1..3, points at row 1 of the column
// 3(j-1)+r; rows 1..3j of that column are contiguous in packed and in full storage alike. The
// three columns are written as three sequential streams, each word once.
void rigid::mobility_columns(float* const col[4], int IND, int j, CoordView<const float> x,
                             const float* E) {
    const float find = static_cast<float>(IND);
    float R[4];
    float BB[4][4];  // BB[r][c], 1-based
    const float sj = E[j - 1];
    for (int k = 1; k < j; ++k) {
        float* const rows[4] = {nullptr, col[1] + 3 * (k - 1), col[2] + 3 * (k - 1),
                                col[3] + 3 * (k - 1)};
        if (IND == HI_NONE) {
            for (int r = 1; r <= 3; ++r) std::fill(rows[r], rows[r] + 3, 0.0f);
            continue;
        }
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
                for (int c = 1; c <= 3; ++c)
                    BB[r][c] = 6.0f * ((r == c ? c1 : 0.0f) + c2 * R[r] * R[c]);
        } else {
            // Overlap form of two beads closer than the sum of their radii.
            const float s = sj == sk ? sj : std::cbrt((sk * sk * sk + sj * sj * sj) * 0.5f);
            const float cc = 1.0f - 9.0f * rr / (32.0f * s);
            const float K = 32.0f * s * rr;
            for (int r = 1; r <= 3; ++r)
                for (int c = 1; c <= 3; ++c)
                    BB[r][c] = (1.0f / s) * ((r == c ? cc : 0.0f) + 3.0f * R[r] * R[c] / K);
        }
        // Word (row c of bead k, column r of bead j) := BB(r, c).
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) rows[r][c - 1] = BB[r][c];
    }

    // Diagonal block: the self-mobility 1/sigma_j, upper triangle only.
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
        for (int c = 1; c <= (J < I ? 3 : r); ++c)
            B[packed_offset(3 * (J - 1) + c, 3 * (I - 1) + r)] = BB(r, c);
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
