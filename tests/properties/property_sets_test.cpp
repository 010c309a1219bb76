#include <gtest/gtest.h>

#include <cmath>

#include "fixture.hpp"
#include "support/temp_dir.hpp"
#include "properties/property_sets.hpp"

using namespace vardolin;
using vardolin::testing::TempDir;

namespace {

using PropertySets = vardolin::testing::PropsTest;

TEST_F(PropertySets, Mode1Geometry) {
    mode.propsmode = 1;
    units.UNITL = 1.0e-8f;
    // Beads 1-4 form a dihedral of 90 degrees; the central bending angle of five beads is at
    // bead 3 (beads 2, 3, 4), a right angle.
    beads({{0, 1, 0, 0.5f}, {0, 0, 0, 0.5f}, {1, 0, 0, 0.5f}, {1, 0, 1, 0.5f}, {1, 0, 2, 0.5f}});
    int n = 0;
    FArray<float, MAXPROPS> pp{};
    instpro(n, pp);
    ASSERT_EQ(n, 7);
    EXPECT_NEAR(pp(1), 1.19e-16f, 1e-22f);  // 1.04 about the centre + 0.6 x 0.5^2 per bead
    EXPECT_FLOAT_EQ(pp(2), 1.0e-16f);       // square 1-2 distance
    EXPECT_FLOAT_EQ(pp(3), 6.0e-16f);       // (1, -1, 2) from bead 1 to bead 5
    EXPECT_FLOAT_EQ(pp(4), 4.0f / 6.0f);    // z component of the end-to-end unit vector
    EXPECT_FLOAT_EQ(pp(5), 2.0e-8f);        // extension along z
    EXPECT_NEAR(pp(6), 0.0f, 1e-7f);        // cosine of the central bending angle
    EXPECT_NEAR(pp(7), 90.0f, 1e-4f);       // central torsional angle, degrees
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(props.PROPS(i), pp(i)) << i;
}

TEST_F(PropertySets, Mode1CentralBeadsBySize) {
    mode.propsmode = 1;
    int n = 0;
    FArray<float, MAXPROPS> pp{};
    beads({{0, 0, 0, 0.5f}, {0, 3, 4, 0.5f}});
    instpro(n, pp);
    EXPECT_FLOAT_EQ(pp(4), 0.64f);
    EXPECT_EQ(pp(6), 0.0f);
    EXPECT_EQ(pp(7), 0.0f);
    beads({{0, 0, 0, 0.5f}, {1, 0, 0, 0.5f}, {2, 1, 0, 0.5f}});  // m = 1: beads 1, 2, 3
    instpro(n, pp);
    EXPECT_FLOAT_EQ(pp(6), std::sqrt(0.5f));
    EXPECT_EQ(pp(7), 0.0f);
}

// When the end beads coincide, property 4 comes from the unit vector the previous call left:
// that of its first central bond (beads 2 -> 3 of four), not of its end-to-end vector.
TEST_F(PropertySets, Mode1CoincidentEndsKeepThePreviousCentralBondVector) {
    mode.propsmode = 1;
    int n = 0;
    FArray<float, MAXPROPS> pp{};
    beads({{0, 0, 0, 0.5f}, {1, 0, 0, 0.5f}, {1, 0.6f, 0.8f, 0.5f}, {2, 0, 0, 0.5f}});
    instpro(n, pp);
    EXPECT_EQ(pp(4), 0.0f);  // end-to-end vector along x
    pos.X(1, 4) = 0.0f;      // bead 4 onto bead 1
    instpro(n, pp);
    EXPECT_EQ(pp(3), 0.0f);
    EXPECT_FLOAT_EQ(pp(4), 0.64f);
}

TEST_F(PropertySets, Mode3SingleBeadHasZeroDistance) {
    mode.propsmode = 3;
    beads({{1, 2, 3, 1}});
    int n = 0;
    FArray<float, MAXPROPS> pp{};
    pp(1) = 5.0f;
    props.PROPS(3) = 42.0f;
    instpro(n, pp);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(pp(1), 0.0f);
    EXPECT_NE(screen().find("CAUTION SQUARE DISTANCE"), std::string::npos);
    EXPECT_EQ(props.PROPS(3), 42.0f);  // beyond the mode's count: left alone
}

// Property mode 2 always takes the direct method with Rotne-Prager-Yamakawa interaction and
// every volume correction. Two equal beads at distance d translate as a rigid body with
// Dt = (1 + s/d)/(2s) (the sigma^2 terms of the parallel and perpendicular interaction cancel
// in the mean), converted with the unit of energy over 6 pi eta L.
TEST_F(PropertySets, Mode2ForcesCalculationType11) {
    TempDir dir;
    mode.propsmode = 2;
    codeprop.ICODE(22) = 12;
    codeprop.ICODE(23) = 1;
    codeprop.ICODE(24) = 1;
    codeprop.ICODE(25) = 1;
    units.UNITL = 1.0e-7f;
    units.UNITE = 4.0e-14f;
    soldata.VISC = 0.01f;
    soldata.MOLW = 1.0e4f;
    beads({{0, 0, 0, 1}, {3, 0, 0, 1}});
    int n = 0;
    FArray<float, MAXPROPS> pp{};
    instpro(n, pp);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(codeprop.ICODE(22), 11);
    EXPECT_EQ(codeprop.ICODE(23), 0);
    EXPECT_EQ(codeprop.ICODE(24), 0);
    EXPECT_EQ(codeprop.ICODE(25), 0);
    EXPECT_EQ(bddata.INTER, 0);  // the property step keeps its interaction type to itself
    EXPECT_NEAR(pp(1), 9.0e-14f, 1e-19f);
    const double dt = 4.0e-14 * (2.0 / 3.0) / (18.8496 * 0.01 * 1.0e-7);
    EXPECT_NEAR(pp(2), dt, 1e-5 * dt);
    EXPECT_LE(pp(3), pp(4));
    EXPECT_LE(pp(4), pp(5));
    EXPECT_GT(pp(6), 0.0f);
    EXPECT_FLOAT_EQ(pp(7), other.RG * other.RG * 1.0e-14f);
}

TEST_F(PropertySets, InvalidModeStops) {
    beads({{0, 0, 0, 1}, {1, 0, 0, 1}});
    int n = 0;
    FArray<float, MAXPROPS> pp{};
    for (int m : {0, 5}) {
        mode.propsmode = m;
        EXPECT_THROW(instpro(n, pp), RunStop);
    }
    EXPECT_EQ(screen(), " ERRONEOUS propsmode=           0\n ERRONEOUS propsmode=           5\n");
}

TEST_F(PropertySets, PropertyLists) {
    write_property_list(6, 4);
    write_property_list(6, 3);
    write_property_list(6, 9);
    EXPECT_EQ(screen(),
              "1, Square 1-N distance\n2, Square radius of gyration\n"
              "3, Translational diffusion coefficient\n4, Intrinsic viscosity\n"
              "1, Square 1-N distance\n2, Square radius of gyration\n");
    out_.str("");
    write_property_list(6, 1);
    write_property_list(6, 2);
    const std::string s = screen();
    EXPECT_NE(s.find("\n7, Central torsional angle\n"), std::string::npos);
    EXPECT_NE(s.find("\n7, Square radius of gyration\n"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(PropertySets, Mode4OneBead) {
    mode.propsmode = 4;
    codeprop.ICODE(22) = 12;
    units.UNITL = 1.0e-7f;
    units.UNITE = 4.11e-14f;
    soldata.VISC = 0.01f;
    soldata.MOLW = 1.0e5f;
    beads({{0, 0, 0, 1}});
    int n = 0;
    FArray<float, MAXPROPS> pp{};
    instpro(n, pp);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(pp(1), 0.0f);
    EXPECT_NEAR(pp(2), 0.6e-14f, 1e-20f);
    // Stokes-Einstein for a sphere of 1e-7 cm in water at the given unit of energy, with the
    // exact 6 pi: 2.18042e-6 cm^2/s.
    const double stokes = 4.11e-14 / (6.0 * M_PI * 0.01 * 1.0e-7);
    EXPECT_NEAR(pp(3), stokes, 1e-5 * stokes);
    // Einstein's 2.5 N_A V / M with the one-bead volume factor 1 + (-0.542 - 0.298/3)/3.
    const double fvolv = 1.0 + (-0.542 - 0.298 / 3.0) / 3.0;
    const double einstein = 2.5 * 6.023e23 * (4.0 / 3.0 * M_PI * 1.0e-21) / 1.0e5 * fvolv;
    EXPECT_NEAR(pp(4), einstein, 1e-5 * einstein);
    EXPECT_EQ(bddata.INTER, 0);  // the property step keeps its interaction type to itself
}

}  // namespace

namespace {

// In a periodic box the walls step folds each bead into the box and counts the box lengths it
// took away (IMGB of record periodic): every property is of the molecule as one piece, whatever
// faces it straddles and wherever its bead 1 has travelled. A bent chain of five beads, whole
// in the open space, and the same chain folded into a cubic box of side 4 (bead 1 inside the box
// and, as a second placing, one box length further along x): every property of every mode is
// the whole chain's, to the bit (the unfolded coordinates are those of the whole chain exactly).
TEST_F(PropertySets, PeriodicBoxTakesTheMoleculeAsOnePiece) {
    TempDir dir;  // property mode 2's hydrodynamic listing goes to fort.2
    codeprop.ICODE(22) = 12;
    units.UNITL = 1.0e-7f;
    units.UNITE = 4.11e-14f;
    soldata.VISC = 0.01f;
    soldata.MOLW = 1.0e5f;
    const float L = 4.0f;
    const float whole[5][3] = {{1.5f, 0, 0}, {2.5f, 0.5f, 0}, {3.25f, 1.5f, 0.5f}, {4.0f, 1.75f, 1.5f}, {4.5f, 2.5f, 2.0f}};
    auto place_whole = [&] {
        beads({{whole[0][0], whole[0][1], whole[0][2], 0.5f},
               {whole[1][0], whole[1][1], whole[1][2], 0.5f},
               {whole[2][0], whole[2][1], whole[2][2], 0.5f},
               {whole[3][0], whole[3][1], whole[3][2], 0.5f},
               {whole[4][0], whole[4][1], whole[4][2], 0.5f}});
    };
    // Folded as the walls step folds (nearest whole number of box lengths, halves away from 0),
    // after a shift of `shift` box lengths along x.
    auto place_folded = [&](int shift) {
        place_whole();
        for (int i = 1; i <= 5; ++i)
            for (int a = 1; a <= 3; ++a) {
                const float q = pos.X(a, i) + (a == 1 ? L * shift : 0.0f);
                const int n = static_cast<int>(std::round(q / L));
                pos.X(a, i) = q - L * n;
                periodic.IMGB(a, i) = n;
            }
    };
    for (int propsmode = 1; propsmode <= 4; ++propsmode) {
        mode.propsmode = propsmode;
        codeprop.ICODE(22) = 12;  // mode 2 sets its own
        for (int a = 1; a <= 3; ++a) walldata.BOX(a) = 0.0f;
        place_whole();
        int n = 0;
        FArray<float, MAXPROPS> expected{}, pp{};
        instpro(n, expected);
        for (int a = 1; a <= 3; ++a) walldata.BOX(a) = L;
        for (int shift : {0, 1}) {
            codeprop.ICODE(22) = 12;
            place_folded(shift);
            ASSERT_NE(periodic.IMGB(1, 5), periodic.IMGB(1, 1));
            const auto folded = pos.X;
            instpro(n, pp);
            for (int i = 1; i <= n; ++i) EXPECT_EQ(pp(i), expected(i)) << "mode " << propsmode << " property " << i;
            for (int i = 1; i <= 5; ++i)
                for (int a = 1; a <= 3; ++a) EXPECT_EQ(pos.X(a, i), folded(a, i)) << "the folded coordinates stay";
        }
    }
}

}  // namespace
