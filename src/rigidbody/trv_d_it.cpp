// Iterative method: the rigid-body diffusion properties of a bead model without inverting the
// mobility supermatrix. For each of the six rigid motions (unit translations and rotations
// about the three axes) the bead forces that produce it solve M F = V, found by Gauss-Seidel
// sweeps; their totals and torques make the 6x6 friction matrix of the rigid body. The sweeps
// run in blocks, and after each block the diffusion coefficient, the mean rotational
// diffusion and the five relaxation times are compared with the previous block's.
//
// Like the direct method, the work is done about the centre of the beads: the rotations are
// about axes through that centre (so the forces kept for a later start are those of such
// rotations), and the centre of diffusion is referred back to the caller's origin. About a
// far origin the rotational forces and torques would grow with the distance and cancel away
// the digits of the results in single precision.
#include <cmath>
#include <vector>

#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Layout of a block record: block, sweeps, DT, DR, TAUH and the five relaxation times.
constexpr const char* BLOCK_RECORD = "(I5, 'x', I2, 9(2X, E10.4))";

// Writes a line on channel 2, and on the screen too when asked.
template <class... Ts>
void to_listing(bool screen, const char* fmt, const Ts&... v) {
    if (screen) fio::write(fio::SCREEN, fmt, v...);
    fio::write(2, fmt, v...);
}

void block_record(bool screen, int ICALL, int NUMIT) {
    const float TAUH = 1.0f / (6.0f * rot.DR);
    to_listing(screen, BLOCK_RECORD, ICALL, NUMIT, travis.DT, rot.DR, TAUH, fio::arr(rot.TAU.data(), 5));
}

// Relative change strictly below TOL; an old value of 0 never passes.
bool settled(float now, float before, float TOL) { return std::fabs(now - before) / std::fabs(before) < TOL; }

}  // namespace

void gausseidel(const float* B, const float* VEL, float* FRC, int /*NBDIM*/, int N3, int NIT) {
    for (int it = 1; it <= NIT; ++it) {
        for (int i = 1; i <= N3; ++i) {
            // Row i: M(i, j) for j < i is column i of the packed upper triangle, for j > i the
            // element (i, j) of column j.
            const float* col = B + packed_offset(1, i);
            float SUM = 0.0f;
            for (int j = 1; j < i; ++j) SUM += col[j - 1] * FRC[j - 1];
            for (int j = i + 1; j <= N3; ++j) SUM += B[packed_offset(i, j)] * FRC[j - 1];
            FRC[i - 1] = (VEL[i - 1] - SUM) / col[i - 1];
        }
    }
}

void syssol(const float* B, const float* X, int NBDIM, int N, int NDIM, int NDIMF, int IFOR, int IVOLR, Mat3& DIF,
            Mat3& CDI, int ICALL, int NIT, float* F) {
    const auto x = rigid::coords(X, NDIM);
    const int N3 = 3 * N;
    thread_local std::vector<float> VEL, FRC;
    if (VEL.size() < static_cast<std::size_t>(N3)) {
        VEL.resize(static_cast<std::size_t>(N3));
        FRC.resize(static_cast<std::size_t>(N3));
    }
    auto column = [F, NDIMF](int k) { return F + static_cast<std::size_t>(k - 1) * NDIMF; };

    // Solves the motion whose bead velocities are in VEL into column k of F.
    auto solve = [&](int k) {
        float* Fk = column(k);
        if (ICALL == 1 && IFOR == 0) {
            for (int m = 1; m <= N3; ++m) FRC[m - 1] = VEL[m - 1] / B[packed_offset(m, m)];
        } else {
            for (int m = 0; m < N3; ++m) FRC[m] = Fk[m];
        }
        gausseidel(B, VEL.data(), FRC.data(), NBDIM, N3, NIT);
        for (int m = 0; m < N3; ++m) Fk[m] = FRC[m];
    };
    // Total force and torque of the forces in FRC.
    auto totals = [&](float force[3], float torque[3]) {
        for (int a = 0; a < 3; ++a) force[a] = torque[a] = 0.0f;
        for (int i = 1; i <= N; ++i) {
            const float f1 = FRC[3 * i - 3], f2 = FRC[3 * i - 2], f3 = FRC[3 * i - 1];
            force[0] += f1;
            force[1] += f2;
            force[2] += f3;
            torque[0] += x(i, 2) * f3 - x(i, 3) * f2;
            torque[1] += x(i, 3) * f1 - x(i, 1) * f3;
            torque[2] += x(i, 1) * f2 - x(i, 2) * f1;
        }
    };

    Mat3 FRI, COU, FRR;
    for (int ICONT = 1; ICONT <= 3; ++ICONT) {
        // Translation along the axis.
        for (int m = 0; m < N3; ++m) VEL[m] = 0.0f;
        for (int i = 1; i <= N; ++i) VEL[3 * (i - 1) + ICONT - 1] = 1.0f;
        solve(ICONT);
        float force[3], torque[3];
        totals(force, torque);
        for (int a = 1; a <= 3; ++a) {
            FRI(a, ICONT) = force[a - 1];
            COU(a, ICONT) = torque[a - 1];
        }

        // Rotation about the axis: v = e x r.
        for (int i = 1; i <= N; ++i) {
            float* v = &VEL[3 * (i - 1)];
            switch (ICONT) {
                case 1:
                    v[0] = 0.0f;
                    v[1] = -x(i, 3);
                    v[2] = x(i, 2);
                    break;
                case 2:
                    v[0] = x(i, 3);
                    v[1] = 0.0f;
                    v[2] = -x(i, 1);
                    break;
                default:
                    v[0] = -x(i, 2);
                    v[1] = x(i, 1);
                    v[2] = 0.0f;
                    break;
            }
        }
        solve(ICONT + 3);
        totals(force, torque);
        for (int a = 1; a <= 3; ++a) FRR(a, ICONT) = torque[a - 1];
    }

    rigid::friction_to_diffusion(IVOLR == 1 ? 1.0f : 0.0f, FRI, COU, FRR, DIF, CDI);
}

