// Translation-rotation method: every bead translates and rotates, so the mobility supermatrix
// has order 6N (one of the builders chosen by the method code); it is inverted into the
// friction supermatrix and summed into the 6x6 friction of the rigid body. Method code 8
// instead replaces every bead by eight smaller ones and takes the direct method.
//
// As in the direct method, the sums are taken about the centre of the beads and the centre of
// diffusion is referred back to the caller's origin (single-precision cancellation about a far
// origin).
#include <vector>

#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Sub-bead radius of the eight-bead substitution, in units of the bead's radius.
constexpr float SUBBEAD = 0.4668f;

// Friction of the rigid body about the reference point of X, from the full-storage friction
// supermatrix (both triangles) of order 6N, then its inversion.
void friction_6n(const float* A, int N, int NDIM, const float* X, Mat3& DIF, Mat3& CDI) {
    const auto x = rigid::coords(X, NDIM);
    const std::size_t n6 = 6 * static_cast<std::size_t>(N);
    // Column p (1-based) of the symmetric matrix is also its row p.
    auto row = [A, n6](int p) { return A + static_cast<std::size_t>(p - 1) * n6; };
    Mat3 FRI{}, COU{}, FRR{};
    for (int i = 1; i <= N; ++i) {
        Mat3 UI;
        mat(i, UI, NDIM, X);
        for (int b = 1; b <= 3; ++b)
            for (int a = 1; a <= 3; ++a) UI(a, b) = -UI(a, b);
        const float* tr[4] = {nullptr, row(3 * (i - 1) + 1), row(3 * (i - 1) + 2), row(3 * (i - 1) + 3)};
        const float* rr[4] = {nullptr, row(3 * N + 3 * (i - 1) + 1), row(3 * N + 3 * (i - 1) + 2),
                              row(3 * N + 3 * (i - 1) + 3)};
        for (int j = 1; j <= N; ++j) {
            const std::size_t tj = 3 * static_cast<std::size_t>(j - 1);
            const std::size_t rj = 3 * static_cast<std::size_t>(N) + tj;
            Mat3 CTT, CTR, CRT, CRR;
            for (int b = 1; b <= 3; ++b)
                for (int a = 1; a <= 3; ++a) {
                    CTT(a, b) = tr[a][tj + b - 1];
                    CTR(a, b) = tr[a][rj + b - 1];
                    CRT(a, b) = rr[a][tj + b - 1];
                    CRR(a, b) = rr[a][rj + b - 1];
                }
            const Mat3 UJ = rigid::skew(x(j, 1), x(j, 2), x(j, 3));
            const Mat3 UCTT = rigid::mul(UI, CTT);
            const Mat3 UCTR = rigid::mul(UI, CTR);
            const Mat3 CRTU = rigid::mul(CRT, UJ);
            const Mat3 UCTTU = rigid::mul(UCTT, UJ);
            for (int b = 1; b <= 3; ++b)
                for (int a = 1; a <= 3; ++a) {
                    FRI(a, b) += CTT(a, b);
                    COU(a, b) += CRT(a, b) + UCTT(a, b);
                    FRR(a, b) += CRR(a, b) + UCTR(a, b) - CRTU(a, b) - UCTTU(a, b);
                }
        }
    }
    // The notice goes to the screen and the log: channel 9 is the trajectory file.
    rigid::invert_rigid_friction(FRI, COU, FRR, DIF, CDI, {fio::SCREEN, 8});
}

}  // namespace

void mat(int I, Mat3& A, int NDIM, const float* X) {
    const auto x = rigid::coords(X, NDIM);
    A = rigid::skew(x(I, 1), x(I, 2), x(I, 3));
    for (int b = 1; b <= 3; ++b)
        for (int a = 1; a <= 3; ++a) A(a, b) = -A(a, b);
}

void ori1212(const float* B, int /*NBDIM*/, int NDIM, int N, const float* X, Mat3& DIF, Mat3& CDI) {
    // Unpack the packed friction supermatrix into full storage, then the sums.
    thread_local std::vector<float> full;
    const int n6 = 6 * N;
    const std::size_t nn = static_cast<std::size_t>(n6) * static_cast<std::size_t>(n6);
    if (full.size() < nn) full.resize(nn);
    rigid::unpack_upper(B, n6, full.data());
    rigid::fill_lower(full.data(), n6);
    friction_6n(full.data(), N, NDIM, X, DIF, CDI);
}

