// The physical-unit conversion of the interaction parameters, row by row of the interaction
// tables: a law stated in physical units and the same law with the converted parameters must
// agree once the results are put in the same units (energies over E, tensions and forces
// times L/E, lengths over L). A parameter given the wrong unit breaks that agreement. The units
// are powers of two, so that every conversion and every rescaled length is exact and the two
// evaluations differ only by the rounding inside the formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dynamics/case_files.hpp"
#include "records/dynamics_records.hpp"
#include "records/records.hpp"
#include "sampling/interactions.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/pair_types.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

constexpr double L = 0.25;  // unit of length
constexpr double E = 4.0;   // unit of energy

void expect_same(double reduced, double physical, const std::string& what) {
    EXPECT_NEAR(reduced, physical, 1e-5 * std::fabs(physical) + 1e-30) << what;
}

// The n parameters of a type in physical units: distinct, and such that the sample lengths
// below lie inside every limiting length and the pairs inside the range where they act.
std::vector<float> physical_params(int n) {
    std::vector<float> p;
    const float base[] = {1.5f, 0.9f, 2.0f, 0.3f, 0.2f, -0.4f};
    for (int m = 0; m < n; ++m) p.push_back(base[m]);
    return p;
}

// Stores the physical parameters of a type with n parameters into entry k of a table.
template <class Par>
void put_physical(Par& PAR, int k, int n) {
    const std::vector<float> p = physical_params(n);
    for (int m = 0; m < n; ++m) PAR(k, m + 1) = p[m];
}

// The n parameters of entry k of a table, as converted, padded with zeros to six.
template <class Par>
std::vector<float> converted(const Par& PAR, int k, int n) {
    std::vector<float> red(6, 0.0f);
    for (int m = 0; m < n; ++m) red[m] = PAR(k, m + 1);
    return red;
}

// Runs the conversion of the model in the records with the units above.
void convert() {
    units.UNITL = static_cast<float>(L);
    units.UNITE = static_cast<float>(E);
    units.UNITT = 1.0f;
    flowfield.FLOWFILE = "-";
    intatom.SPECFILE = "-";
    phystored();
}

}  // namespace

TEST(UnitConversion, SpringLawsAgreeInBothUnits) {
    start_model();
    bead(0, 0, 0);
    bead(1, 0, 0);
    std::vector<int> types;
    for (const interactions::SpringType& row : interactions::SPRINGS) {
        if (!row.converts) continue;
        const int k = add_spring(1, 2, row.type, {});
        put_physical(intbond.PARBO, k, row.nparams);
        types.push_back(row.type);
    }
    ASSERT_FALSE(types.empty());
    convert();
    const float q = 0.5f;  // physical length, below every limiting length of the samples
    for (int k = 1; k <= intbond.NBOND; ++k) {
        const interactions::SpringType& row = *interactions::spring_type(types[k - 1]);
        const std::vector<float> phys = physical_params(row.nparams);
        const std::vector<float> red = converted(intbond.PARBO, k, row.nparams);
        const std::string what = "spring type " + std::to_string(row.type);
        const float qr = static_cast<float>(q / L);
        expect_same(row.energy(qr, red.data()), row.energy(q, phys.data()) / E, what + " energy");
        expect_same(row.tension(qr, red.data()), row.tension(q, phys.data()) * L / E, what + " tension");
        if (row.limit > 0) expect_same(red[row.limit - 1], phys[row.limit - 1] / L, what + " limiting length");
    }
}

