// Averages over molecules: each molecule's mean of every property, then the mean and the
// standard error of those molecular means.
#include "properties/averages.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "properties/property_sets.hpp"
#include "records/properties_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

constexpr int MAXCOLS = 2040;    // molecules + 2 that the averaging is laid out for
constexpr int MAXNPROPS = 1700;  // properties that the averaging is laid out for

// The property set of the conformation being added.
FArray<float, MAXPROPS> PP;
// The molecular means of one property. Sized for every molecule that A can hold, so a case
// beyond the nominal layout (already warned about) cannot write past it.
FArray<float, MAXSTEAV> series;
// Per property, the conformations of the case that had no value for it, and (after finishing)
// the molecules left without a mean, kept in the record steav.
FArray<std::int32_t, MAXPROPS>& missing_conformations = steav.MISSCONF;
FArray<std::int32_t, MAXPROPS>& missing_molecules = steav.MISSMOL;

float& A(int ip, int c) { return steav.A(ip + steav.NPROPS * c); }

void clear() {
    for (int k = 1; k <= MAXSTEAV; ++k) steav.A(k) = 0.0f;
    for (int ip = 1; ip <= MAXPROPS; ++ip) {
        missing_conformations(ip) = 0;
        missing_molecules(ip) = 0;
    }
    if (steav.NSUB > MAXCOLS - 2) {
        fio::write_list(fio::SCREEN, "**** ERROR IN STEAVE");
        fio::write_list(fio::SCREEN, "Number of subtrajectories + 2 =", steav.NSUB + 2);
        fio::write_list(fio::SCREEN, "Greater than maximum dimension = ", MAXCOLS);
    }
}

void add() {
    int nprops = 0;
    instpro(nprops, PP);
    steav.NPROPS = nprops;
    if (nprops > MAXNPROPS) {
        fio::write_list(fio::SCREEN, "**** ERROR IN STEAVE");
        fio::write_list(fio::SCREEN, "Number of properties =", nprops);
        fio::write_list(fio::SCREEN, "Greater than maximum dimension = ", MAXNPROPS);
    } else if (nprops <= 0) {
        return;
    }
    const int isub = steav.isub;
    for (int ip = 1; ip <= nprops; ++ip) {
        const int k = ip + nprops * (isub + 1);
        if (k > MAXSTEAV) {
            fio::write_list(fio::SCREEN, "***ERROR STEAVE section for iflag=1");
            fio::write_list(fio::SCREEN, "   isub+2=", isub + 2, "   ip=", ip);
            fio::write_list(fio::SCREEN, "   (isub+2)*ip=", (isub + 2) * ip, " GREATER THAN");
            fio::write_list(fio::SCREEN, "   MAXIMUM DIMENSIONED=", MAXSTEAV);
            stop_run();
        }
        // A property without a value in a conformation (the mark, or a value that is not a
        // finite number, which the screen reports then show as the mark) leaves its molecule
        // without a mean: the not-a-number stays in the sum and finish() turns it into the mark.
        if (PP(ip) == NO_VALUE || !std::isfinite(PP(ip))) {
            if (ip <= MAXPROPS) {
                props.PROPS(ip) = NO_VALUE;
                ++missing_conformations(ip);
            }
            steav.A(k) += std::numeric_limits<float>::quiet_NaN();
        } else {
            steav.A(k) += PP(ip);
        }
    }
}

void finish() {
    const int nprops = steav.NPROPS;
    // Molecules that have a column in A; with none the averages come out as not formed.
    const int nsub = steav.NSUB > 0 ? steav.NSUB : 0;
    if (nprops > 0 && nprops * (nsub + 2) > MAXSTEAV) {
        fio::write_list(fio::SCREEN, "***ERROR STEAVE section for iflag=2");
        fio::write_list(fio::SCREEN, "   NSUB+2=", nsub + 2, "   NPROPS=", nprops);
        fio::write_list(fio::SCREEN, "   MAXIMUM DIMENSIONED=", MAXSTEAV);
        stop_run();
    }
    // Conformations per molecule; with none stored a molecule's mean is missing.
    const int m = nsub > 0 ? steav.NTOT / nsub : 0;
    for (int ip = 1; ip <= nprops; ++ip) {
        for (int j = 1; j <= nsub; ++j) {
            float& mean = A(ip, j + 1);
            mean = m > 0 && std::isfinite(mean) ? mean / static_cast<float>(m) : NO_VALUE;
            series(j) = mean;
            if (mean == NO_VALUE && ip <= MAXPROPS) ++missing_molecules(ip);
        }
        float xmed = 0.0f, xdes = 0.0f, xerr = 0.0f, xerr99 = 0.0f;
        mederr(series.data(), nsub, xmed, xdes, xerr, xerr99);
        A(ip, 0) = xmed;
        A(ip, 1) = xerr;
    }
}

}  // namespace

MissingValues missing_values(int ip) {
    if (ip < 1 || ip > MAXPROPS) return {0, 0};
    return {missing_conformations(ip), missing_molecules(ip)};
}

void steaver(int iflag) {
    switch (iflag) {
        case 0: clear(); break;
        case 1: add(); break;
        case 2: finish(); break;
        default: break;
    }
}

// The mean, the standard deviation (over n) and the standard error (over n - 1) of the values
// present. The deviation is summed about the mean in a second pass and both passes accumulate
// in double precision, each result rounded once to single: the one-pass form s2/n - mean^2
// cancels when the values agree closely (molecular means of a diffusion coefficient agree to
// 0.01 %, and its single-precision difference is then mostly rounding error, or negative).
void mederr(const float* series, int N, float& XMED, float& XDES, float& XERR, float& XERR99) {
    int n = 0;
    double s1 = 0.0;
    for (int i = 0; i < N; ++i) {
        if (series[i] == NO_VALUE) continue;
        ++n;
        s1 += series[i];
    }
    if (n == 0) {
        XMED = NOT_FORMED;
        XDES = NOT_FORMED;
        XERR = NOT_FORMED;
        return;
    }
    const double mean = s1 / n;
    double s2 = 0.0;
    for (int i = 0; i < N; ++i) {
        if (series[i] == NO_VALUE) continue;
        const double d = series[i] - mean;
        s2 += d * d;
    }
    const double des = std::sqrt(s2 / n);
    XMED = static_cast<float>(mean);
    XDES = static_cast<float>(des);
    if (n < 2) {
        XERR = NOT_FORMED;
        return;
    }
    XERR = static_cast<float>(des / std::sqrt(static_cast<double>(n - 1)));
    XERR99 = 2.6f * XERR;
}

}  // namespace vardolin
