// Hydrodynamic properties of a conformation: the rigid-body method chosen by the calculation
// type ICASE, and the conversion of its reduced results to physical units.
#include "properties/hydrodynamics.hpp"

#include <cstdint>
#include <vector>

#include "properties/averages.hpp"
#include "properties/concurrent_hydro.hpp"
#include "properties/double_sum.hpp"
#include "properties/kernels.hpp"
#include "records/properties_records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Work arrays handed to the rigid-body methods.
HydCoords hyd_x;
HydRadii hyd_e;
float hyd_b[NBDIMHYD];

constexpr int LISTING = 2;  // the hydrodynamic listing, the default file of channel 2

[[noreturn]] void supermatrix_too_large(int N, std::int64_t needed, int NBDIM) {
    fio::write(fio::SCREEN,
               "(' N=', I5, ' requires a dimension of', I10, ' for the supermatrix', /, "
               "' The maximum dimension is', I10, /, "
               "' You must reduce the number of elements, N, in the model', /, "
               "' See the User Guide for this program')",
               N, needed, NBDIM);
    stop_run();
}

// The listing keeps every case of the run: the file is created at the first connection of the
// run, and a later case that connects the channel again adds to it.
void connect_listing() {
    if (fio::is_open(LISTING)) return;
    fio::open_default(LISTING, hydrolisting.CREATED == 1);
    hydrolisting.CREATED = 1;
}

// One listing record, copied to the screen when modepub asks for it.
template <class... T>
void list(const char* fmt, const T&... v) {
    fio::write(LISTING, fmt, v...);
    if (modepub.MODEPUB == 1) fio::write(fio::SCREEN, fmt, v...);
}

}  // namespace

bool lists_hydrodynamics(int ICASE) {
    switch (ICASE) {
        case 0:
        case 1:
        case 10:
        case 11:
        case 90:
        case 91: return true;
        default: return false;
    }
}

std::string hydro_listing_file() { return fio::default_file_name(LISTING); }

