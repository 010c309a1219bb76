#include "sampling/energy.hpp"

#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "records/sampling_records.hpp"
#include "runtime/fio.hpp"
#include "sampling/interactions.hpp"
#include "sampling/nonbonded_energy.hpp"
#include "sampling/vectors.hpp"

namespace vardolin {

namespace {

using namespace interactions;

// The energy of spring k by the formula Energy.
template <auto Energy>
[[gnu::always_inline]] inline float spring_energy(int k) {
    FArray<float, 3> u;
    float q;
    distijbond(k, intbond.IB1(k), intbond.IB2(k), q, u);
    return Energy(q, Params(intbond.PARBO, k));
}

// The energy by the formula of the row of `type` in ROWS; missing() for a type without one.
template <const auto& ROWS, class Missing, class... Args>
float row_energy(int type, const Missing& missing, Args... args) {
    return with_type<ROWS>(
        type,
        [&](auto i) {
            // A plain test (folded all the same): the address of a formula compared with nullptr
            // is no constant expression under the undefined-behaviour sanitizer.
            constexpr auto energy = ROWS[i].energy;
            if (energy == nullptr) {
                missing();
                return 0.0f;
            } else {
                return energy(args...);
            }
        },
        missing);
}

// Unit vector of the spring with signed index ib from bead i to bead j, reversed for a
// negative index.
void signed_bond_unit(std::int32_t ib, std::int32_t i, std::int32_t j, FArray<float, 3>& u) {
    float q;
    const std::int32_t b = std::abs(ib);
    distijbond(b, i, j, q, u);
    if (ib < 0) {
        for (int k = 1; k <= 3; ++k) u(k) = -u(k);
    }
}

float angle_energy(int j) {
    const std::int32_t i1 = angles.IA1(j);
    const std::int32_t i2 = angles.IA2(j);
    const std::int32_t i3 = angles.IA3(j);
    FArray<float, 3> u1;
    FArray<float, 3> u2;
    signed_bond_unit(angles.IBA1(j), i1, i2, u1);
    signed_bond_unit(angles.IBA2(j), i2, i3, u2);
    float c = u1(1) * u2(1) + u1(2) * u2(2) + u1(3) * u2(3);
    if (c > 1.0f) c = 1.0f;
    if (c < -1.0f) c = -1.0f;
    const float theta = std::acos(c);
    const auto missing = [&] {
        fio::write(fio::SCREEN,
                   "('****ERROR: Angle type=', I2, ' for angle #', I3, ' between elements', "
                   "I3, ',', I3, ',', I3, ' is not valid')",
                   angles.ITYPEANG(j), j, i1, i2, i3);
        stop_run();
    };
    return row_energy<ANGLES>(angles.ITYPEANG(j), missing, theta, Params(angles.PARANG, j));
}

float torsion_energy(int u) {
    const std::int32_t it[4] = {torsions.IT1(u), torsions.IT2(u), torsions.IT3(u), torsions.IT4(u)};
    FArray2<float, 4, 3> coor;
    for (int m = 1; m <= 4; ++m) {
        for (int k = 1; k <= 3; ++k) coor(m, k) = pos.X(k, it[m - 1]);
    }
    float phi;
    float phip;
    torsangl(coor, phi, phip);
    phi = phi * 3.1415927f / 180.0f;
    phip = phip * 3.1415927f / 180.0f;
    const auto missing = [&] {
        fio::write(fio::SCREEN,
                   "('****ERROR: Torsion type=', I2, ' for dihedral angle #', I3, "
                   "' between elements', I3, ',', I3, ',', I3, ',', I3, ' is not valid')",
                   torsions.ITYPETOR(u), u, it[0], it[1], it[2], it[3]);
        stop_run();
    };
    return row_energy<TORSIONS>(torsions.ITYPETOR(u), missing, phi, phip, Params(torsions.PARTOR, u));
}

}  // namespace

void spring_type_error(int k) {
    fio::write(fio::SCREEN,
               "('****ERROR: Spring type=', I2, ' for bond #', I3, ' between elements', "
               "I3, '-', I3, ' is not valid')",
               intbond.IBOTYPE(k), k, intbond.IB1(k), intbond.IB2(k));
    stop_run();
}

void nonbonded_type_error(int u) {
    fio::write(fio::SCREEN,
               "('****ERROR: Non-bonded interaction type=', I2, ' for pair #', I3, "
               "' between pair of', /, '    elements', I3, '-', I3, ' is not valid')",
               nonbonded.ITYPENB(u), u, nonbonded.JNB(u), nonbonded.INB(u));
    stop_run();
}

namespace {

// Calls add(e, tabulated) with the energy e of spring k; `tabulated` (a compile-time bool)
// tells a tabulated spring, whose value is in kT already. Inline, with its dispatch: the spring
// sum of every Metropolis step runs through it, and a call per spring costs that sum a few per
// cent.
template <class Add>
[[gnu::always_inline]] inline void spring_term(int k, Add&& add) {
    const auto missing = [k] { spring_type_error(k); };
    with_type<SPRINGS>(
        intbond.IBOTYPE(k),
        [&](auto i) {
            constexpr SpringType row = SPRINGS[i];
            if (row.energy == nullptr)  // folded, as above
                missing();
            else
                add(spring_energy<row.energy>(k), std::bool_constant<row.tabulated>{});
            return 0;
        },
        missing);
}

}  // namespace

void potential() {
    // The tabulated springs' table is in kT already; every other term is in the case's unit
    // of energy and is converted once.
    float eb = 0.0f;
    float etab = 0.0f;
    for (int k = 1; k <= intbond.NBOND; ++k) {
        spring_term(k, [&](float e, auto tabulated) {
            if constexpr (tabulated)
                etab = etab + e;
            else
                eb = eb + e;
        });
    }
    float ea = 0.0f;
    for (int j = 1; j <= angles.NANGLES; ++j) ea = ea + angle_energy(j);
    float et = 0.0f;
    for (int u = 1; u <= torsions.NTORS; ++u) et = et + torsion_energy(u);
    const float en = nonbonded_energy();
    moncar.EPOT = (eb + ea + et + en) * units.UNITE / (soldata.TEMP * 1.3805e-16f) + etab;
}

EnergyTerm first_nonfinite_term() {
    // Each kind's terms are summed apart, in index order, as potential() sums them; a running
    // sum that leaves the range names the term that carried it out.
    EnergyTerm found;
    auto scan = [&found](EnergyTerm::Kind kind, int count, auto term, auto beads) {
        float sum = 0.0f;
        for (int m = 1; m <= count && found.kind == EnergyTerm::none; ++m) {
            const float e = term(m);
            sum = sum + e;
            if (std::isfinite(sum)) continue;
            found = {kind, m, e, {}, 0};
            beads(m, found);
        }
    };
    scan(
        EnergyTerm::spring, intbond.NBOND,
        [](int k) {
            float e = 0.0f;
            spring_term(k, [&e](float v, auto) { e = v; });
            return e;
        },
        [](int k, EnergyTerm& t) {
            t.beads = {intbond.IB1(k), intbond.IB2(k)};
            t.nbeads = 2;
        });
    scan(EnergyTerm::angle, angles.NANGLES, angle_energy, [](int j, EnergyTerm& t) {
        t.beads = {angles.IA1(j), angles.IA2(j), angles.IA3(j)};
        t.nbeads = 3;
    });
    scan(EnergyTerm::torsion, torsions.NTORS, torsion_energy, [](int u, EnergyTerm& t) {
        t.beads = {torsions.IT1(u), torsions.IT2(u), torsions.IT3(u), torsions.IT4(u)};
        t.nbeads = 4;
    });
    scan(EnergyTerm::pair, nonbonded.NNONBON, nonbonded_term, [](int u, EnergyTerm& t) {
        t.beads = {nonbonded.INB(u), nonbonded.JNB(u)};
        t.nbeads = 2;
    });
    return found;
}

}  // namespace vardolin
