// The portable form of the first sweep over the ordered bead pairs: the reference form's
// operations on four-lane vectors that hold independent entries, a row of a 3x3 accumulator
// (lane b-1 the entry (a, b)) or TIN (lane a-1); no entry's sum is split or regrouped, so the
// sums are the bits of reference_first_sweep.
#include <cstring>

#include "rigidbody/direct_passes.hpp"

namespace vardolin::rigid {

namespace {

// Row of a block, p[0..2], with a zero fourth lane. Reads p[3] too, which lies in the same
// column for every block but the last of a column: that one takes load_last_row.
inline v4 load_row(const float* p) {
    v4 v;
    std::memcpy(&v, p, sizeof v);
    const v4i keep = {-1, -1, -1, 0};
    return reinterpret_cast<v4>(reinterpret_cast<v4i>(v) & keep);
}
inline v4 load_last_row(const float* p) { return v4{p[0], p[1], p[2], 0.0f}; }

}  // namespace

template <bool OWN_FT, bool OWN_CR>
void sweep_portable(const Friction& xi, int N, const BeadVectors& beads, PairSums& s) {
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
                const v4 D =
                    reinterpret_cast<v4>((reinterpret_cast<v4i>(R1) & lane0) | (reinterpret_cast<v4i>(R2) & lane1) |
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

template void sweep_portable<true, true>(const Friction&, int, const BeadVectors&, PairSums&);
template void sweep_portable<true, false>(const Friction&, int, const BeadVectors&, PairSums&);
template void sweep_portable<false, true>(const Friction&, int, const BeadVectors&, PairSums&);

}  // namespace vardolin::rigid
