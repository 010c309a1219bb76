#include "sampling/energy.hpp"

#include <array>
#include <cmath>
#include <cstdlib>

#include "records/sampling_records.hpp"
#include "runtime/fio.hpp"
#include "sampling/interactions.hpp"
#include "sampling/nonbonded_energy.hpp"
#include "sampling/recentre.hpp"
#include "sampling/vectors.hpp"

namespace vardolin {

namespace {

using namespace interactions;

// The parameters of entry k of a record's table, PAR(k, 1..n), in a row.
template <class Par, std::size_t N>
void row_params(const Par& PAR, int k, std::array<float, N>& p) {
    for (std::size_t m = 0; m < N; ++m) p[m] = PAR(k, static_cast<int>(m) + 1);
}

const SpringType* spring_row(int k) {
    const SpringType* row = spring_type(intbond.IBOTYPE(k));
    if (row == nullptr || row->energy == nullptr) spring_type_error(k);
    return row;
}

float spring_energy(int k, const SpringType& row) {
    FArray<float, 3> u;
    float q;
    distijbond(k, intbond.IB1(k), intbond.IB2(k), q, u);
    std::array<float, 4> p;
    row_params(intbond.PARBO, k, p);
    return row.energy(q, p.data());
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
    const float d = theta - angles.PARANG(j, 1);
    const float kk = angles.PARANG(j, 2);
    switch (angles.ITYPEANG(j)) {
        case 1:
            return kk / 2.0f * (d * d);
        case 3: {
            const float p3 = angles.PARANG(j, 3);
            const float p4 = angles.PARANG(j, 4);
            const float d2 = d * d;
            return (kk / 2.0f + p3 * 0.33333334f * d) * d2 + p4 * 0.25f * (d2 * d2);
        }
        default:
            fio::write(fio::SCREEN,
                       "('****ERROR: Angle type=', I2, ' for angle #', I3, ' between elements', "
                       "I3, ',', I3, ',', I3, ' is not valid')",
                       angles.ITYPEANG(j), j, i1, i2, i3);
            stop_run();
    }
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
    const float a1 = torsions.PARTOR(u, 1);
    const float a2 = torsions.PARTOR(u, 2);
    const float a3 = torsions.PARTOR(u, 3);
    switch (torsions.ITYPETOR(u)) {
        case 1: {
            const float a4 = torsions.PARTOR(u, 4);
            const float a5 = torsions.PARTOR(u, 5);
            const float a6 = torsions.PARTOR(u, 6);
            const float c = std::cos(phi);
            const float c2 = c * c;
            const float c3 = c2 * c;
            const float c4 = c2 * c2;
            const float c5 = c3 * c2;
            return a1 + a2 * c + a3 * c2 + a4 * c3 + a5 * c4 + a6 * c5;
        }
        case 2:
            return a1 * (1.0f + std::cos(3.0f * phip));
        case 3:
            return a1 / 2.0f *
                   (a2 * (1.0f - std::cos(phi)) + (1.0f - a2) * (1.0f - std::cos(3.0f * phi)));
        case 4:
            return a1 * (1.0f + std::cos(phi)) + a2 * (1.0f - std::cos(2.0f * phi)) +
                   a3 * (1.0f + std::cos(3.0f * phi));
        case 5: {
            const float t = std::cos(phi) - std::cos(a1);
            return a2 * (t * t);
        }
        case 6: {
            const float d = phi - a1;
            return a2 * (1.0f + std::cos(d)) + a3 * (1.0f + std::cos(3.0f * d));
        }
        case 7: {
            const float d = phi - a1;
            return a2 * (1.0f - std::cos(d)) + a3 * (1.0f - std::cos(3.0f * d));
        }
        default:
            fio::write(fio::SCREEN,
                       "('****ERROR: Torsion type=', I2, ' for dihedral angle #', I3, "
                       "' between elements', I3, ',', I3, ',', I3, ',', I3, ' is not valid')",
                       torsions.ITYPETOR(u), u, it[0], it[1], it[2], it[3]);
            stop_run();
    }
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

void potential() {
    // The tabulated springs' table is in kT already; every other term is in the case's unit
    // of energy and is converted once.
    float eb = 0.0f;
    float etab = 0.0f;
    for (int k = 1; k <= intbond.NBOND; ++k) {
        const SpringType& row = *spring_row(k);
        if (row.tabulated)
            etab = etab + spring_energy(k, row);
        else
            eb = eb + spring_energy(k, row);
    }
    float ea = 0.0f;
    for (int j = 1; j <= angles.NANGLES; ++j) ea = ea + angle_energy(j);
    float et = 0.0f;
    for (int u = 1; u <= torsions.NTORS; ++u) et = et + torsion_energy(u);
    const float en = nonbonded_energy();
    moncar.EPOT = (eb + ea + et + en) * units.UNITE / (soldata.TEMP * 1.3805e-16f) + etab;
}

}  // namespace vardolin
