// Volume-corrected direct method: every rigid-body property of one bead model with
// Rotne-Prager-Yamakawa interaction and volume corrections of the radius of gyration, the
// rotational friction and the intrinsic viscosity; trv_d runs the same steps
// (rigid::direct_method) with the interaction of its caller's choice.
//
// The steps, as the method writes them:
//  1. centre of the beads, volume and radius of gyration (centre_volume_gyration);
//  2. the mobility supermatrix of the N beads, inverted into the friction supermatrix Xi, whose
//     3x3 block Xi_ij gives the force on bead i from the velocity of bead j;
//  3. the friction of the rigid body about the centre of the beads, summed over the ordered bead
//     pairs (i, j), i = 1..N outer, j = 1..N inner, with U(r) the cross-product matrix of r:
//         FRI += Xi_ij,   COU += U_i Xi_ij,   FRR -= U_i Xi_ij U_j;
//  4. the diffusion tensors from the friction, the centre of diffusion, the rotational
//     eigenvalues (friction_to_diffusion, centre_of_diffusion, rotrlx_d);
//  5. the estimated viscosity factor, when asked for (fvis);
//  6. the viscosity: a first pass over the pairs, with b1 < b2 the two axes other than a,
//         SUM1 += Xi_ij,
//         TIN(a) += (4 Xi(a,a) + 3 (Xi(b1,b1) + Xi(b2,b2))) (ri^a + rj^a) + (q(b1) + q(b2)),
//         q(b) = ri^b (3 Xi(a,b) - 2 Xi(b,a)) + rj^b (3 Xi(b,a) - 2 Xi(a,b)),
//     gives the viscosity centre (a 3x3 system in SUM1 and TIN); a second pass over the pairs
//     about that centre, within a pair for a = 1..3 and b = 1..3, b != a,
//         S1 += Xi(a,a) rk^a rl^a,   S2 += Xi(b,a) rk^a rl^b,   S3 += Xi(a,b) rk^a rl^b,
//         S4 += rk^a rl^a (Xi(b1,b1) + Xi(b2,b2))  (once per a),
//     gives the intrinsic viscosity and the Scheraga-Mandelkern parameter (viscos_vol).
// Every sum is accumulated term by term in exactly that pair order, in single precision, with
// the 3x3 products formed left to right: the rounding is the method's own.
//
// This file writes each pass in that form (the reference forms below; the friction and the
// first viscosity pass read the same blocks and share one sweep). The supermatrix is built
// straight into full storage (its upper triangle) and inverted there; the lower triangle is then
// filled in, so that for fixed i row r of the blocks Xi_ij, j = 1..N, runs down the column
// 3(i-1)+r. The faster forms of the passes, which give the same bits, and the plans that lay them
// out on threads are described in direct_passes.hpp; direct_method runs the plan that
// choose_plan picks for the model, the cores and the processor.
//
// Every step after the centre and volume works on the coordinates relative to the centre of
// the beads, and the centres of diffusion and viscosity are referred back to the caller's
// origin at the end. The method is the same about any origin, but in single precision the
// friction about a far origin (r^2 times the bead frictions) cancels away the digits of the
// rotational and translational results. The caller's coordinates are left untouched.
#include <algorithm>
#include <cmath>
#include <vector>

#include "rigidbody/direct_passes.hpp"
#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/simd.hpp"
#include "rigidbody/threads.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Work storage of the method on this thread, allocated at the largest N met: the friction
// supermatrix in full storage, the coordinates about the centre of the beads, the bead vectors.
struct Work {
    rigid::WorkArray full;
    int n = 0;  // order of the matrix in full
    std::vector<float> xrel;
    rigid::BeadVectors beads;
};
thread_local Work work;