void trarotvi(float& DIFTRA, float& DIFROT1, float& DIFROT2, float& DIFROT3, float& VISCOS, float& RG) {
    const int ICASE = codeprop.ICODE(22);
    switch (ICASE) {
        case 0:
        case 1:
        case 10:
        case 11:
        case 12:
        case 20:
        case 21:
        case 90:
        case 91: break;
        default: fio::write_list(fio::SCREEN, "****ERROR: INVALID FLAG ICASE=", ICASE); stop_run();
    }
    const int N = pos.N;
    brotohyd(N, hyd_x, hyd_e);  // stops the run when the model does not fit the work arrays

    // The interaction type of the calculation (ICASE / 10) belongs to this step alone: the
    // propagators of the Brownian work modes keep the case's own.
    switch (ICASE) {
        case 12:
            // Computed ahead on a worker when the conformations run concurrently.
            if (!take_hydro_ahead()) hydroadv(2, 0, NDIMHYD, N, hyd_x.data(), pos.SIGMA.data(), NBDIMHYD, hyd_b);
            break;
        case 20: hydroadv(7, 0, NDIMHYD, N, hyd_x.data(), pos.SIGMA.data(), NBDIMHYD, hyd_b); break;
        case 21: hydroadv(8, 0, NDIMHYD, N, hyd_x.data(), pos.SIGMA.data(), NBDIMHYD, hyd_b); break;
        default: {  // 0, 1, 10, 11, 90, 91
            // The layer converts with the case's own values; the buoyancy factor is not known,
            // so the sedimentation coefficient is reported as not computable.
            data.TEMPD = soldata.TEMP;
            data.VISCD = soldata.VISC;
            data.UNITLD = units.UNITL;
            data.MOLWD = soldata.MOLW;
            data.BUOYD = -1.0f;
            const int flags = ICASE % 10;
            hydro(flags, flags, flags, ICASE / 10, 0, NDIMHYD, N, hyd_x.data(), pos.SIGMA.data(), NBDIMHYD, hyd_b);
            break;
        }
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
    // The translation-rotation method computes no intrinsic viscosity: what travis holds is
    // another calculation's, so the property is reported as having no value.
    if (ICASE == 20) VISCOS = NO_VALUE;
    RG = other.RG * L;
    // A supermatrix that could not be factorised or inverted leaves the diffusion coefficients
    // and the viscosity without meaning (the screen has shown the failure): no value, so that
    // they stay out of the averages. The radius of gyration does not depend on it.
    if (invinfo.NFAILED != 0) {
        DIFTRA = NO_VALUE;
        DIFROT1 = NO_VALUE;
        DIFROT2 = NO_VALUE;
        DIFROT3 = NO_VALUE;
        VISCOS = NO_VALUE;
    }
}

void hydroadv(int IND, int IP, int NDIM, int N, float* X, float* E, int NBDIM, float* B) {
    invinfo.NFAILED = 0;
    int NMAXIM = 0;
    std::int64_t order = 0;  // order of the packed supermatrix
    switch (IND) {
        case 2:
        case 5:
            NMAXIM = NDIM;
            order = 3 * static_cast<std::int64_t>(N);
            break;
        case 7:
        case 11:
        case 12:
        case 13:
        case 16:
        case 18:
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
    const std::int64_t needed = packed_size(order);
    if (N > NMAXIM) {
        fio::write(fio::SCREEN,
                   "('*** ERROR IN SUBROUTINE HYDROADV:', ' NUMBER OF BEADS =', I6, "
                   "' SHOULD IS GREATER THAN MAXIMUM =', I6)",
                   N, NMAXIM);
        stop_run();
    }
    if (needed > NBDIM) supermatrix_too_large(N, needed, NBDIM);
    switch (IND) {
        case 2:
            facvol.FACG = 1.0f;
            facvol.FACR = 1.0f;
            facvol.FACV = FACV_ESTIMATE;
            [[fallthrough]];
        case 5: trv_vol(facvol.FACG, facvol.FACR, facvol.FACV, IP, NDIM, N, X, E, NBDIM, B); break;
        default: {  // 7, 8, 11, 12, 13, 16, 18
            int IVOLG = 1;
            trv_adv(IVOLG, IND, IP, NDIM, N, X, E, NBDIM, B);
        }
    }
}

void hydro(int IVOLG, int IVOLR, int IVOLV, int INTER, int IP, int NDIM, int N, float* X, float* E, int NBDIM,
           float* B) {
    invinfo.NFAILED = 0;
    constexpr int NMX = 20000;  // beads the iterative method's force array holds
    if (INTER == 4 && NDIM > NMX) {
        fio::write(fio::SCREEN,
                   "('*** ERROR IN SUBROUTINE HYDRO:', ' DIMENSION NMX=', I6, "
                   "' SHOULD BE EQUAL OR GREATER NDIM=', I6)",
                   NMX, NDIM);
        stop_run();
    }
    if (INTER == 3) {
        // The double sums need no supermatrix.
        if (N > NDIM) {
            const char* fmt =
                "(' **** ERROR in subroutine HYDRO. Number of beads N=', I6, "
                "'      greater than dimension, NDIM=', I6)";
            fio::write(fio::SCREEN, fmt, N, NDIM);
            connect_listing();
            fio::write(LISTING, fmt, N, NDIM);
            stop_run();
        }
    } else {
        const std::int64_t IS = packed_size(3 * static_cast<std::int64_t>(N));
        if (IS > NBDIM) supermatrix_too_large(N, IS, NBDIM);
    }

    connect_listing();
    const char* nbeads = "(' NBEADS IVOLG IVOLR IVOLV INTER    IP', /, 6I7)";
    switch (INTER) {
        case 0:
        case 1:
        case 9:
            list("(' Calling TRV_D because INTER =', I2)", INTER);
            list(nbeads, N, IVOLG, IVOLR, IVOLV, INTER, IP);
            trv_d(IVOLG, IVOLR, IVOLV, INTER, IP, NDIM, N, X, E, NBDIM, B);
            break;
        case 3: {
            list("(' Calling DOBSUM because INTER =', I2)", INTER);
            list(nbeads, N, IVOLG, IVOLR, IVOLV, INTER, IP);
            list("(' FACTORT,FACTORR,FACTORV', /, 3F8.3)", dobsumfacs.FACTORT, dobsumfacs.FACTORR, dobsumfacs.FACTORV);
            std::vector<float> W(NDIM > 0 ? static_cast<std::size_t>(NDIM) : 0);
            dobsum(IVOLG, IVOLR, IVOLV, IP, NDIM, N, X, E, W.data());
            break;
        }
        case 4: {
            list("(' Calling TRV_D because INTER =', I2)", INTER);
            list(nbeads, N, IVOLG, IVOLR, IVOLV, INTER, IP);
            list("(' IFOR NCALLMAX NUMIT      TOL', /, I5, I9, I6, 1PE9.2)", rigidforces.IFOR, iter.NCALLMAX,
                 iter.NUMIT, iter.TOL);
            const int INDHI = 1;  // Rotne-Prager-Yamakawa
            trv_d_it(INDHI, NDIM, N, X, E, NBDIM, B, rigidforces.IFOR, NFORCES, rigidforces.FORCES.data());
            break;
        }
        default: fio::write_list(fio::SCREEN, " ERROR INTER=", INTER, " NOT EQUAL 0, 1, 3, 4 or 9"); stop_run();
    }

    list(
        "(' Subroutine HYDRO; Results in reduced units', /, ' RG,DT,DR,TAUH,TIM1,TIM5,VIS', /, "
        "1X, 7(E10.4, 1X))",
        other.RG, travis.DT, rot.DR, 1.0f / (6.0f * rot.DR), rot.TAU(1), rot.TAU(5), travis.VIS);

    // Physical units.
    const float T = data.TEMPD, eta = data.VISCD, L = data.UNITLD, M = data.MOLWD, b = data.BUOYD;
    auto& p = properties;
    const float kT = 1.380066e-16f * T;
    const float f = 18.849556f * eta * L;  // 6 pi eta L
    p.RGP = other.RG * L;
    p.VOLP = other.VOL * L * L * L;
    p.DTP = travis.DT * kT / f;
    for (int i = 1; i <= 3; ++i) p.DRP(i) = rot.DROT(i) * kT / (f * L * L);
    const float DRM = (p.DRP(1) + p.DRP(2) + p.DRP(3)) / 3.0f;
    for (int k = 1; k <= 5; ++k) p.TAUP(k) = rot.TAU(k) * f * L * L / kT;
    p.VISP = M >= 0.0f ? 6.023e23f * L * L * L * travis.VIS / M : 6.023e23f * travis.VIS * L * L * L;
    p.SMPP = travis.SMP;
    p.SED = (b < 0.0f || M < 0.0f) ? -1.0f : p.DTP * M * b / (T * 8.312138e7f) * 1e13f;
    list(
        "(' Subroutine HYDRO; Results in physical units', /, ' RG,DT,DR,TIM1,TIM3,TIM5,VIS', /, "
        "1X, 7(E10.4, 1X))",
        p.RGP, p.DTP, DRM, p.TAUP(1), p.TAUP(3), p.TAUP(5), p.VISP);
}

}  // namespace vardolin
