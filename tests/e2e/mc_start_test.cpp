// A Monte Carlo start with a spring beyond the limiting length of its type: the energy of such a
// spring is the stretched-spring value, no move lowers it to a finite difference and every move
// would be rejected, so the run stops before the first step, naming the spring.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

// A dumbbell on the z axis: beads at z1 and z2, one spring of the given type and parameters.
std::string dumbbell(const std::string& z1, const std::string& z2, const std::string& spring) {
    return "dumb        generic name\n"
           "Dumbbell\n"
           "1           NMOL\n"
           "2000        NSTEPS\n"
           "10          NCONF\n"
           "4711        ISEED\n"
           "1.0E-7      unit of length\n"
           "4.1415E-14  unit of energy\n"
           "0.05        DELTAMC\n"
           "2           N\n"
           "0.0 0.0 " +
           z1 +
           " 0.25\n"
           "0.0 0.0 " +
           z2 +
           " 0.25\n"
           "1           NBOND\n"
           "1 2 " +
           spring +
           "\n"
           "0\n0\n0\n"
           "300.0       TEMP\n"
           "3           property mode\n"
           "*\n";
}

TEST(MonteCarloStart, SpringBeyondItsLimitIsRefusedNamingIt) {
    const std::string head =
        "*** ERROR: A SPRING OF THE STARTING CONFORMATION IS STRETCHED BEYOND ITS LIMITING LENGTH\n"
        "    Case:   1 (dumb)  molecule:    1: every Monte Carlo move would be rejected\n";
    const std::string check = "    CHECK THE COORDINATES AND THE INTERACTION PARAMETERS OF THE CASE\n";
    const struct {
        const char* name;
        std::string z1, z2, spring;
        std::string message;
    } cases[] = {
        // FENE (H, Qmax): 2.0 apart with Qmax 1.5.
        {"FENE", "0.0", "2.0", "3 30.0 1.5",
         head + "    spring     1 (type  3), beads     1     2: length 2.00000E+00, limiting length 1.50000E+00\n" +
             check},
        // At its limiting length: the energy takes a spring beyond 0.9999 Qmax as stretched.
        {"FENE at its limit", "0.0", "1.5", "3 30.0 1.5",
         head + "    spring     1 (type  3), beads     1     2: length 1.50000E+00, limiting length 1.50000E+00\n" +
             check},
        // Fraenkel spring with finite extension (H, Q0, Qmax).
        {"Fraenkel FENE", "0.0", "2.0", "6 30.0 1.0 1.5",
         head + "    spring     1 (type  6), beads     1     2: length 2.00000E+00, limiting length 1.50000E+00\n" +
             check},
        // 1.2 apart in the main input file (1001.6 - 1000.4 in single precision is 1.199951...),
        // but the case data files keep 4 significant digits: the run starts at 1000 and 1002.
        {"FENE moved by the rounding of the case files", "1000.4", "1001.6", "3 30.0 1.5",
         head + "    spring     1 (type  3), beads     1     2: length 2.00000E+00, limiting length 1.50000E+00\n" +
             "    the main input file puts it at length 1.19995E+00, within its limit: the case data files keep\n"
             "    4 significant digits of every coordinate (z = 1000.4 becomes 1000.), which moved its beads:\n"
             "    GIVE THE COORDINATES NEAR THE ORIGIN (the first bead at 0, 0, 0)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TempDir::write_file("in.dat", dumbbell(c.z1, c.z2, c.spring));
        const RunResult r = run_in_process("in.dat\n");
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos)
            << r.out.substr(r.out.size() > 900 ? r.out.size() - 900 : 0);
        EXPECT_EQ(r.out.find("accepted no Monte Carlo move"), std::string::npos);
        EXPECT_EQ(TempDir::read_file("dumb-val.txt"), "");  // no averages
    }
}

// Within the limit, near the origin, the same springs run and move.
TEST(MonteCarloStart, SpringWithinItsLimitRuns) {
    for (const char* spring : {"3 30.0 1.5", "6 30.0 1.0 1.5"}) {
        SCOPED_TRACE(spring);
        TempDir dir;
        TempDir::write_file("in.dat", dumbbell("0.0", "1.499", spring));
        const RunResult r = run_in_process("in.dat\n");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("END OF CALCULATIONS"), std::string::npos);
        EXPECT_EQ(r.out.find("STRETCHED"), std::string::npos);
        EXPECT_EQ(r.out.find("accepted no Monte Carlo move"), std::string::npos);
    }
}

}  // namespace
}  // namespace vardolin::testing