// Viscosity centre (referred back to ref), intrinsic viscosity and Scheraga-Mandelkern
// parameter from the viscosity pass, with their notices and listing.
void viscos_vol(float FACV, int IP, const rigid::ViscosityPass& v, const float ref[3]) {
    if (v.KDET != 0) fio::write(6, "(/, ' ********** COEF IS SINGULAR. SPIN CALLED IN VISCOS')");
    for (int a = 1; a <= 3; ++a) travis.XCV(a) = ref[a - 1] + v.xcv[a];
    if (IP != 0) fio::write(6, "(/, ' VISCOSITY CENTER', 3X, 3F10.4)", fio::arr(travis.XCV.data(), 3));
    const float S1 = v.S[1], S2 = v.S[2], S3 = v.S[3], S4 = v.S[4];
    travis.VIS = 2.5f * other.VOL * FACV + 18.849541f * (S1 / 15.0f + S2 / 20.0f - S3 / 30.0f + S4 / 20.0f);
    if (IP != 0) fio::write(6, "(/, ' INTRINSIC VISCOSITY', 3X, 1PE10.3)", travis.VIS);
    travis.SMP = std::cbrt(travis.VIS * 6.023e23f / 100.0f) * travis.DT / 18.849541f;
    if (IP != 0) fio::write(6, "(/, ' SCHERAGA-MANDELKERN PARAMETER', 3X, 1PE15.4)", travis.SMP);
}

}  // namespace

namespace rigid {

// ---- The reference forms of the passes.

void reference_fill(float* A, int n) {
    const std::size_t ld = static_cast<std::size_t>(n);
    for (std::size_t q = 0; q < ld; ++q)
        for (std::size_t p = q + 1; p < ld; ++p) A[p + q * ld] = A[q + p * ld];
}

void reference_first_sweep(const Friction& xi, int N, const float* X, PairSums& s) {
    const auto x = coords(X, N);
    Mat3 FRI{}, COU{}, FRR{}, SUM1{};
    float TIN[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 1; i <= N; ++i) {
        const float ri[4] = {0.0f, x(i, 1), x(i, 2), x(i, 3)};
        const Mat3 UI = skew(ri[1], ri[2], ri[3]);
        for (int j = 1; j <= N; ++j) {
            const float rj[4] = {0.0f, x(j, 1), x(j, 2), x(j, 3)};
            const Mat3 UJ = skew(rj[1], rj[2], rj[3]);
            Mat3 BB;  // Xi_ij
            for (int r = 1; r <= 3; ++r)
                for (int c = 1; c <= 3; ++c) BB(r, c) = xi.row(i, r)[3 * (j - 1) + c - 1];

            // The friction about the centre of the beads.
            const Mat3 T = mul(UI, BB);
            const Mat3 TU = mul(T, UJ);
            for (int b = 1; b <= 3; ++b)
                for (int a = 1; a <= 3; ++a) {
                    FRI(a, b) += BB(a, b);
                    COU(a, b) += T(a, b);
                    FRR(a, b) -= TU(a, b);
                }

            // The first viscosity pass.
            for (int b = 1; b <= 3; ++b)
                for (int a = 1; a <= 3; ++a) SUM1(a, b) += BB(a, b);
            for (int a = 1; a <= 3; ++a) {
                const int b1 = OTHER_AXES[a][0], b2 = OTHER_AXES[a][1];
                auto q = [&](int b) {
                    return ri[b] * (3.0f * BB(a, b) - 2.0f * BB(b, a)) + rj[b] * (3.0f * BB(b, a) - 2.0f * BB(a, b));
                };
                TIN[a] += (4.0f * BB(a, a) + 3.0f * (BB(b1, b1) + BB(b2, b2))) * (ri[a] + rj[a]) + (q(b1) + q(b2));
            }
        }
    }
    s.FRI = FRI;
    s.COU = COU;
    s.FRR = FRR;
    s.SUM1 = SUM1;
    for (int a = 1; a <= 3; ++a) s.TIN[a] = TIN[a];
}

// Each of S2 and S3 takes six dependent additions per pair, so the pass is bound by the
// latency of the adder; it runs on one thread in every plan (splitting it by sums does not
// shorten those chains).
void reference_second_sweep(const Friction& xi, int N, const float* X, float S[5]) {
    const auto x = coords(X, N);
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

void reference_passes(float* full, int IND, int N, float* X, const float* E, int blas, int& INFO1, int& INFO2,
                      PairSums& sums, ViscosityPass& vis) {
    friction_supermatrix(full, IND, N, X, E, 1, blas, INFO1, INFO2);
    reference_fill(full, 3 * N);
    const Friction xi{full, 3 * N};
    reference_first_sweep(xi, N, X, sums);
    viscosity_pass(sums, xi, N, X, false, vis);
}

// ---- The viscosity centre and the second pass.

void viscosity_pass(const PairSums& sums, const Friction& xi, int N, float* X, bool wide, ViscosityPass& v) {
    const auto x = coords(X, N);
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
#if VARDOLIN_HAVE_AVX512_FORMS
    if (wide) {
        second_sweep_wide(xi, N, X, v.S);
        return;
    }
#else
    (void)wide;
#endif
    reference_second_sweep(xi, N, X, v.S);
}

}  // namespace rigid

void rigid::friction_block(int I, int J, Mat3& BB) {
    const std::size_t n = static_cast<std::size_t>(work.n);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 3; ++r) {
            const std::size_t p = 3 * static_cast<std::size_t>(I - 1) + r - 1;
            const std::size_t q = 3 * static_cast<std::size_t>(J - 1) + c - 1;
            BB(r, c) = work.full.data()[std::min(p, q) + std::max(p, q) * n];
        }
}

