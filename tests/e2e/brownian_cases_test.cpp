// Work-mode-2 cases through the whole program: a Gaussian chain moved by the Brownian step with
// hydrodynamic interaction, by the predictor-corrector without it, and by Langevin dynamics,
// gives the Boltzmann averages of its size over the molecules, within their standard errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

// The values after `label` on the last screen line that holds it.
std::vector<double> values_after(const std::string& out, const std::string& label) {
    const std::size_t at = out.rfind(label);
    std::vector<double> v;
    if (at == std::string::npos) return v;
    const std::size_t end = out.find('\n', at);
    for (const std::string& t : tokens_of(out.substr(at + label.size(), end - at - label.size())))
        v.push_back(std::stod(t));
    return v;
}

TEST(BrownianCases, GaussianChainSamplesBoltzmannWithEveryPropagator) {
    // Five beads of radius 0.5 on Gaussian springs H = 1 (kT = 1): <b^2> = 3, so
    // <R^2> = 4 * 3 = 12 and <Rg^2> = 3 (N^2 - 1)/(6 N) = 2.4, plus 0.6 sigma^2 = 0.15 from the
    // volume correction of the radius of gyration.
    struct Case {
        int inter, iorder;
    };
    for (const Case c : {Case{2, 1}, Case{0, 2}, Case{8, 1}}) {
        SCOPED_TRACE("INTER " + std::to_string(c.inter) + " IORDER " + std::to_string(c.iorder));
        TempDir dir;
        TempDir::write_file("chain.dat", "chain-log.txt\nchain-tra.txt\nmol.txt\ninit.txt\n-\n-\n-\n-\nsim.txt\n*\n");
        std::string mol = "Five-bead Gaussian chain\n5\n";
        for (int i = 0; i < 5; ++i) mol += "0.5\n";
        mol += "4\n1 2 2 1.0\n2 3 2 1.0\n3 4 2 1.0\n4 5 2 1.0\n0\n0\n0\n";
        TempDir::write_file("mol.txt", mol);
        TempDir::write_file("init.txt", "0 0 0\n1.7 0 0\n3.4 0 0\n5.1 0 0\n6.8 0 0\n");
        TempDir::write_file("sim.txt", "40\n20.0\n50.0\n11\n10\n0.01\n10\n" + std::to_string(c.inter) + "\n" +
                                           std::to_string(c.iorder) + "\n4711\n0\n");
        const RunResult r = run_in_process("chain.dat\n", 2, 0, 3);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::vector<double> mean = values_after(r.out, " 2 Averages  :");
        const std::vector<double> error = values_after(r.out, " 2 Std.Errors:");
        ASSERT_EQ(mean.size(), 2u) << r.out;
        ASSERT_EQ(error.size(), 2u) << r.out;
        // Four standard errors, and 3 % for the bias of a finite time step.
        EXPECT_NEAR(mean[0], 12.0, 4.0 * error[0] + 0.03 * 12.0);
        EXPECT_NEAR(mean[1], 2.55, 4.0 * error[1] + 0.03 * 2.55);
        EXPECT_GT(error[0], 0.0);
    }
}

}  // namespace
}  // namespace vardolin::testing
