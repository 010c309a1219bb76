#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture.hpp"
#include "properties/averages.hpp"
#include "properties/hydrodynamics.hpp"

using namespace vardolin;

namespace {

using Hydro = vardolin::testing::PropsTest;

void run_trarotvi() {
    float dt, dr1, dr2, dr3, vis, rg;
    trarotvi(dt, dr1, dr2, dr3, vis, rg);
}

TEST_F(Hydro, InvalidCalculationTypeStops) {
    beads({{0, 0, 0, 1}});
    codeprop.ICODE(22) = 2;
    bddata.INTER = 9;
    EXPECT_THROW(run_trarotvi(), RunStop);
    EXPECT_EQ(screen(), " ****ERROR: INVALID FLAG ICASE=           2\n");
    EXPECT_EQ(bddata.INTER, 9);
}

TEST_F(Hydro, MethodCodeLimits) {
    static std::vector<float> x(3 * 1000), e(1000), b(10);
    struct SizeCase {
        int ind, n, nbdim;
        const char* message;
    };
    const SizeCase cases[] = {
        {3, 1, 10, "    HI FLAG NOT VALID IND=           3"},
        {7, 501, NBDIMHYD,
         " N=  501 requires a dimension of   4519521 for the supermatrix\n"
         " The maximum dimension is   4501500\n"},
        {8, 112, NBDIMHYD,
         "*** ERROR IN SUBROUTINE HYDROADV: NUMBER OF BEADS =   112 SHOULD IS GREATER THAN "
         "MAXIMUM =   111\n"},
        {2, 1001, NBDIMHYD, "NUMBER OF BEADS =  1001 SHOULD IS GREATER THAN MAXIMUM =  1000"},
        {5, 2, 20, " N=    2 requires a dimension of        21 for the supermatrix"},
        {8, 2, 1000, " N=    2 requires a dimension of      1176 for the supermatrix"},
    };
    std::vector<std::string> said;
    for (const auto& c : cases) {
        out_.str("");
        EXPECT_THROW(hydroadv(c.ind, 0, 1000, c.n, x.data(), e.data(), c.nbdim, b.data()), RunStop)
            << c.ind << " " << c.n;
        said.push_back(screen());
    }
    for (std::size_t k = 0; k < said.size(); ++k)
        EXPECT_NE(said[k].find(cases[k].message), std::string::npos) << said[k];
}

}  // namespace