void trv_d_it(int IND, int NDIM, int N, const float* X, const float* E, int NBDIM, float* B, int IFOR, int NDIMF,
              float* F) {
    const int NUMIT = iter.NUMIT, NCALLMAX = iter.NCALLMAX;
    const float TOL = iter.TOL;
    const int IP = ivolcorr.IP;
    const bool screen = modepub.MODEPUB == 1;
    modeind.IND = IND;

    if (IP != 0) rigid::list_entry("TRV_D_IT", IND, IP, NDIM, N, X, E);
    cenrad_d(ivolcorr.IVOLG, IP, NDIM, N, X, E);

    to_listing(screen,
               "(' Enter iterative Gauss-Siedel procedure', /, '    Previous estimates of "
               "forces/torques 0-No 1-Yes? :', I4, /, '    Number of consequtive interations "
               "(per block) :', I4, /, '    Tolerance:', 1PE8.1, /, '    Maximum number of "
               "iterative blocks :', I4, '    Build 3Nx3N supermatrix', /, '    Properties "
               "listed after each block: DT, DR, TAUH, TAU1-TAU5')",
               IFOR, NUMIT, TOL, NCALLMAX);

    // Coordinates relative to the centre of the beads, allocated once.
    thread_local std::vector<float> xwork;
    const float* xrel = rigid::about_centre(NDIM, N, X, xwork);
    const float ref[3] = {other.XCM(1), other.XCM(2), other.XCM(3)};

    build_d(B, NBDIM, IND, N, N, xrel, E);

    int ICALL = 1;
    bool converged = false;
    float DTANT = 0.0f, DANT = 0.0f;
    float TIMANT[5] = {};
    while (ICALL <= NCALLMAX) {
        Mat3 DIF, CDI;
        syssol(B, xrel, NBDIM, N, N, NDIMF, IFOR, ivolcorr.IVOLR, DIF, CDI, ICALL, NUMIT, F);
        rigid::centre_of_diffusion(IP, DIF, CDI, ref);
        int IER = 0;
        rotrlx_d(IP, IER);
        if (IER == 1) fio::write(6, "(' ERROR IN DIAGONALIZING DIR')");
        block_record(screen, ICALL, NUMIT);

        if (ICALL > 1) {
            converged = settled(travis.DT, DTANT, TOL) && settled(rot.DR, DANT, TOL);
            for (int k = 1; k <= 5 && converged; ++k) converged = settled(rot.TAU(k), TIMANT[k - 1], TOL);
            if (converged) break;
        }
        for (int k = 1; k <= 5; ++k) TIMANT[k - 1] = rot.TAU(k);
        DTANT = travis.DT;
        DANT = rot.DR;
        ++ICALL;
    }

    if (converged) {
        const char* fmt = "(' Convergence after', I4, ' blocks of', I4, ' iterations with tolerance', 1PE8.1)";
        fio::write(fio::SCREEN, fmt, ICALL, NUMIT, TOL);
        fio::write(2, fmt, ICALL, NUMIT, TOL);
        // The summary goes with the method's listing, not into the trajectory file.
        if (modehyd.MODEHYD == 11)
            fio::write(2,
                       "('  Succesive GS iterations before check: ', I2, /, '                "
                       "             Tolerance:', 1PE11.3, /, '  Convergence after a number of "
                       "blocks:', I3, /)",
                       NUMIT, TOL, ICALL);
    } else {
        const char* fmt = "(' *** WARNING: Maximum number:', I4, ' of blocks of', I4, ' iterations has been reached')";
        fio::write(fio::SCREEN, fmt, NCALLMAX, NUMIT);
        fio::write(2, fmt, NCALLMAX, NUMIT);
    }
    block_record(screen, ICALL, NUMIT);
}

}  // namespace vardolin