TEST(UnitConversion, AngleAndDihedralLawsAgreeInBothUnits) {
    start_model();
    for (int i = 0; i < 4; ++i) bead(static_cast<float>(i), 0, 0);
    std::vector<int> angle_types, torsion_types;
    for (const interactions::AngleType& row : interactions::ANGLES) {
        if (!row.converts) continue;
        const int j = add_angle(1, 2, 3, row.type, {}, 1, 2);
        put_physical(angles.PARANG, j, row.nparams);
        angle_types.push_back(row.type);
    }
    for (const interactions::TorsionType& row : interactions::TORSIONS) {
        if (row.energy == nullptr) continue;  // no reader takes such a type
        const int u = add_torsion(1, 2, 3, 4, row.type, {});
        put_physical(torsions.PARTOR, u, row.nparams);
        torsion_types.push_back(row.type);
    }
    ASSERT_FALSE(angle_types.empty());
    ASSERT_FALSE(torsion_types.empty());
    convert();
    // Angles have no unit: the same angle in both evaluations.
    const float theta = 2.0f;
    for (int j = 1; j <= angles.NANGLES; ++j) {
        const interactions::AngleType& row = *interactions::angle_type(angle_types[j - 1]);
        const std::vector<float> phys = physical_params(row.nparams);
        const std::vector<float> red = converted(angles.PARANG, j, row.nparams);
        const std::string what = "angle type " + std::to_string(row.type);
        expect_same(row.energy(theta, red.data()), row.energy(theta, phys.data()) / E, what + " energy");
        expect_same(row.slope(theta, red.data()), row.slope(theta, phys.data()) / E, what + " slope");
    }
    // The first coefficient of type 1 is an additive constant that the conversion leaves as
    // given; the comparison is on the energy relative to phi = 0.
    const float phi = 1.1f, c = std::cos(phi), s = std::sin(phi);
    for (int u = 1; u <= torsions.NTORS; ++u) {
        const interactions::TorsionType& row = *interactions::torsion_type(torsion_types[u - 1]);
        const std::vector<float> phys = physical_params(row.nparams);
        const std::vector<float> red = converted(torsions.PARTOR, u, row.nparams);
        const std::string what = "dihedral type " + std::to_string(row.type);
        const double vr =
            double{row.energy(phi, phi - 3.1415927f, red.data())} - row.energy(0.0f, -3.1415927f, red.data());
        const double vp =
            double{row.energy(phi, phi - 3.1415927f, phys.data())} - row.energy(0.0f, -3.1415927f, phys.data());
        expect_same(vr, vp / E, what + " energy");
        expect_same(row.slope(c, s, phi, red.data()), row.slope(c, s, phi, phys.data()) / E, what + " slope");
    }
}

TEST(UnitConversion, PairLawsAndCutoffsAgreeInBothUnits) {
    start_model();
    bead(0, 0, 0);
    bead(1, 0, 0);
    for (const interactions::PairType& row : interactions::PAIRS) {
        const int u = add_pair(1, 2, row.type, {});
        put_physical(nonbonded.PARNB, u, row.nparams);
    }
    convert();
    const float r = 1.0f;
    for (int u = 1; u <= nonbonded.NNONBON; ++u) {
        const interactions::PairType& row = *interactions::pair_type(nonbonded.ITYPENB(u));
        const std::vector<float> phys = physical_params(row.nparams);
        const std::vector<float> red = converted(nonbonded.PARNB, u, row.nparams);
        const std::string what = "pair type " + std::to_string(row.type);
        const float rr = static_cast<float>(r / L);
        float fr = 0.0f, fp = 0.0f;
        const bool with_r = row.force(rr, red[0], red[1], fr);
        const bool with_p = row.force(r, phys[0], phys[1], fp);
        EXPECT_EQ(with_r, with_p) << what;
        expect_same(fr, fp * L / E, what + " force");
        // The energy of type 7 is its constant force p1, not a potential.
        if (row.cutoff != interactions::Cutoff::second)
            expect_same(row.energy(rr, red[0], red[1]), row.energy(r, phys[0], phys[1]) / E, what + " energy");
        // A cutoff is a length.
        if (row.cutoff == interactions::Cutoff::third) expect_same(red[2], phys[2] / L, what + " cutoff");
        if (row.cutoff == interactions::Cutoff::second) expect_same(red[1], phys[1] / L, what + " cutoff");
    }
}