namespace {

// One bead of radius 1 at the origin, ICASE 12: Stokes-Einstein Dt = UNITE / (6 pi eta sigma L)
// (the conversion's 6 pi is 18.8496, within 3e-6 of the exact value used here).
TEST_F(Hydro, OneBeadInPhysicalUnits) {
    beads({{0, 0, 0, 1}});
    codeprop.ICODE(22) = 12;
    units.UNITL = 1.0e-7f;
    units.UNITE = 4.11e-14f;
    soldata.VISC = 0.01f;
    soldata.MOLW = 1.0e5f;
    float dt, dr1, dr2, dr3, vis, rg;
    trarotvi(dt, dr1, dr2, dr3, vis, rg);
    EXPECT_EQ(bddata.INTER, 0);  // the property step keeps its interaction type to itself
    const double stokes = 4.11e-14 / (6.0 * M_PI * 0.01 * 1.0e-7);
    EXPECT_NEAR(dt, stokes, 1e-5 * stokes);
    EXPECT_NEAR(dt, 2.18e-6f, 0.01e-6f);
    // A sphere of the bead's volume turns: Dr = UNITE / (8 pi eta sigma^3 L^3).
    const float dr = 4.11e-14f / (8.0f * 3.14159f * 0.01f * 1.0e-21f);
    for (float d : {dr1, dr2, dr3}) EXPECT_NEAR(d, dr, 1e-5f * dr);
    EXPECT_NEAR(rg, std::sqrt(0.6f) * 1.0e-7f, 1e-13f);
    // Viscosity from the volume term with the estimated factor, per gram: Einstein's
    // 2.5 N_A V / M for the bead's volume 4/3 pi (1e-7 cm)^3, times the one-bead factor
    // 1 + (-0.542 - 0.298/3)/3.
    EXPECT_EQ(facvol.FACG, 1.0f);
    EXPECT_EQ(facvol.FACR, 1.0f);
    const double fvolv = 1.0 + (-0.542 - 0.298 / 3.0) / 3.0;
    EXPECT_NEAR(facvol.FACV, fvolv, 1e-6);
    const double einstein = 2.5 * 6.023e23 * (4.0 / 3.0 * M_PI * 1.0e-21) / 1.0e5 * fvolv;
    EXPECT_NEAR(vis, einstein, 1e-5 * einstein);
}

// A bent chain of three beads has three different rotational eigenvalues: each is converted in
// its place of the increasing order. The factors are worked out here in double precision with
// the exact 6 pi: translation kT / (6 pi eta L), rotation kT / (6 pi eta L^3), viscosity
// N_A L^3 / M = 6.023e23 x 8e-21 / 3e4 = 0.16061333 cm^3/g.
TEST_F(Hydro, ThreeRotationalEigenvaluesInOrder) {
    beads({{0, 0, 0, 1}, {2, 0, 0, 1}, {2, 3, 0, 0.5f}});
    codeprop.ICODE(22) = 12;
    units.UNITL = 2.0e-7f;
    units.UNITE = 4.0e-14f;
    soldata.VISC = 0.009f;
    soldata.MOLW = 3.0e4f;
    float dt, dr[3], vis, rg;
    trarotvi(dt, dr[0], dr[1], dr[2], vis, rg);
    ASSERT_LT(rot.DROT(1), rot.DROT(2));
    ASSERT_LT(rot.DROT(2), rot.DROT(3));
    const double tra = 4.0e-14 / (6.0 * M_PI * 0.009 * 2.0e-7);  // 1.1789e-6 cm^2/s
    const double rotf = tra / (2.0e-7 * 2.0e-7);
    for (int i = 1; i <= 3; ++i) {
        const double expected = rot.DROT(i) * rotf;
        EXPECT_NEAR(dr[i - 1], expected, 1e-5 * expected) << i;
    }
    EXPECT_NEAR(dt, travis.DT * tra, 1e-5 * travis.DT * tra);
    EXPECT_NEAR(vis, travis.VIS * 0.16061333, 1e-6 * travis.VIS * 0.16061333);
    EXPECT_FLOAT_EQ(rg, other.RG * 2.0e-7f);
    EXPECT_EQ(pos.X(2, 3), 3.0f);  // the method shifted a copy of the coordinates
}

TEST_F(Hydro, SupermatrixThatJustFitsRuns) {
    static std::vector<float> x(3 * 1000), e(1000, 1.0f), b(21);
    x[1] = 3.0f;  // bead 2 at x = 3
    facvol.FACG = 0.0f;
    facvol.FACR = 1.0f;
    facvol.FACV = 1.0f;
    EXPECT_NO_THROW(hydroadv(5, 0, 1000, 2, x.data(), e.data(), 21, b.data()));
    EXPECT_NEAR(other.RG, 1.5f, 1e-6f);  // code 5 keeps the factors it was given
    EXPECT_EQ(facvol.FACV, 1.0f);
}

// The translation-rotation calculation types through the property step: a sphere gives the
// Stokes friction and the rotation of a sphere with type 20, and no intrinsic viscosity (the
// property has no value); type 21 substitutes eight beads and computes one.
TEST_F(Hydro, TranslationRotationTypes) {
    for (int icase : {20, 21}) {
        SCOPED_TRACE(icase);
        reset_records();
        units.UNITL = 1.0f;
        units.UNITE = 1.0f;
        beads({{1, 2, 3, 1}});
        codeprop.ICODE(22) = icase;
        soldata.VISC = 1.0f / 18.8496f;  // 6 pi eta = 1 in the conversion
        soldata.MOLW = 6.023e23f;
        travis.VIS = 123.0f;  // left by an earlier calculation
        float dt, dr[3], vis, rg;
        trarotvi(dt, dr[0], dr[1], dr[2], vis, rg);
        EXPECT_EQ(bddata.INTER, 0);  // the case's, not the calculation's
        if (icase == 20) {
            EXPECT_NEAR(dt, 1.0f, 1e-6f);
            for (float d : dr) EXPECT_NEAR(d, 0.75f, 1e-5f);
            EXPECT_EQ(vis, NO_VALUE);
        } else {
            EXPECT_NEAR(dt, 1.0f, 0.02f);
            EXPECT_GT(vis, 0.0f);
            EXPECT_NE(vis, 123.0f);
            EXPECT_EQ(pos.SIGMA(1), 1.0f);  // the model is given back
            EXPECT_EQ(pos.SIGMA(2), 0.0f);
        }
    }
}

}  // namespace
