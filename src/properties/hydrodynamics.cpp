// Hydrodynamic properties of a conformation: the rigid-body method chosen by the calculation
// type ICASE, and the conversion of its reduced results to physical units.
#include "properties/hydrodynamics.hpp"

#include <cstdint>

#include "properties/kernels.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Work arrays handed to the rigid-body methods.
HydCoords hyd_x;
HydRadii hyd_e;
float hyd_b[NBDIMHYD];

// A calculation type whose rigid-body method this program does not carry stops the run.
[[noreturn]] void method_not_available(int icase, const char* needs) {
    fio::write_list(fio::SCREEN, "****ERROR: HYDRODYNAMIC CALCULATION TYPE ICASE=", icase);
    fio::write_list(fio::SCREEN, needs);
    stop_run();
}

}  // namespace

void trarotvi(float& DIFTRA, float& DIFROT1, float& DIFROT2, float& DIFROT3, float& VISCOS,
              float& RG) {
    const int ICASE = codeprop.ICODE(22);
    switch (ICASE) {
        case 0: case 1: case 10: case 11: case 12: case 20: case 21: case 90: case 91: break;
        default:
            fio::write_list(fio::SCREEN, "****ERROR: INVALID FLAG ICASE=", ICASE);
            stop_run();
    }
    const int N = pos.N;
    brotohyd(N, hyd_x, hyd_e);  // stops the run when the model does not fit the work arrays

    // The interaction type of the calculation (ICASE / 10) belongs to this step alone: the
    // propagators of the Brownian work modes keep the case's own.
    switch (ICASE) {
        case 12:
            hydroadv(2, 0, NDIMHYD, N, hyd_x.data(), pos.SIGMA.data(), NBDIMHYD, hyd_b);
            break;
        case 20:
        case 21:
            method_not_available(
                ICASE, "    NEEDS THE TRANSLATION-ROTATION METHOD, NOT AVAILABLE IN THIS VERSION");
        default:  // 0, 1, 10, 11, 90, 91
            method_not_available(
                ICASE, "    NEEDS THE DIRECT METHOD (TRV_D), NOT AVAILABLE IN THIS VERSION");
    }

    // Reduced to physical units; the unit of energy stands where kT would.
    const float E = units.UNITE;
    const float eta = soldata.VISC;
    const float L = units.UNITL;
    const float M = soldata.MOLW;
    const float f1 = 18.8496f * eta * L;
    DIFTRA = travis.DT * E / f1;
    const float f3 = f1 * L * L;
    DIFROT1 = rot.DROT(1) * E / f3;
    DIFROT2 = rot.DROT(2) * E / f3;
    DIFROT3 = rot.DROT(3) * E / f3;
    VISCOS = 6.023e23f * travis.VIS * L * L * L / M;
    RG = other.RG * L;
}

void hydroadv(int IND, int IP, int NDIM, int N, float* X, float* E, int NBDIM, float* B) {
    int NMAXIM = 0;
    std::int64_t order = 0;  // order of the packed supermatrix
    switch (IND) {
        case 2: case 5:
            NMAXIM = NDIM;
            order = 3 * static_cast<std::int64_t>(N);
            break;
        case 7: case 11: case 12: case 13: case 16: case 18:
            NMAXIM = NDIM;
            order = 6 * static_cast<std::int64_t>(N);
            break;
        case 8:
            NMAXIM = (NDIM - N) / 8;
            order = 24 * static_cast<std::int64_t>(N);
            break;
        default:
            fio::write_list(fio::SCREEN, "*** ERROR IN SUBROUTINE HYDROADV");
            fio::write_list(fio::SCREEN, "    HI FLAG NOT VALID IND=", IND);
            stop_run();
    }
    const std::int64_t needed = order * (order + 1) / 2;
    if (N > NMAXIM) {
        fio::write(fio::SCREEN,
                   "('*** ERROR IN SUBROUTINE HYDROADV:', ' NUMBER OF BEADS =', I6, "
                   "' SHOULD IS GREATER THAN MAXIMUM =', I6)",
                   N, NMAXIM);
        stop_run();
    }
    if (needed > NBDIM) {
        fio::write(fio::SCREEN,
                   "(' N=', I5, ' requires a dimension of', I10, ' for the supermatrix', /, "
                   "' The maximum dimension is', I10, /, "
                   "' You must reduce the number of elements, N, in the model', /, "
                   "' See the User Guide for this program')",
                   N, needed, NBDIM);
        stop_run();
    }
    switch (IND) {
        case 2:
            facvol.FACG = 1.0f;
            facvol.FACR = 1.0f;
            facvol.FACV = FACV_ESTIMATE;
            [[fallthrough]];
        case 5:
            trv_vol(facvol.FACG, facvol.FACR, facvol.FACV, IP, NDIM, N, X, E, NBDIM, B);
            break;
        default:
            fio::write_list(fio::SCREEN, "*** ERROR IN SUBROUTINE HYDROADV");
            fio::write_list(fio::SCREEN,
                            "    METHOD NOT AVAILABLE IN THIS VERSION, IND=", IND);
            stop_run();
    }
}

}  // namespace vardolin
