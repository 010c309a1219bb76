// Monte Carlo cases with the extended options: the hydrodynamic calculation types of the
// direct method and property mode 2, from the main input file to the summary file and the
// channel-2 listing.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

ChainCase extended_case(const std::string& generic, int icase, int propsmode) {
    ChainCase c;
    c.generic = generic;
    c.nmol = 2;
    c.nsteps = 1000;
    c.nconf = 5;
    c.icase = std::to_string(icase);
    c.visc = "0.01";
    c.molw = "2.0E4";
    c.propsmode = propsmode;
    c.unite = "4.1415E-14";  // kT at 300 K
    c.temp = "300.0";
    c.beads = {"0 0 0 0.1", "1 0 0 0.05", "1 1 0 0.15"};  // radii sum to 0.3
    return c;
}

std::vector<double> summary(const std::string& generic) { return numbers_of(TempDir::read_file(generic + "-val.txt")); }

// A deeply overlapping dumbbell of two beads of radius 1 (a Gaussian spring of H = 300 kT/L^2:
// <r^2> = 3/H = 0.01), whose hydrodynamic supermatrix no method can factorise, in a
// property-mode-4 case of two molecules of five stored conformations.
ChainCase overlapping_dumbbell(const std::string& generic, int icase) {
    ChainCase c = extended_case(generic, icase, 4);
    c.beads = {"0 0 0 1.0", "0.1 0 0 1.0"};
    c.spring_h = "300.0";
    c.deltamc = "0.02";
    return c;
}

// The diffusion coefficient and the viscosity of the case lack a value in each of the 2 x 5
// conformations: the results file and the screen (`out`) say so for each, with no other
// " No value:" line and no number that is not one.
void expect_no_value_of_diffusion_and_viscosity(const std::string& res, const std::string& out) {
    for (const std::string& text : {res, out}) {
        EXPECT_EQ(count_of(text, " No value: property"), 2) << text;
        for (const char* ip : {"3", "4"})
            EXPECT_NE(text.find(std::string(" No value: property  ") + ip +
                                " in       10 of       10 conformations;      2 of      2 molecules left out of its "
                                "average\n"),
                      std::string::npos)
                << text;
        EXPECT_EQ(text.find("NaN"), std::string::npos);
    }
}

// Every calculation type of the direct method runs a property-mode-4 case; free beads (types
// 90 and 91) give Dt = kT/(6 pi eta L sum(sigma)) for every conformation.
TEST(ExtendedCases, CalculationTypesOfTheDirectMethod) {
    for (const int icase : {0, 1, 10, 11, 90, 91}) {
        SCOPED_TRACE(icase);
        TempDir dir;
        const ChainCase c = extended_case("ct", icase, 4);
        TempDir::write_file("in.dat", c.text() + "*\n");
        const RunResult r = run_in_process("in.dat\n", 3, 1);
        ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
        const std::vector<double> v = summary("ct");
        ASSERT_EQ(v.size(), 8u);  // four properties, each with its error
        for (double x : v) EXPECT_TRUE(std::isfinite(x));
        EXPECT_GT(v[4], 0.0);  // Dt
        EXPECT_GT(v[6], 0.0);  // intrinsic viscosity
        if (icase / 10 == 9) {
            const double dt = 4.1415e-14 / (18.8496 * 0.01 * 1.0e-7 * 0.3);
            EXPECT_NEAR(v[4], dt, 2e-6 * dt);
        }
        const std::string l = TempDir::read_file("fort.2");
        const std::string call = " Calling TRV_D because INTER = " + std::to_string(icase / 10) + "\n";
        EXPECT_GT(count_of(l, call), 1);
        EXPECT_EQ(count_of(l, call), count_of(l, " Subroutine HYDRO; Results in physical units\n"));
        EXPECT_EQ(l.find("NaN"), std::string::npos);
        EXPECT_EQ(l.find("Inf"), std::string::npos);
    }
}

// Property mode 2 takes the direct method with Rotne-Prager-Yamakawa interaction and every
// volume correction, whatever the case's type; the listing of a later case is added to that
// of an earlier one.
TEST(ExtendedCases, PropertyMode2AndTheListingOfTwoCases) {
    TempDir dir;
    const ChainCase first = extended_case("free", 90, 4);
    const ChainCase second = extended_case("mode2", 12, 2);
    TempDir::write_file("in.dat", first.text() + second.text() + "*\n");
    const RunResult r = run_in_process("in.dat\n", 3, 1);
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    const std::vector<double> v = summary("mode2");
    ASSERT_EQ(v.size(), 14u);  // seven properties, each with its error
    for (double x : v) EXPECT_TRUE(std::isfinite(x));
    for (int k : {1, 2, 3, 4, 5, 6}) EXPECT_GT(v[2 * k], 0.0) << k;
    EXPECT_LE(v[4], v[6]);  // eigenvalues in increasing order
    EXPECT_LE(v[6], v[8]);
    // With interaction the model diffuses faster than its free beads.
    EXPECT_GT(v[2], 4.1415e-14 / (18.8496 * 0.01 * 1.0e-7 * 0.3));

    const std::string l = TempDir::read_file("fort.2");
    const auto free_at = l.find(" Calling TRV_D because INTER = 9\n");
    const auto rpy_at = l.find(
        " Calling TRV_D because INTER = 1\n NBEADS IVOLG IVOLR IVOLV INTER    IP\n"
        "      3      1      1      1      1      0\n");
    ASSERT_NE(free_at, std::string::npos);
    ASSERT_NE(rpy_at, std::string::npos);
    EXPECT_LT(free_at, rpy_at);
    EXPECT_EQ(l.find("NaN"), std::string::npos);
}

