// Volume-corrected direct method: every rigid-body property of one bead model with
// Rotne-Prager-Yamakawa interaction and volume corrections of the radius of gyration, the
// rotational friction and the intrinsic viscosity.
//
// The friction and viscosity steps need sums over all N^2 bead pairs of the friction
// supermatrix Xi. Each is a bilinear form of Xi with vectors of 3N entries (one per bead and
// axis), so they come from two products of the symmetric Xi with a few such vectors (SSYMM on
// the full-storage inverse that the inversion leaves): per-bead sums for the friction about
// the origin and the viscosity centre, and the four viscosity sums about that centre.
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
#include "rigidbody/lapack.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Products of the friction supermatrix Xi (order n = 3N) with n x m matrices of vectors, the
// rows indexed by bead k and axis r at 3(k-1)+r. Work storage allocated once at the largest N.
struct Products {
    int n = 0;
    std::vector<float> V, Y;  // n x 9 each, column by column
    void reserve(int order) {
        n = order;
        const std::size_t need = 9 * static_cast<std::size_t>(order);
        if (V.size() < need) {
            V.resize(need);
            Y.resize(need);
        }
    }
    std::size_t at(int k, int r, int col) const {
        return static_cast<std::size_t>(3 * (k - 1) + r - 1) + static_cast<std::size_t>(col) * n;
    }
    float& v(int k, int r, int col) { return V[at(k, r, col)]; }
    float y(int k, int r, int col) const { return Y[at(k, r, col)]; }
    // Y := Xi V for the first m columns; Xi is the upper triangle of the full matrix XI.
    void multiply(const float* XI, int m) {
        const float one = 1.0f, zero = 0.0f;
        ssymm_("L", "U", &n, &m, &one, XI, &n, V.data(), &n, &zero, Y.data(), &n, 1, 1);
    }
};
Products prod;

// Per-bead sums S_k = sum_l Xi_kl and T_k = sum_l Xi_kl U(r_l), U the cross-product matrix:
// column c of S is Xi times the vector with 1 at every (l, c); column b of T is Xi times column
// b of the stacked U(r_l). After the call S_k(r, c) = prod.y(k, r, c - 1) and
// T_k(r, b) = prod.y(k, r, 2 + b), until the second viscosity pass reuses the products.
void gather_bead_sums(const float* XI, int NDIM, int N, const float* X) {
    const auto x = rigid::coords(X, NDIM);
    prod.reserve(3 * N);
    for (int l = 1; l <= N; ++l) {
        const Mat3 U = rigid::skew(x(l, 1), x(l, 2), x(l, 3));
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c) {
                prod.v(l, r, c - 1) = r == c ? 1.0f : 0.0f;
                prod.v(l, r, 2 + c) = U(r, c);
            }
    }
    prod.multiply(XI, 6);
}

inline float S(int k, int r, int c) { return prod.y(k, r, c - 1); }
inline float T(int k, int r, int b) { return prod.y(k, r, 2 + b); }

// Friction of the rigid body about the origin of X and its inversion: DIF, CDI, tens.DRR.
void origin_vol(float FACR, int NDIM, int N, const float* X, Mat3& DIF, Mat3& CDI) {
    const auto x = rigid::coords(X, NDIM);
    Mat3 FRI{}, COU{}, FRR{};
    for (int i = 1; i <= N; ++i) {
        const Mat3 UI = rigid::skew(x(i, 1), x(i, 2), x(i, 3));
        for (int b = 1; b <= 3; ++b)
            for (int a = 1; a <= 3; ++a) {
                FRI(a, b) += S(i, a, b);
                float cou = 0.0f, frr = 0.0f;
                for (int c = 1; c <= 3; ++c) {
                    cou += UI(a, c) * S(i, c, b);
                    frr += UI(a, c) * T(i, c, b);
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
void viscos_vol(float FACV, int IP, const float* XI, int NDIM, int N, float* X,
                const float ref[3]) {
    const auto x = rigid::coords(X, NDIM);

    // First pass: SUM1 = sum_kl Xi_kl and TIN, both from the per-bead sums (each ordered pair
    // (k, l) and its mirror (l, k) give the same TIN term, so TIN is twice the sum over k).
    Mat3 SUM1{};
    float TIN[4] = {};
    for (int k = 1; k <= N; ++k) {
        const float rk[4] = {0.0f, x(k, 1), x(k, 2), x(k, 3)};
        for (int b = 1; b <= 3; ++b)
            for (int a = 1; a <= 3; ++a) SUM1(a, b) += S(k, a, b);
        for (int a = 1; a <= 3; ++a) {
            float t = 4.0f * S(k, a, a) * rk[a];
            for (int b = 1; b <= 3; ++b) {
                if (b == a) continue;
                t += 3.0f * S(k, b, b) * rk[a] + rk[b] * (3.0f * S(k, a, b) - 2.0f * S(k, b, a));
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

    // Second pass, about the viscosity centre. With the vectors m_ab, m_ab(k, r) = [r = a] r_k^b
    // (column 3(a-1) + b-1), Q(ab, a'b') = m_ab^T Xi m_a'b' = sum_kl Xi_kl(a, a') r_k^b r_l^b',
    // and the four sums over ordered pairs (k, l) are sums of entries of Q:
    //   S1 = sum_kl sum_a       Xi_kl(a, a) r_k^a r_l^a = sum_a Q(aa, aa)
    //   S2 = sum_kl sum_a!=b    Xi_kl(b, a) r_k^a r_l^b = sum_a!=b Q(ba, ab)
    //   S3 = sum_kl sum_a!=b    Xi_kl(a, b) r_k^a r_l^b = sum_a!=b Q(aa, bb)
    //   S4 = sum_kl sum_a!=b    Xi_kl(b, b) r_k^a r_l^a = sum_a!=b Q(ba, ba)
    auto col = [](int a, int b) { return 3 * (a - 1) + (b - 1); };
    for (int k = 1; k <= N; ++k)
        for (int r = 1; r <= 3; ++r)
            for (int a = 1; a <= 3; ++a)
                for (int b = 1; b <= 3; ++b) prod.v(k, r, col(a, b)) = r == a ? x(k, b) : 0.0f;
    prod.multiply(XI, 9);
    auto Q = [&](int a, int b, int a2, int b2) {
        float q = 0.0f;
        for (int k = 1; k <= N; ++k) q += x(k, b) * prod.y(k, a, col(a2, b2));
        return q;
    };
    float S1 = 0.0f, S2 = 0.0f, S3 = 0.0f, S4 = 0.0f;
    for (int a = 1; a <= 3; ++a) {
        S1 += Q(a, a, a, a);
        for (int b = 1; b <= 3; ++b) {
            if (b == a) continue;
            S2 += Q(b, a, a, b);
            S3 += Q(a, a, b, b);
            S4 += Q(b, a, b, a);
        }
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
    const float* XI = rigid::invert_packed(B, N3, INFO1, INFO2);
    if (INFO1 != 0 || INFO2 != 0)
        fio::write(6,
                   "(' ERROR: INFO1=', I1, ' INFO2=', I1, ' . SEE INSTRUCTIONS FOR INVSTO_D "
                   "SUBROUTINE')",
                   INFO1, INFO2);

    gather_bead_sums(XI, N, N, xrel.data());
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

    viscos_vol(FACV, IP, XI, N, N, xrel.data(), ref);
}

}  // namespace vardolin
