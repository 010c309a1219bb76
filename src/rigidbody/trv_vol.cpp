// Volume-corrected direct method: every rigid-body property of one bead model with
// Rotne-Prager-Yamakawa interaction and volume corrections of the radius of gyration, the
// rotational friction and the intrinsic viscosity.
//
// The friction and viscosity steps need sums over all N^2 bead pairs of the friction
// supermatrix Xi. They stream once through its packed upper triangle (column by column, as it
// is stored), take each block Xi_kl (k < l) together with its transpose Xi_lk, and gather per-bead
// sums; the sums over pairs follow from those in O(N).
//
// Every step after the centre and volume works on the coordinates relative to the centre of
// the beads, and the centres of diffusion and viscosity are referred back to the caller's
// origin at the end. The method is the same about any origin, but in single precision the
// friction about a far origin (r^2 times the bead frictions) cancels away the digits of the
// rotational and translational results: a chain 100 of its sizes from the origin lost three
// digits of its viscosity, and one 1000 sizes away gave meaningless values. The caller's
// coordinates are left untouched.
#include <algorithm>
#include <cmath>
#include <vector>

#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Per-bead sums over the friction supermatrix, 9 words (3x3, column by column) per bead:
//   S_k = sum_l Xi_kl        T_k = sum_l Xi_kl U_l,   U_l the cross-product matrix of r_l.
struct BeadSums {
    std::vector<float> S, T;  // allocated once at the largest N met
    float* s(int k) { return S.data() + 9 * static_cast<std::size_t>(k - 1); }
    float* t(int k) { return T.data() + 9 * static_cast<std::size_t>(k - 1); }
};
BeadSums sums;

inline float& m3(float* M, int a, int b) { return M[(a - 1) + 3 * (b - 1)]; }

// acc += M * U(r), with U(r) = [[0, -z, y], [z, 0, -x], [-y, x, 0]].
inline void add_mul_skew(float* acc, const float M[3][3], const float* r) {
    // column b of M U: sum_c M(:, c) U(c, b)
    const float x = r[0], y = r[1], z = r[2];
    for (int a = 0; a < 3; ++a) {
        acc[a + 0] += M[a][1] * z - M[a][2] * y;
        acc[a + 3] += -M[a][0] * z + M[a][2] * x;
        acc[a + 6] += M[a][0] * y - M[a][1] * x;
    }
}

// Fills sums.S and sums.T from the packed friction supermatrix B.
void gather_bead_sums(const float* B, int NDIM, int N, const float* X) {
    const auto x = rigid::coords(X, NDIM);
    const std::size_t need = 9 * static_cast<std::size_t>(N);
    if (sums.S.size() < need) {
        sums.S.resize(need);
        sums.T.resize(need);
    }
    std::fill(sums.S.begin(), sums.S.begin() + need, 0.0f);
    std::fill(sums.T.begin(), sums.T.begin() + need, 0.0f);

    float M[3][3], Mt[3][3];
    for (int j = 1; j <= N; ++j) {
        const float* col[3];
        for (int c = 0; c < 3; ++c) col[c] = B + packed_offset(1, 3 * (j - 1) + c + 1);
        const float rj[3] = {x(j, 1), x(j, 2), x(j, 3)};
        float Sj[9] = {}, Tj[9] = {};
        for (int k = 1; k < j; ++k) {
            // M = Xi_kj: rows of bead k, columns of bead j.
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) {
                    M[r][c] = col[c][3 * (k - 1) + r];
                    Mt[c][r] = M[r][c];
                }
            const float rk[3] = {x(k, 1), x(k, 2), x(k, 3)};
            float* Sk = sums.s(k);
            for (int c = 0; c < 3; ++c)
                for (int r = 0; r < 3; ++r) {
                    Sk[r + 3 * c] += M[r][c];
                    Sj[r + 3 * c] += Mt[r][c];
                }
            add_mul_skew(sums.t(k), M, rj);
            add_mul_skew(Tj, Mt, rk);
        }
        // Diagonal block, completed from its upper triangle.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r <= c; ++r) M[r][c] = M[c][r] = col[c][3 * (j - 1) + r];
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) Sj[r + 3 * c] += M[r][c];
        add_mul_skew(Tj, M, rj);
        float* Sjs = sums.s(j);
        float* Tjs = sums.t(j);
        for (int w = 0; w < 9; ++w) {
            Sjs[w] += Sj[w];
            Tjs[w] += Tj[w];
        }
    }
}

