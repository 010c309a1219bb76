// The shipped examples run to their end, and a rigid sphere carried through the whole road of
// property mode 4 gives its exact hydrodynamic values.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

std::vector<double> summary_values(const std::string& name) { return numbers_of(TempDir::read_file(name)); }

struct Example {
    const char* input;
    const char* summary;
    int nprops;
};

TEST(Examples, ShippedCasesRunToTheEnd) {
    for (const Example& e :
         {Example{"chain.dat", "chain-val.txt", 2}, Example{"chain-hydro.dat", "chainhyd-val.txt", 4}}) {
        SCOPED_TRACE(e.input);
        TempDir dir;
        std::filesystem::copy_file(std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples" / e.input, e.input);
        const RunResult r = run_in_process(std::string(e.input) + "\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("**** END OF INPUTFILE. END OF CALCULATIONS"), std::string::npos);
        const std::vector<double> v = summary_values(e.summary);
        ASSERT_EQ(v.size(), 2u * e.nprops);
        for (int p = 0; p < e.nprops; ++p) {
            EXPECT_GT(v[2 * p], 0.0) << "average of property " << p + 1;
            EXPECT_GT(v[2 * p + 1], 0.0) << "error of property " << p + 1;
            EXPECT_LT(v[2 * p + 1], 0.2 * v[2 * p]) << "error of property " << p + 1;
        }
    }
}

// The extended-options example: tabulated springs from its potens.txt and the direct method
// (calculation type 11), with the hydrodynamic listing in fort.2.
TEST(Examples, ExtendedOptionsExampleRunsToTheEnd) {
    TempDir dir;
    for (const char* f : {"chain-tabulated.dat", "potens.txt"})
        std::filesystem::copy_file(std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples" / f, f);
    const RunResult r = run_in_process("chain-tabulated.dat\n", 3, 1);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(" Numeric potential for bond   1 .  Reading file potens.txt"), std::string::npos);
    const std::vector<double> v = summary_values("chaintab-val.txt");
    ASSERT_EQ(v.size(), 8u);
    for (int p = 0; p < 4; ++p) {
        EXPECT_GT(v[2 * p], 0.0) << "average of property " << p + 1;
        EXPECT_GT(v[2 * p + 1], 0.0) << "error of property " << p + 1;
        EXPECT_LT(v[2 * p + 1], 0.2 * v[2 * p]) << "error of property " << p + 1;
    }
    EXPECT_NE(TempDir::read_file("fort.2").find(" Calling TRV_D because INTER = 1\n"), std::string::npos);
}

// The Brownian-dynamics examples: a reduced chain in shear flow (work mode 2) and a chain in
// physical units (work mode 1), and their forms for the extended options (the simulation data
// file with its NPASOS line; the reduced chain in shear flow between two planes, the physical
// one in shear flow), each with the data files it names.
TEST(Examples, BrownianExamplesReadTheirCasesAndRunTheirMolecules) {
    const struct {
        int workmode, extendedmode;
        const char* input;
    } examples[] = {{2, 0, "bd-reduced.dat"},
                    {1, 0, "bd-physical.dat"},
                    {2, 1, "bd-reduced-ext.dat"},
                    {1, 1, "bd-physical-ext.dat"}};
    for (const auto& e : examples) {
        SCOPED_TRACE(e.input);
        TempDir dir;
        for (const auto& f :
             std::filesystem::directory_iterator(std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples")) {
            const std::string name = f.path().filename().string();
            if ((name.rfind("bd-", 0) == 0 && f.path().extension() == ".txt") || name == e.input)
                std::filesystem::copy_file(f.path(), name);
        }
        const RunResult r = run_in_process(std::string(e.input) + "\n", e.workmode, e.extendedmode);
        EXPECT_NE(r.out.find("Molecule:  1   Initial coords. of bead no. 1 and n are:\n"
                             "           0.000E+00 0.000E+00 0.000E+00 5.000E+00 0.000E+00 0.000E+00\n"),
                  std::string::npos)
            << r.out;
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("**** END OF INPUTFILE. END OF CALCULATIONS"), std::string::npos);
    }
}

// The physical-unit example is the reduced example without its flow, written in cm, erg and s
// (L = 1e-7 cm, kT = 4.0434e-14 erg at 20 C, time unit 2.3309096e-9 s). Run both ways from the
// same seed, the chain follows the same trajectory up to the rounding of the converted values,
// so every average in cm^2 is the reduced one times L^2 = 1e-14, and the last conformation in
// the two trajectory files (reduced lengths) is the same.
TEST(Examples, PhysicalUnitExampleMatchesItsReducedTwin) {
    const auto example = std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples";
    auto averages = [](const std::string& out) {
        const auto at = out.find(" 2 Averages  :");
        EXPECT_NE(at, std::string::npos) << out;
        std::istringstream s(out.substr(at + 14, 20));
        double r2 = 0, rg2 = 0;
        s >> r2 >> rg2;
        return std::pair{r2, rg2};
    };
    std::pair<double, double> physical, reduced;
    std::string physical_traj, reduced_traj;
    {
        TempDir dir;
        for (const char* f : {"bd-physical.dat", "bd-physical-sim.txt", "bd-physical-mol.txt", "bd-physical-init.txt"})
            std::filesystem::copy_file(example / f, f);
        const RunResult r = run_in_process("bd-physical.dat\n", 1, 0);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        physical = averages(r.out);
        physical_traj = TempDir::read_file("bd-physical-tra.txt");
    }
    {
        TempDir dir;
        for (const char* f : {"bd-reduced-sim.txt", "bd-reduced-mol.txt", "bd-reduced-init.txt"})
            std::filesystem::copy_file(example / f, f);
        TempDir::write_file("twin.dat",
                            "twin-log.txt\ntwin-tra.txt\nbd-reduced-mol.txt\nbd-reduced-init.txt\n-\n-\n-\n-\n"
                            "bd-reduced-sim.txt\n*\n");
        const RunResult r = run_in_process("twin.dat\n", 2, 0);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        reduced = averages(r.out);
        reduced_traj = TempDir::read_file("twin-tra.txt");
    }
    // The averages line prints three significant digits.
    EXPECT_NEAR(physical.first, reduced.first * 1e-14, reduced.first * 1e-14 * 0.011);
    EXPECT_NEAR(physical.second, reduced.second * 1e-14, reduced.second * 1e-14 * 0.011);
    // The last record: 18 coordinates of six beads and the closing byte count.
    const std::size_t tail = 18 * 4 + 4;
    ASSERT_GT(physical_traj.size(), tail);
    ASSERT_GT(reduced_traj.size(), tail);
    EXPECT_EQ(physical_traj.substr(physical_traj.size() - tail), reduced_traj.substr(reduced_traj.size() - tail));
}

// One bead of radius sigma is a rigid sphere whatever the Monte Carlo steps do to it: its
// translational diffusion coefficient is the Stokes value kT/(6 pi eta sigma) (with the unit of
// energy in the place of kT), its square radius of gyration 0.6 sigma^2, and its end-to-end
// distance 0. Every molecule gives the same values, so the standard errors are 0.
TEST(Examples, RigidSphereInPropertyMode4GivesItsExactValues) {
    TempDir dir;
    const std::string text =
        "sphere   generic name\n"
        "One rigid sphere\n"
        "3        NMOL\n"
        "1000     NSTEPS\n"
        "10       NCONF\n"
        "2024     ISEED\n"
        "1.0E-7   unit of length\n"
        "4.1415E-14   unit of energy\n"
        "0.5      DELTAMC\n"
        "1        N\n"
        "0.0 0.0 0.0 2.5\n"
        "0        NBOND\n0        NANGLES\n0        NTORS\n0        NNONBON\n"
        "300.0    TEMP\n"
        "4        property mode\n"
        "0.01     viscosity (poise)\n"
        "1.0E5    molecular weight\n"
        "*\n";
    TempDir::write_file("sphere.dat", text);
    const RunResult r = run_in_process("sphere.dat\n");
    ASSERT_EQ(r.status, 0) << r.err;

    const std::vector<double> v = summary_values("sphere-val.txt");
    ASSERT_EQ(v.size(), 8u);
    const double sigma = 2.5, L = 1.0e-7, kT = 4.1415e-14, eta = 0.01, M = 1.0e5;
    const double pi = 3.14159265358979;
    const double dt = kT / (6.0 * pi * eta * sigma * L);
    EXPECT_EQ(v[0], 0.0);                                         // square end-to-end distance
    EXPECT_NEAR(v[2], 0.6 * sigma * sigma * L * L, 1e-5 * v[2]);  // square radius of gyration
    EXPECT_NEAR(v[4], dt, 1e-5 * dt);                             // translational diffusion
    // Intrinsic viscosity: the reduced value of a sphere with the estimated volume factor is
    // 2.5 V F with F = 1 + (-0.542 - 0.298/3)/3, converted with Avogadro's number 6.023e23.
    const double vol = 4.0 / 3.0 * pi * sigma * sigma * sigma;
    const double f = 1.0 + (-0.542 - 0.298 / 3.0) / 3.0;
    const double visc = 2.5 * vol * f * L * L * L * 6.023e23 / M;
    EXPECT_NEAR(v[6], visc, 1e-4 * visc);
    for (int p = 1; p < 4; ++p) EXPECT_EQ(v[2 * p + 1], 0.0) << "error of property " << p + 1;
}

// Two touching beads that never move (both from "nomove.txt") keep their dumbbell shape for
// the whole run: square end-to-end distance (2 sigma)^2, square radius of gyration
// sigma^2 + 0.6 sigma^2, and a translational diffusion coefficient of 0.75 times the single
// bead's Stokes value (Rotne-Prager-Yamakawa interaction of two touching equal spheres).
TEST(Examples, FixedDumbbellInPropertyMode4GivesItsExactValues) {
    TempDir dir;
    TempDir::write_file("nomove.txt", "2\n0.0 0.0 -2.0 2.0\n0.0 0.0 2.0 2.0\n");
    const std::string text =
        "dumbbell generic name\n"
        "Two fixed touching beads\n"
        "2        NMOL\n"
        "1000     NSTEPS\n"
        "10       NCONF\n"
        "7        ISEED\n"
        "1.0E-7   unit of length\n"
        "4.1415E-14   unit of energy\n"
        "0.5      DELTAMC\n"
        "0        N (both beads come from nomove.txt)\n"
        "0        NBOND\n0        NANGLES\n0        NTORS\n0        NNONBON\n"
        "300.0    TEMP\n"
        "4        property mode\n"
        "0.01     viscosity (poise)\n"
        "1.0E5    molecular weight\n"
        "*\n";
    TempDir::write_file("dumbbell.dat", text);
    const RunResult r = run_in_process("dumbbell.dat\n\n");  // the empty line answers the pause
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Number of non-moving beads, Nnmov:     2"), std::string::npos);

    const std::vector<double> v = summary_values("dumbbell-val.txt");
    ASSERT_EQ(v.size(), 8u);
    const double sigma = 2.0, L = 1.0e-7, kT = 4.1415e-14, eta = 0.01;
    const double dt = 0.75 * kT / (6.0 * 3.14159265358979 * eta * sigma * L);
    EXPECT_NEAR(v[0], 4.0 * sigma * sigma * L * L, 1e-5 * v[0]);
    EXPECT_NEAR(v[2], 1.6 * sigma * sigma * L * L, 1e-5 * v[2]);
    EXPECT_NEAR(v[4], dt, 1e-5 * dt);
    EXPECT_GT(v[6], 0.0);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(v[2 * p + 1], 0.0) << "error of property " << p + 1;
}

}  // namespace
}  // namespace vardolin::testing
