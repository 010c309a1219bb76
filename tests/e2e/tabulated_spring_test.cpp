// A dumbbell whose spring takes its potential from a tabulated bond-length distribution.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

// The table of the Gaussian bond distribution P(q) ~ q^2 exp(-3q^2/(2b^2)), b = 1, from 0 to
// 5b in steps of 0.001b, closed where P is taken as 0.
std::string gaussian_potens() {
    std::string s = "0.0 0.0\n";
    char line[64];
    for (int i = 1; i < 5000; ++i) {
        const double q = 0.001 * i;
        std::snprintf(line, sizeof line, "%.4f %.8e\n", q, q * q * std::exp(-1.5 * q * q));
        s += line;
    }
    return s + "5.0 0.0\n";
}

// A Monte Carlo run of a dumbbell with that spring samples the distribution it was built
// from: <q^2> = b^2. The unit of energy is ten kT, which the table (in kT) must not feel.
TEST(TabulatedSpring, DumbbellReproducesTheDistributionItWasBuiltFrom) {
    constexpr double unitl = 1.0e-7;
    TempDir dir;
    TempDir::write_file("potens.txt", gaussian_potens());
    TempDir::write_file("in.dat",
                        "dumbbell\n"
                        "Tabulated Gaussian bond\n"
                        "20      NMOL\n"
                        "100000  NSTEPS\n"
                        "1000    NCONF\n"
                        "12      ICASE\n"
                        "24680   ISEED\n"
                        "1.0E-7  unit of length\n"
                        "4.1415E-13  unit of energy: ten kT at 300 K\n"
                        "0.6     DELTAMC\n"
                        "2       N\n"
                        "0 0 0 0.1\n"
                        "1 0 0 0.1\n"
                        "1       NBOND\n"
                        "1 2 8   tabulated\n"
                        "0\n0\n0\n"
                        "300.0   TEMP\n"
                        "3       property mode\n"
                        "0.01    viscosity\n"
                        "100.0   molecular weight\n"
                        "*\n");
    const RunResult r = run_in_process("in.dat\n", 3, 1);
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0);
    EXPECT_NE(r.out.find(" Numeric potential for bond   1 .  Reading file potens.txt"), std::string::npos);

    std::istringstream val(TempDir::read_file("dumbbell-val.txt"));
    double q2 = 0, q2_err = 0;
    ASSERT_TRUE(val >> q2 >> q2_err);
    q2 /= unitl * unitl;
    q2_err /= unitl * unitl;
    EXPECT_GT(q2_err, 0.0);
    EXPECT_LT(q2_err, 0.02);
    // The lookup takes each interval's right-hand value: a bias of about 1e-3 b^2.
    EXPECT_NEAR(q2, 1.0, 3.5 * q2_err + 2e-3) << "error " << q2_err;
}

}  // namespace
}  // namespace vardolin::testing