// Friction of the rigid body about the origin of X and its inversion: DIF, CDI, tens.DRR.
void origin_vol(float FACR, int NDIM, int N, const float* X, Mat3& DIF, Mat3& CDI) {
    const auto x = rigid::coords(X, NDIM);
    Mat3 FRI{}, COU{}, FRR{};
    for (int i = 1; i <= N; ++i) {
        const Mat3 UI = rigid::skew(x(i, 1), x(i, 2), x(i, 3));
        const float* Si = sums.s(i);
        const float* Ti = sums.t(i);
        for (int b = 1; b <= 3; ++b)
            for (int a = 1; a <= 3; ++a) {
                FRI(a, b) += Si[(a - 1) + 3 * (b - 1)];
                float cou = 0.0f, frr = 0.0f;
                for (int c = 1; c <= 3; ++c) {
                    cou += UI(a, c) * Si[(c - 1) + 3 * (b - 1)];
                    frr += UI(a, c) * Ti[(c - 1) + 3 * (b - 1)];
                }
                COU(a, b) += cou;
                FRR(a, b) -= frr;
            }
    }

    // Rotational friction of a sphere of the model's volume, or a small regularising term.
    float delta;
    if (FACR > 0.01f) {
        delta = FACR * other.VOL / 3.14159f;
    } else {
        const float TRFRR = FRR(1, 1) + FRR(2, 2) + FRR(3, 3);
        delta = 0.0001f * TRFRR;
    }
    for (int a = 1; a <= 3; ++a) FRR(a, a) += delta;

    FArray2<float, 6, 6> F66;
    for (int b = 1; b <= 3; ++b)
        for (int a = 1; a <= 3; ++a) {
            F66(a, b) = FRI(a, b);
            F66(3 + a, b) = COU(a, b);
            F66(a, 3 + b) = COU(b, a);
            F66(3 + a, 3 + b) = FRR(a, b);
        }
    int KDET = 0;
    spin_d(F66.data(), 6, 6, KDET);
    if (KDET != 0) fio::write(6, "(' ********** F66 IS SINGULAR')");
    for (int b = 1; b <= 3; ++b)
        for (int a = 1; a <= 3; ++a) {
            DIF(a, b) = F66(a, b);
            CDI(a, b) = F66(3 + a, b);
            tens.DRR(a, b) = F66(3 + a, 3 + b);
        }
}

// Viscosity centre, intrinsic viscosity and Scheraga-Mandelkern parameter. X holds the
// coordinates relative to ref; they are shifted to the viscosity centre for the second pass and
// left there.
void viscos_vol(float FACV, int IP, const float* B, int NDIM, int N, float* X, const float ref[3]) {
    const auto x = rigid::coords(X, NDIM);

    // First pass: SUM1 = sum_kl Xi_kl and TIN, both from the per-bead sums (each ordered pair
    // (k, l) and its mirror (l, k) give the same TIN term, so TIN is twice the sum over k).
    Mat3 SUM1{};
    float TIN[4] = {};
    for (int k = 1; k <= N; ++k) {
        float* S = sums.s(k);
        const float rk[4] = {0.0f, x(k, 1), x(k, 2), x(k, 3)};
        for (int b = 1; b <= 3; ++b)
            for (int a = 1; a <= 3; ++a) SUM1(a, b) += m3(S, a, b);
        for (int a = 1; a <= 3; ++a) {
            float t = 4.0f * m3(S, a, a) * rk[a];
            for (int b = 1; b <= 3; ++b) {
                if (b == a) continue;
                t += 3.0f * m3(S, b, b) * rk[a] + rk[b] * (3.0f * m3(S, a, b) - 2.0f * m3(S, b, a));
            }
            TIN[a] += 2.0f * t;
        }
    }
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
    int KDET = 0;
    spin_d(COEF.data(), 3, 3, KDET);
    if (KDET != 0) fio::write(6, "(/, ' ********** COEF IS SINGULAR. SPIN CALLED IN VISCOS')");
    for (int a = 1; a <= 3; ++a) {
        const float xcv = COEF(a, 1) * TIN[1] + COEF(a, 2) * TIN[2] + COEF(a, 3) * TIN[3];
        for (int i = 1; i <= N; ++i) x(i, a) -= xcv;
        travis.XCV(a) = ref[a - 1] + xcv;
    }
    if (IP != 0)
        fio::write(6, "(/, ' VISCOSITY CENTER', 3X, 3F10.4)", fio::arr(travis.XCV.data(), 3));

    // Second pass over the blocks with the shifted coordinates. Block (k, l) and its mirror
    // (l, k) contribute alike, so the blocks above the diagonal count twice.
    float S1 = 0.0f, S2 = 0.0f, S3 = 0.0f, S4 = 0.0f;
    float M[3][3];
    for (int l = 1; l <= N; ++l) {
        const float* col[3];
        for (int c = 0; c < 3; ++c) col[c] = B + packed_offset(1, 3 * (l - 1) + c + 1);
        const float rl[3] = {x(l, 1), x(l, 2), x(l, 3)};
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
        for (int k = 1; k <= l; ++k) {
            if (k < l) {
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < 3; ++r) M[r][c] = col[c][3 * (k - 1) + r];
            } else {
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r <= c; ++r) M[r][c] = M[c][r] = col[c][3 * (l - 1) + r];
            }
            const float w = k < l ? 2.0f : 1.0f;
            const float rk[3] = {x(k, 1), x(k, 2), x(k, 3)};
            const float tr = M[0][0] + M[1][1] + M[2][2];
            float t1 = 0.0f, t2 = 0.0f, t3 = 0.0f, t4 = 0.0f;
            for (int a = 0; a < 3; ++a) {
                const float paa = rk[a] * rl[a];
                t1 += M[a][a] * paa;
                t4 += paa * (tr - M[a][a]);
                for (int b = 0; b < 3; ++b) {
                    if (b == a) continue;
                    const float pab = rk[a] * rl[b];
                    t2 += M[b][a] * pab;
                    t3 += M[a][b] * pab;
                }
            }
            s1 += w * t1;
            s2 += w * t2;
            s3 += w * t3;
            s4 += w * t4;
        }
        S1 += s1;
        S2 += s2;
        S3 += s3;
        S4 += s4;
    }

    travis.VIS = 2.5f * other.VOL * FACV +
                 18.849541f * (S1 / 15.0f + S2 / 20.0f - S3 / 30.0f + S4 / 20.0f);
    if (IP != 0) fio::write(6, "(/, ' INTRINSIC VISCOSITY', 3X, 1PE10.3)", travis.VIS);
    travis.SMP = std::cbrt(travis.VIS * 6.023e23f / 100.0f) * travis.DT / 18.849541f;
    if (IP != 0)
        fio::write(6, "(/, ' SCHERAGA-MANDELKERN PARAMETER', 3X, 1PE15.4)", travis.SMP);
}

}  // namespace