// The translation-rotation calculation types run property-mode-4 cases. Type 20 computes no
// intrinsic viscosity: its average and error are the not-formed marks, and the results say so;
// type 21 (eight beads for each) computes one. No file holds a number that is not one.
TEST(ExtendedCases, TranslationRotationTypes) {
    for (const int icase : {20, 21}) {
        SCOPED_TRACE(icase);
        TempDir dir;
        const ChainCase c = extended_case("tr", icase, 4);
        TempDir::write_file("in.dat", c.text() + "*\n");
        const RunResult r = run_in_process("in.dat\n", 3, 1);
        ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
        const std::vector<double> v = summary("tr");
        ASSERT_EQ(v.size(), 8u);
        for (double x : v) EXPECT_TRUE(std::isfinite(x));
        EXPECT_GT(v[4], 0.0);  // Dt
        const std::string res = TempDir::read_file("tr-res.txt");
        EXPECT_EQ(res.find("NaN"), std::string::npos);
        if (icase == 20) {
            EXPECT_FLOAT_EQ(static_cast<float>(v[6]), -8.8f);  // viscosity: no value
            EXPECT_FLOAT_EQ(static_cast<float>(v[7]), -8.8f);
            EXPECT_NE(res.find("computes no intrinsic viscosity"), std::string::npos) << res;
            // Five conformations of each of two molecules, none with a viscosity.
            EXPECT_NE(res.find(" No value: property  4 in       10 of       10 conformations;      2 of      2 "
                               "molecules left out of its average\n"),
                      std::string::npos)
                << res;
        } else {
            EXPECT_GT(v[6], 0.0);
            EXPECT_EQ(res.find("computes no intrinsic viscosity"), std::string::npos);
        }
    }
}

// Oseen interaction (calculation type 0) on two beads of radius 1 held far closer than 1.5
// radii (a Gaussian spring of H = 300 kT/L^2: <r^2> = 3/H = 0.01): the supermatrix, with the
// eigenvalue 1 - 3/(2r) along the axis, cannot be factorised in any conformation. The diffusion
// coefficient and the viscosity then have no value in each of the 2 x 5 conformations, their
// averages and errors are the not-formed marks, and the screen and the results file say how
// many conformations and molecules lacked them; the sizes average as usual.
TEST(ExtendedCases, SupermatrixThatCannotBeFactorisedLeavesNoValueAndSaysSo) {
    TempDir dir;
    TempDir::write_file("in.dat", overlapping_dumbbell("os", 0).text() + "*\n");
    const RunResult r = run_in_process("in.dat\n", 3, 1);
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_EQ(count_of(r.out, " ERROR: INFO1="), 10);
    const std::vector<double> v = summary("os");
    ASSERT_EQ(v.size(), 8u);
    EXPECT_GT(v[0], 0.0);  // square end-to-end distance
    EXPECT_LT(v[0], 0.1);
    for (int k : {4, 5, 6, 7}) EXPECT_FLOAT_EQ(static_cast<float>(v[k]), -8.8f) << k;
    const std::string res = TempDir::read_file("os-res.txt");
    expect_no_value_of_diffusion_and_viscosity(res, r.out);
    // After the standard errors, in the results file.
    EXPECT_LT(res.find(" 4 Std.Errors:"), res.find(" No value: property  3"));
}

// The translation-rotation method (calculation type 20) on the same deeply overlapping
// dumbbell (centre distance about 0.1 of the radius of 1): the 6N x 6N supermatrix cannot be
// factorised in any conformation. Each gets the notice and the no-value mark for its diffusion
// coefficient (the method computes no viscosity in any case); the run goes on to its end, the
// sizes average as usual (the square radius of gyration of two equal beads, volume-corrected as
// this method takes it: (r/2)^2 + 3/5 sigma^2, in cm^2 with L = 1e-7 cm), and the " No value:"
// lines count the 2 x 5 conformations.
TEST(ExtendedCases, TranslationRotationSupermatrixThatCannotBeFactorisedLeavesNoValue) {
    TempDir dir;
    TempDir::write_file("in.dat", overlapping_dumbbell("tro", 20).text() + "*\n");
    const RunResult r = run_in_process("in.dat\n", 3, 1);
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_EQ(count_of(r.out, " ERROR. SEE INSTRUCTIONS FOR INVSTO_D SUBROUTINE\n"), 10);
    EXPECT_NE(r.out.find("END OF CALCULATIONS"), std::string::npos);
    const std::vector<double> v = summary("tro");
    ASSERT_EQ(v.size(), 8u);
    EXPECT_GT(v[0], 0.0);  // square end-to-end distance, about 3/H = 0.01 L^2
    EXPECT_LT(v[0], 0.1e-14);
    const double rg2 = v[0] / 4.0 + 0.6e-14;  // its size stands
    EXPECT_NEAR(v[2], rg2, 1e-5 * rg2);
    for (int k : {4, 5, 6, 7}) EXPECT_FLOAT_EQ(static_cast<float>(v[k]), -8.8f) << k;
    expect_no_value_of_diffusion_and_viscosity(TempDir::read_file("tro-res.txt"), r.out);
}

}  // namespace
}  // namespace vardolin::testing
