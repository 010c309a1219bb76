#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixture.hpp"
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

TEST_F(Hydro, TypesWithoutTheirMethodStopNamingTheType) {
    beads({{0, 0, 0, 1}, {3, 0, 0, 1}});
    const int types[] = {0, 1, 10, 11, 20, 21, 90, 91};
    std::vector<std::string> said;
    bddata.INTER = 2;  // the case's own interaction type, which the property step leaves alone
    for (int icase : types) {
        codeprop.ICODE(22) = icase;
        out_.str("");
        EXPECT_THROW(run_trarotvi(), RunStop) << icase;
        EXPECT_EQ(bddata.INTER, 2);
        said.push_back(screen());
    }
    for (std::size_t k = 0; k < said.size(); ++k) {
        const std::string& s = said[k];
        const std::string first = " ****ERROR: HYDRODYNAMIC CALCULATION TYPE ICASE=" +
                                  std::string(12 - std::to_string(types[k]).size(), ' ') +
                                  std::to_string(types[k]) + "\n";
        EXPECT_EQ(s.substr(0, first.size()), first);
        EXPECT_NE(s.find(types[k] / 10 == 2 ? "TRANSLATION-ROTATION" : "DIRECT"), std::string::npos);
    }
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
        // Within the limits the translation-rotation codes reach the method, not carried here.
        {7, 500, NBDIMHYD, "METHOD NOT AVAILABLE IN THIS VERSION, IND=           7"},
        {8, 111, NBDIMHYD, "METHOD NOT AVAILABLE IN THIS VERSION, IND=           8"},
    };
    std::vector<std::string> said;
    for (const auto& c : cases) {
        out_.str("");
        EXPECT_THROW(hydroadv(c.ind, 0, 1000, c.n, x.data(), e.data(), c.nbdim, b.data()),
                     RunStop)
            << c.ind << " " << c.n;
        said.push_back(screen());
    }
    for (std::size_t k = 0; k < said.size(); ++k)
        EXPECT_NE(said[k].find(cases[k].message), std::string::npos) << said[k];
}

}  // namespace

namespace {

// One bead of radius 1 at the origin, ICASE 12: Dt = UNITE / (6 pi eta sigma L), with 6 pi
// written as 18.8496 in the conversion.
TEST_F(Hydro, OneBeadInPhysicalUnits) {
    beads({{0, 0, 0, 1}});
    codeprop.ICODE(22) = 12;
    units.UNITL = 1.0e-7f;
    units.UNITE = 4.11e-14f;
    soldata.VISC = 0.01f;
    soldata.MOLW = 1.0e5f;
    float dt, dr1, dr2, dr3, vis, rg;
    trarotvi(dt, dr1, dr2, dr3, vis, rg);
    EXPECT_EQ(bddata.INTER, 0);  // the case's interaction type is not the calculation's
    EXPECT_FLOAT_EQ(dt, 4.11e-14f / (18.8496f * 0.01f * 1.0e-7f));
    EXPECT_NEAR(dt, 2.18e-6f, 0.01e-6f);
    // A sphere of the bead's volume turns: Dr = UNITE / (8 pi eta sigma^3 L^3).
    const float dr = 4.11e-14f / (8.0f * 3.14159f * 0.01f * 1.0e-21f);
    for (float d : {dr1, dr2, dr3}) EXPECT_NEAR(d, dr, 1e-5f * dr);
    EXPECT_NEAR(rg, std::sqrt(0.6f) * 1.0e-7f, 1e-13f);
    // Viscosity from the volume term with the estimated factor, per gram.
    EXPECT_EQ(facvol.FACG, 1.0f);
    EXPECT_EQ(facvol.FACR, 1.0f);
    EXPECT_NEAR(facvol.FACV, 0.7862f, 1e-4f);
    EXPECT_NEAR(vis, 6.023e23f * 2.5f * other.VOL * facvol.FACV * 1.0e-21f / 1.0e5f, 1e-6f * vis);
}

// A bent chain of three beads has three different rotational eigenvalues: each is converted in
// its place of the increasing order, with 6 pi written as 18.8496 and Avogadro's 6.023e23.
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
    const float f1 = 18.8496f * 0.009f * 2.0e-7f;
    const float f3 = f1 * 2.0e-7f * 2.0e-7f;
    for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(dr[i - 1], rot.DROT(i) * 4.0e-14f / f3) << i;
    EXPECT_FLOAT_EQ(dt, travis.DT * 4.0e-14f / f1);
    EXPECT_FLOAT_EQ(vis, 6.023e23f * travis.VIS * 2.0e-7f * 2.0e-7f * 2.0e-7f / 3.0e4f);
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

}  // namespace
