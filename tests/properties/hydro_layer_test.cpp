// The hydrodynamic layer by interaction type: size checks, dispatch, the channel-2 listing
// and the conversion into physical units.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "fixture.hpp"
#include "properties/hydrodynamics.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

class HydroLayer : public PropsTest {
  protected:
    void SetUp() override {
        PropsTest::SetUp();
        x_.assign(3 * 1000, 0.0f);
        e_.assign(1000, 1.0f);
    }
    // Beads of radius 1 along x at spacing 3.
    void call(int inter, int n, int ndim = 1000, int nbdim = NBDIMHYD, int flags = 1) {
        if (static_cast<int>(x_.size()) < 3 * ndim) x_.resize(3 * ndim), e_.resize(ndim, 1.0f);
        for (int i = 1; i <= std::min(n, ndim); ++i) x_[i - 1] = 3.0f * (i - 1);
        b_.resize(std::max(nbdim, 1));
        hydro(flags, flags, flags, inter, 0, ndim, n, x_.data(), e_.data(), nbdim, b_.data());
    }
    std::string listing() {
        fio::flush_all();
        return TempDir::read_file("fort.2");
    }
    TempDir dir_;
    std::vector<float> x_, e_, b_;
};

TEST_F(HydroLayer, SizeChecks) {
    struct Case {
        const char* name;
        int inter, n, ndim, nbdim;
        std::string message;  // empty: runs
    };
    const Case cases[] = {
        {"iterative, NDIM above 20000", 4, 2, 20001, 21,
         "*** ERROR IN SUBROUTINE HYDRO: DIMENSION NMX= 20000 SHOULD BE EQUAL OR GREATER NDIM= 20001\n"},
        {"iterative, NDIM 20000", 4, 2, 20000, 21, ""},
        {"double sums, beads beyond NDIM", 3, 5, 4, 1,
         " **** ERROR in subroutine HYDRO. Number of beads N=     5      greater than dimension, NDIM=     4\n"},
        {"double sums need no supermatrix", 3, 5, 5, 1, ""},
        {"supermatrix exactly fits", 9, 2, 1000, 21, ""},
        {"supermatrix one word short", 9, 2, 1000, 20,
         " N=    2 requires a dimension of        21 for the supermatrix\n"
         " The maximum dimension is        20\n"
         " You must reduce the number of elements, N, in the model\n"
         " See the User Guide for this program\n"},
        {"invalid type after the supermatrix check", 2, 2, 1000, 20, " N=    2 requires"},
        {"invalid type", 5, 2, 1000, 21, "  ERROR INTER=           5 NOT EQUAL 0, 1, 3, 4 or 9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out_.str("");
        fio::close_all();
        if (c.message.empty()) {
            call(c.inter, c.n, c.ndim, c.nbdim);
            EXPECT_NE(listing().find(" Subroutine HYDRO; Results in physical units"), std::string::npos);
        } else {
            EXPECT_THROW(call(c.inter, c.n, c.ndim, c.nbdim), RunStop);
            EXPECT_NE(screen().find(c.message), std::string::npos) << screen();
        }
    }
    // The beads-beyond-NDIM line also reaches the listing.
    fio::close_all();
    EXPECT_THROW(call(3, 5, 4, 1), RunStop);
    EXPECT_NE(listing().find(" **** ERROR in subroutine HYDRO. Number of beads N=     5"), std::string::npos);
}

// The listing of each interaction type, and the conversion of a single bead (radius 1, Stokes
// friction, rotational eigenvalue 3/4) at 300 K in water, unit of length 1 nm.
TEST_F(HydroLayer, ListingAndPhysicalUnits) {
    data = {300.0f, 0.01f, 1.0e-7f, 1.0e4f, -1.0f};
    call(9, 1);
    const double kT = 1.380066e-16 * 300.0, f = 18.849556 * 0.01 * 1.0e-7, L = 1.0e-7;
    EXPECT_NEAR(properties.DTP, kT / f, 1e-5 * kT / f);
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(properties.DRP(i), 0.75 * kT / (f * L * L), 1e-4 * 0.75 * kT / (f * L * L));
    EXPECT_NEAR(properties.TAUP(1), f * L * L / (6 * 0.75 * kT), 1e-4 * f * L * L / (6 * 0.75 * kT));
    EXPECT_NEAR(properties.RGP, std::sqrt(0.6) * L, 1e-6 * L);
    EXPECT_NEAR(properties.VOLP, 4.18879 * L * L * L, 1e-5 * L * L * L);
    EXPECT_NEAR(properties.VISP, 6.023e23 * L * L * L * travis.VIS / 1.0e4, 1e-5 * properties.VISP);
    EXPECT_NEAR(travis.VIS, 2.5 * 4.18879, 1e-3);  // a sphere: Einstein's 2.5 times its volume
    EXPECT_EQ(properties.SED, -1.0f);
    EXPECT_EQ(properties.SMPP, travis.SMP);
    const auto lines = lines_of(listing());
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], " Calling TRV_D because INTER = 9");
    EXPECT_EQ(lines[1], " NBEADS IVOLG IVOLR IVOLV INTER    IP");
    EXPECT_EQ(lines[2], "      1      1      1      1      9      0");
    EXPECT_EQ(lines[3], " Subroutine HYDRO; Results in reduced units");
    EXPECT_EQ(lines[4], " RG,DT,DR,TAUH,TIM1,TIM5,VIS");
    EXPECT_EQ(lines[5].substr(0, 23), " 0.7746E+00 0.1000E+01 ");
    EXPECT_EQ(lines[6], " Subroutine HYDRO; Results in physical units");
    EXPECT_EQ(lines[7], " RG,DT,DR,TIM1,TIM3,TIM5,VIS");
    EXPECT_EQ(lines[8].size(), 1u + 7 * 11 - 1);
    EXPECT_EQ(lines[8].find("NaN"), std::string::npos);
    EXPECT_EQ(screen(), "");  // modepub 0: nothing on the screen

    // A known buoyancy factor and molecular weight give the sedimentation coefficient, in
    // units of 1e-13 s; a negative molecular weight leaves it not computable and the
    // viscosity undivided.
    data.BUOYD = 0.3f;
    call(9, 1);
    EXPECT_NEAR(properties.SED, properties.DTP * 1.0e4 * 0.3 / (300 * 8.312138e7) * 1e13, 1e-5 * properties.SED);
    data.MOLWD = -1.0f;
    call(9, 1);
    EXPECT_EQ(properties.SED, -1.0f);
    EXPECT_NEAR(properties.VISP, 6.023e23 * travis.VIS * L * L * L, 1e-5 * properties.VISP);

    // The other types, and modepub copying every line to the screen.
    fio::close_all();
    modepub.MODEPUB = 1;
    call(3, 2);
    call(0, 2);
    call(1, 2);
    call(4, 2);
    const std::string l = listing();
    for (const char* t :
         {" Calling DOBSUM because INTER = 3\n", " FACTORT,FACTORR,FACTORV\n   1.000   1.000   1.000\n",
          "    DOUBLE SUM UNCORRECTED", " Calling TRV_D because INTER = 0\n", " Calling TRV_D because INTER = 1\n",
          " Calling TRV_D because INTER = 4\n", " IFOR NCALLMAX NUMIT      TOL\n    0        0     0 0.00E+00\n"}) {
        EXPECT_NE(l.find(t), std::string::npos) << t << "\n" << l;
    }
    EXPECT_NE(screen().find(" Calling DOBSUM because INTER = 3\n NBEADS IVOLG"), std::string::npos);
    EXPECT_NE(screen().find(" Subroutine HYDRO; Results in physical units\n"), std::string::npos);
}

// The two translational double-sum formulas for two equal beads through the layer.
TEST_F(HydroLayer, DoubleSumsOfTwoEqualBeads) {
    data = {300.0f, 0.01f, 1.0e-7f, 1.0e4f, -1.0f};
    call(3, 2);
    EXPECT_NEAR(travis.DT, (1 + 1.0 / 3) / 2, 1e-6);
    EXPECT_NEAR(travis.FT, (1 + 1.0 / 3) / 2, 1e-6);
}

// Free beads (interaction type 9): DT = 1/sum(sigma) whatever the geometry.
TEST_F(HydroLayer, FreeDrainingDiffusionIsOneOverTheSumOfRadii) {
    data = {300.0f, 0.01f, 1.0e-7f, 1.0e4f, -1.0f};
    for (int i = 0; i < 5; ++i) e_[i] = 0.5f + 0.25f * i;  // sum 5
    call(9, 5, 1000, NBDIMHYD, 0);
    EXPECT_NEAR(travis.DT, 0.2, 1e-6);
}

}  // namespace
}  // namespace vardolin::testing
