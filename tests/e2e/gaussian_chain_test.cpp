// The whole road of a Monte Carlo case against the exact averages of a Gaussian chain.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

// N beads joined by springs of energy H/2 Q^2 (in kT, lengths in the case's unit) form a
// Gaussian chain: <R^2> = 3(N-1)/H and <Rg^2> = (N^2-1)/(2NH); the volume correction adds
// 0.6 sigma^2 for beads of equal radius sigma. The summary file gives each property's average
// over the molecules and its standard error.
TEST(GaussianChain, MeanSquareSizesMatchTheExactValues) {
    constexpr int n = 8;
    constexpr double h = 3.0;
    constexpr double sigma = 0.5;
    constexpr double unitl = 1.0e-7;

    TempDir dir;
    ChainCase c;
    c.generic = "gauss";
    c.nmol = 20;
    c.nsteps = 60000;
    c.nconf = 600;
    c.iseed = 13579;
    c.unitl = "1.0E-7";
    c.deltamc = "0.3";
    c.spring_h = "3.0";
    // A start near equilibrium: bonds of length 1 turning by right angles.
    const char* start[n] = {"0 0 0", "1 0 0", "1 1 0", "1 1 1", "2 1 1", "2 2 1", "2 2 2", "3 2 2"};
    for (const char* b : start) c.beads.push_back(std::string(b) + " 0.5");
    TempDir::write_file("in.dat", c.text() + "*\n");

    const RunResult r = run_in_process("in.dat\n");
    ASSERT_EQ(r.status, 0) << r.err;

    std::istringstream val(TempDir::read_file("gauss-val.txt"));
    double r2 = 0, r2_err = 0, rg2 = 0, rg2_err = 0;
    ASSERT_TRUE(val >> r2 >> r2_err >> rg2 >> rg2_err);

    const double r2_exact = 3.0 * (n - 1) / h * unitl * unitl;
    const double rg2_exact = ((n * n - 1.0) / (2.0 * n * h) + 0.6 * sigma * sigma) * unitl * unitl;
    // The errors must be real, small estimates for the comparison to mean anything.
    EXPECT_GT(r2_err, 0.0);
    EXPECT_LT(r2_err, 0.05 * r2_exact);
    EXPECT_GT(rg2_err, 0.0);
    EXPECT_LT(rg2_err, 0.05 * rg2_exact);
    EXPECT_NEAR(r2, r2_exact, 3.5 * r2_err) << "error " << r2_err;
    EXPECT_NEAR(rg2, rg2_exact, 3.5 * rg2_err) << "error " << rg2_err;
}

}  // namespace
}  // namespace vardolin::testing