void trv_vol(float FACG, float FACR, float& FACV, int IP, int NDIM, int N, float* X,
             const float* E, int NBDIM, float* B) {
    // INFO2 keeps its value when a failed factorisation skips the inversion: the notice shows it.
    static int INFO2 = 0;
    const int IND = HI_RPY;
    const int N3 = 3 * N;
    const auto x = rigid::coords(static_cast<const float*>(X), NDIM);

    if (IP != 0) {
        fio::write(6,
                   "(/, /, ' SUBROUTINE TRV HAS ENTERED', /, ' VALUES OF THE CONTROL "
                   "PARAMETERS', /, '  IND   IP', /, 2I5)",
                   IND, IP);
        fio::write(6, "(/, ' CARTESIAN COORDINATES AND RADII OF THE ELEMENTS')");
        for (int i = 1; i <= N; ++i)
            fio::write(6, "(I4, 4F13.4)", i, x(i, 1), x(i, 2), x(i, 3), E[i - 1]);
    }

    rigid::centre_volume_gyration(FACG, IP, NDIM, N, X, E);

    // Coordinates relative to the centre of the beads, N x 3, allocated once.
    static std::vector<float> xrel;
    if (xrel.size() < 3 * static_cast<std::size_t>(N)) xrel.resize(3 * static_cast<std::size_t>(N));
    const float ref[3] = {other.XCM(1), other.XCM(2), other.XCM(3)};
    const auto xr = rigid::coords(xrel.data(), N);
    for (int a = 1; a <= 3; ++a)
        for (int i = 1; i <= N; ++i) xr(i, a) = x(i, a) - ref[a - 1];

    build_d(B, NBDIM, IND, N, N, xrel.data(), E);
    int INFO1 = 0;
    invsto_d(B, NBDIM, N3, INFO1, INFO2);
    if (INFO1 != 0 || INFO2 != 0)
        fio::write(6,
                   "(' ERROR: INFO1=', I1, ' INFO2=', I1, ' . SEE INSTRUCTIONS FOR INVSTO_D "
                   "SUBROUTINE')",
                   INFO1, INFO2);

    gather_bead_sums(B, N, N, xrel.data());
    Mat3 DIF, CDI;
    origin_vol(FACR, N, N, xrel.data(), DIF, CDI);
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

    viscos_vol(FACV, IP, B, N, N, xrel.data(), ref);
}

}  // namespace vardolin