void cubicsubs(int NDIM, int& N, float* X, float* E) {
    if (NDIM < 8 * N) {
        fio::write(fio::SCREEN,
                   "('  N= ', I3, ' REQUIERES A DIMENSION FOR THE COORDINATES', ' AND RADII "
                   "ARRAYS (X AND E) OF ', I4, /, ' HOWEVER, THE DECLARED DIMENSION IS ', I4)",
                   N, 8 * N, NDIM);
        stop_run();
    }
    const auto x = rigid::coords(X, NDIM);
    // From the last bead down, so that no bead is overwritten before it is replaced.
    for (int k = N; k >= 1; --k) {
        const float XX[3] = {x(k, 1), x(k, 2), x(k, 3)};
        const float BPRIM = SUBBEAD * E[k - 1];
        for (int m = 1; m <= 8; ++m) {
            const int p = 8 * (k - 1) + m;
            const float sx = (m - 1) & 1 ? -1.0f : 1.0f;
            const float sy = (m - 1) & 2 ? -1.0f : 1.0f;
            const float sz = (m - 1) & 4 ? -1.0f : 1.0f;
            x(p, 1) = XX[0] + sx * BPRIM;
            x(p, 2) = XX[1] + sy * BPRIM;
            x(p, 3) = XX[2] + sz * BPRIM;
            E[p - 1] = BPRIM;
        }
    }
    N = 8 * N;
}

void trv_adv(int IVOLG, int& IND, int IP, int NDIM, int& N, float* X, float* E, int NBDIM, float* B) {
    const int IVOLR = 0, IVOLV = 0;
    if (IP != 0) rigid::list_entry("TRV_ADV", IND, IP, NDIM, N, X, E);
    cenrad_d(IVOLG, IP, NDIM, N, X, E);

    if (IND == 8) {
        if (N > NDIM - 8) {
            fio::write_list(fio::SCREEN, "ERROR IN SUBROUTINE TRV_ADV WITH IND=8:");
            fio::write_list(fio::SCREEN, "N GREATER THAN NDIM-8,", N, NDIM - 8);
            stop_run();
        }
        const auto x = rigid::coords(X, NDIM);
        for (int i = 1; i <= N; ++i) {
            E[NDIM - N + i - 1] = E[i - 1];
            for (int a = 1; a <= 3; ++a) x(NDIM - N + i, a) = x(i, a);
        }
        const int nsave = N, indsave = IND;
        cubicsubs(NDIM, N, X, E);
        IND = HI_RPY;
        trv_d(IVOLG, IVOLR, IVOLV, IND, IP, NDIM, N, X, E, NBDIM, B);
        IND = indsave;
        N = nsave;
        for (int i = 1; i <= N; ++i) {
            E[i - 1] = E[NDIM - N + i - 1];
            for (int a = 1; a <= 3; ++a) x(i, a) = x(NDIM - N + i, a);
        }
        for (int i = N + 1; i <= NDIM; ++i) {
            E[i - 1] = 0.0f;
            for (int a = 1; a <= 3; ++a) x(i, a) = 0.0f;
        }
        return;
    }

    thread_local std::vector<float> xwork;
    const float* xrel = rigid::about_centre(NDIM, N, X, xwork);
    const float ref[3] = {other.XCM(1), other.XCM(2), other.XCM(3)};
    switch (IND) {
        case 7: bld3rd(B, NBDIM, N, N, xrel, E); break;
        case 11: buildgol(B, NBDIM, N, N, xrel, E); break;
        case 12: buildreu(B, NBDIM, N, N, xrel, E); break;
        case 13: buildmaz(B, NBDIM, N, N, xrel, E); break;
        case 16: buildkrm(B, NBDIM, N, N, xrel, E, 1, 1); break;
        case 18: buildre2(B, NBDIM, N, N, xrel, E); break;
        default:
            fio::write_list(fio::SCREEN, "ERROR. IN SUBROUTINE TRV_ADV, IND=", IND);
            pause(" PAUSA--- CONTINUAR O ABORTAR PROGRAMA");
            return;
    }

    const int N6 = 6 * N;
    int INFO1 = 0, INFO2 = 0;
    float* full = rigid::invert_packed(B, N6, INFO1, INFO2);
    if (INFO1 != 0 || INFO2 != 0) {
        // Beads that overlap too far for the coupled mobility to stay positive definite: the
        // notice, and the failure counted in invinfo, so that this conformation's diffusion
        // coefficients have no value (its size, from cenrad_d, stands); the run goes on.
        fio::write(fio::SCREEN, "(' ERROR. SEE INSTRUCTIONS FOR INVSTO_D SUBROUTINE')");
        return;
    }
    rigid::fill_lower(full, N6);
    Mat3 DIF, CDI;
    friction_6n(full, N, N, xrel, DIF, CDI);
    rigid::centre_of_diffusion(IP, DIF, CDI, ref);
    int IER = 0;
    rotrlx_d(IP, IER);
    if (IER == 1) fio::write(fio::SCREEN, "(' ERROR IN DIAGONALIZING DIR')");
}

}  // namespace vardolin