void rigid::direct_method(int IND, float FACG, float FACR, float& FACV, int& INFO2, int IP, int NDIM, int N,
                          const float* X, const float* E, int /*NBDIM*/, float* B) {
    const int N3 = 3 * N;

    if (IP != 0) rigid::list_entry("TRV", IND, IP, NDIM, N, X, E);

    rigid::centre_volume_gyration(FACG, IP, NDIM, N, X, E);

    // Coordinates relative to the centre of the beads.
    float* xrel = rigid::about_centre(NDIM, N, X, work.xrel);
    const float ref[3] = {other.XCM(1), other.XCM(2), other.XCM(3)};

    // The friction supermatrix and the sums over the pairs, on the plan for this model.
    const rigid::Plan plan = rigid::choose_plan(N, IND != HI_NONE, rigid::thread_budget(), rigid::wide_vectors());
    work.n = N3;
    float* full = work.full.get(static_cast<std::size_t>(N3) * static_cast<std::size_t>(N3));
    work.beads.fill(N, xrel);
    rigid::PairSums sums;
    sums.TIN[0] = 0.0f;
    rigid::ViscosityPass vis;
    int INFO1 = 0;
    // Once the friction supermatrix is there: the notice of a failed inversion, and the packed
    // copy for the caller that asks for it.
    auto ready = [&] {
        if (IND != HI_NONE && (INFO1 != 0 || INFO2 != 0))
            fio::write(6,
                       "(' ERROR: INFO1=', I1, ' INFO2=', I1, ' . SEE INSTRUCTIONS FOR "
                       "INVSTO_D SUBROUTINE')",
                       INFO1, INFO2);
        if (B != nullptr) rigid::pack_upper(full, N3, B);
    };
    rigid::run_plan(plan, full, IND, N, xrel, E, work.beads, INFO1, INFO2, rigid::Callback(ready), sums, vis);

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

void trv_vol(float FACG, float FACR, float& FACV, int IP, int NDIM, int N, float* X, const float* E, int NBDIM,
             float* /*B*/) {
    // INFO2 keeps its value when a failed factorisation skips the inversion: the notice shows it.
    // The friction supermatrix stays in the method's own full-storage work matrix (see
    // rigid::friction_block); B is not needed.
    rigid::direct_method(HI_RPY, FACG, FACR, FACV, invinfo.INFO2VOL, IP, NDIM, N, X, E, NBDIM, nullptr);
}

void rigid::fill_lower(float* A, int n) { complete_lower(A, n, fill_threads_for_order(n, rigid::thread_budget())); }

}  // namespace vardolin
