// Conversion of a physical-unit case into reduced quantities: lengths in the unit of length L,
// energies in the unit of energy E (kT), times in the unit of time T.
//
// The factors are formed in double precision and each stored value is rounded once to single
// precision: the Lennard-Jones coefficients need L^6 and L^12, and L^12 = 1e-84 for L = 1e-7 cm
// lies far below the single-precision range.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "casefiles/channels.hpp"
#include "dynamics/case_files.hpp"
#include "records/dynamics_records.hpp"
#include "records/records.hpp"
#include "runtime/fio.hpp"
#include "sampling/interactions.hpp"
#include "sampling/pair_types.hpp"

namespace vardolin {
namespace {

using channel::LOG;
using fio::SCREEN;

// What is being converted, for the refusal of a value that single precision cannot hold.
struct Item {
    const FString<30>& file;  // the physical-unit file that gave the value
    const char* what;         // "spring", "pair", ...
    std::int32_t index;
};

// v := v * f, rounded once. A reduced value beyond the single-precision range is refused, and
// so is a non-zero value whose reduced value falls below the normal range (it would become 0,
// or a subnormal number that the arithmetic flushes to 0).
void scale(float& v, double f, const Item& item, int k) {
    const double r = static_cast<double>(v) * f;
    const double a = std::fabs(r);
    const char* why = nullptr;
    if (!(a <= static_cast<double>(std::numeric_limits<float>::max())))
        why = "is beyond single precision";
    else if (v != 0.0f && a < static_cast<double>(std::numeric_limits<float>::min()))
        why = "is below the range of single precision";
    if (why != nullptr) {
        fio::write({SCREEN, LOG},
                   "('*** ERROR in physical-unit file ', A, ': ', A, I8, ' parameter', I3, ' =', 1PE12.4, /, "
                   "'    its value in reduced units,', 1PE12.4, ', ', A)",
                   item.file.trimmed(), std::string_view(item.what), item.index, k, v, r, std::string_view(why));
        stop_run();
    }
    v = static_cast<float>(r);
}

// Every parameter of entry k of a record's table by the factor of its unit, in parameter order.
template <std::size_t N, class Par>
void convert_params(const std::array<interactions::Unit, N>& units, Par& PAR, std::int32_t k, const Item& item,
                    double L, double E) {
    for (std::size_t m = 0; m < N; ++m) {
        if (units[m] == interactions::Unit::none) continue;
        const int j = static_cast<int>(m) + 1;
        scale(PAR(k, j), interactions::factor(units[m], L, E), item, j);
    }
}

}  // namespace

void phystored() {
    const double L = units.UNITL;
    const double E = units.UNITE;
    const double T = units.UNITT;

    for (std::int32_t i = 1; i <= pos.N; ++i)
        scale(pos.SIGMA(i), 1.0 / L, {physfiles.MOLECULEPHYSFILE, "radius of bead", i}, 1);

    // Springs.
    for (std::int32_t k = 1; k <= intbond.NBOND; ++k) {
        const std::int32_t type = intbond.IBOTYPE(k);
        const interactions::SpringType* row = interactions::spring_type(type);
        if (row == nullptr || !row->converts) {
            fio::write({LOG, SCREEN},
                       "('ERROR! SPRING TYPE=', I2, ' IS NOT VALID.              "
                       "IBOTYPE MUST BE 1, 2, 3 OR 6')",
                       type);
            stop_run();
        }
        convert_params(row->units, intbond.PARBO, k, {physfiles.MOLECULEPHYSFILE, "spring", k}, L, E);
    }

    // Valence angles: the equilibrium angle stays, the force constant is an energy.
    for (std::int32_t j = 1; j <= angles.NANGLES; ++j) {
        const std::int32_t type = angles.ITYPEANG(j);
        const interactions::AngleType* row = interactions::angle_type(type);
        if (row == nullptr || !row->converts) {
            fio::write({LOG, SCREEN}, "('ERROR! ANGLE TYPE=', I2, ' IS NOT VALID.              ITYPEANG MUST BE 1')",
                       type);
            stop_run();
        }
        convert_params(row->units, angles.PARANG, j, {physfiles.MOLECULEPHYSFILE, "valence angle", j}, L, E);
    }

    // Dihedral angles: energies divided by E; angles and dimensionless coefficients stay. The
    // molecular file reader accepts no type without a row.
    for (std::int32_t u = 1; u <= torsions.NTORS; ++u) {
        const interactions::TorsionType* row = interactions::torsion_type(torsions.ITYPETOR(u));
        if (row != nullptr)
            convert_params(row->units, torsions.PARTOR, u, {physfiles.MOLECULEPHYSFILE, "dihedral angle", u}, L, E);
    }

    // Non-bonded pairs.
    for (std::int32_t u = 1; u <= nonbonded.NNONBON; ++u) {
        const interactions::PairType* row = interactions::pair_type(nonbonded.ITYPENB(u));
        if (row != nullptr)
            convert_params(row->units, nonbonded.PARNB, u, {physfiles.MOLECULEPHYSFILE, "non-bonded pair", u}, L, E);
    }

    // Times.
    scale(bddata.DELTAT, 1.0 / T, {physfiles.BROWPHYSFILE, "time step DELTAT, item", 6}, 1);
    scale(morebddata.tpre, 1.0 / T, {physfiles.BROWPHYSFILE, "previous time tpre, item", 2}, 1);
    scale(morebddata.TTRAJ, 1.0 / T, {physfiles.BROWPHYSFILE, "trajectory time TTRAJ, item", 3}, 1);

    // Flow: end times and rates, only for a flow file of this case.
    if (flowfield.FLOWFILE.first() != '-') {
        for (std::int32_t j = 1; j <= flowfield.NINTFLOW; ++j) {
            scale(flowfield.TFLOW(j), 1.0 / T, {physfiles.FLOWPHYSFILE, "end time of interval", j}, 1);
            scale(flowfield.PFLOW(1, j), T, {physfiles.FLOWPHYSFILE, "rate of interval", j}, 1);
        }
    }

    // Special beads: the constant force along z, only for a special-forces file of this case.
    if (intatom.SPECFILE.first() != '-') {
        for (std::int32_t i = 1; i <= intatom.NAT; ++i) {
            if (intatom.IATTYPE(i) == 2)
                scale(intatom.PARAT(i, 1), L / E, {physfiles.SPECPHYSFILE, "force on entry", i}, 1);
        }
    }
}

}  // namespace vardolin
