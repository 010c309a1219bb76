#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../support/temp_dir.hpp"
#include "bead_models.hpp"
#include "records/records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

using namespace vardolin;
using vardolin::testing::BeadModel;
using vardolin::testing::random_chain;
using vardolin::testing::TempDir;

namespace {

// Runs in a fresh directory (channel 2 goes to its default file there) with the screen caught.
class TrvDIt : public ::testing::Test {
  protected:
    TempDir dir;
    std::istringstream keyboard;
    std::ostringstream screen, errors;
    std::vector<float> F;
    static constexpr int NDIMF = 200;

    void SetUp() override {
        reset_records();
        fio::set_console(&keyboard, &screen, &errors);
        F.assign(6 * NDIMF, 0.0f);
    }
    void TearDown() override {
        fio::close_all();
        fio::set_console(nullptr, nullptr, nullptr);
    }

    void controls(int numit, int ncallmax, float tol, int ivolr = 1) {
        iter.NUMIT = numit;
        iter.NCALLMAX = ncallmax;
        iter.TOL = tol;
        ivolcorr.IVOLG = 1;
        ivolcorr.IVOLR = ivolr;
    }
    void run(BeadModel& m, int ifor = 0) {
        std::vector<float> B(packed_size(3 * m.N));
        trv_d_it(HI_RPY, m.NDIM, m.N, m.X.data(), m.E.data(), static_cast<int>(B.size()), B.data(), ifor, NDIMF,
                 F.data());
    }
    std::string listing() {
        fio::flush_all();
        return TempDir::read_file("fort.2");
    }
    float f(int m, int k) const { return F[(k - 1) * NDIMF + m - 1]; }
};

const char* START_RECORD_ZERO =
    " Enter iterative Gauss-Siedel procedure\n"
    "    Previous estimates of forces/torques 0-No 1-Yes? :   0\n"
    "    Number of consequtive interations (per block) :   0\n"
    "    Tolerance: 0.0E+00\n"
    "    Maximum number of iterative blocks :   0    Build 3Nx3N supermatrix\n"
    "    Properties listed after each block: DT, DR, TAUH, TAU1-TAU5\n";

}  // namespace

// One sweep from zero on [[4, 1], [1, 3]] f = (1, 2): f1 = 1/4, f2 = (2 - 1/4)/3; many sweeps
// reach the solution (1/11, 7/11).
TEST(GaussSeidel, SweepsOnPackedStorage) {
    const float B[3] = {4.0f, 1.0f, 3.0f};  // (1,1), (1,2), (2,2)
    const float VEL[2] = {1.0f, 2.0f};
    float FRC[2] = {0.0f, 0.0f};
    gausseidel(B, VEL, FRC, 3, 2, 0);
    EXPECT_EQ(FRC[0], 0.0f);
    gausseidel(B, VEL, FRC, 3, 2, 1);
    EXPECT_FLOAT_EQ(FRC[0], 0.25f);
    EXPECT_FLOAT_EQ(FRC[1], 1.75f / 3.0f);
    gausseidel(B, VEL, FRC, 3, 2, 30);
    EXPECT_FLOAT_EQ(FRC[0], 1.0f / 11.0f);
    EXPECT_FLOAT_EQ(FRC[1], 7.0f / 11.0f);
}

// With the controls as the program leaves them (all zero) no block runs: only the centre and
// volume and the supermatrix change, F is not touched, and the listing holds the start record,
// the warning and the final record with the values of the previous calculation.
TEST_F(TrvDIt, AllControlsZeroRunsNoBlock) {
    BeadModel m = random_chain(4, 3u);
    travis.DT = 0.5f;
    rot.DR = 0.25f;
    for (int k = 1; k <= 5; ++k) rot.TAU(k) = static_cast<float>(k);
    const tens_t tens_before = tens;
    F[0] = 7.0f;
    std::vector<float> B(packed_size(12), -1.0f);
    trv_d_it(HI_RPY, m.NDIM, m.N, m.X.data(), m.E.data(), static_cast<int>(B.size()), B.data(), 0, NDIMF, F.data());
    EXPECT_EQ(B[0], 1.0f);  // the self-mobility of bead 1
    EXPECT_GT(other.VOL, 0.0f);
    EXPECT_EQ(F[0], 7.0f);
    EXPECT_EQ(travis.DT, 0.5f);
    EXPECT_EQ(0, std::memcmp(&tens_before, &tens, sizeof tens));
    EXPECT_EQ(modeind.IND, HI_RPY);
    const std::string warning = " *** WARNING: Maximum number:   0 of blocks of   0 iterations has been reached\n";
    EXPECT_EQ(screen.str(), warning);
    EXPECT_EQ(listing(), std::string(START_RECORD_ZERO) + warning +
                             "    1x 0  0.5000E+00  0.2500E+00  0.6667E+00  0.1000E+01  0.2000E+01"
                             "  0.3000E+01  0.4000E+01  0.5000E+01\n");
}

// The blocks converge to the direct method's values (same interaction and corrections).
TEST_F(TrvDIt, ConvergesToTheDirectMethod) {
    BeadModel m = random_chain(15, 21u, 1.0f, true);
    m.translate(40.0f, -25.0f, 10.0f);
    std::vector<float> B(packed_size(3 * m.N));
    trv_d(1, 1, 0, HI_RPY, 0, m.NDIM, m.N, m.X.data(), m.E.data(), static_cast<int>(B.size()), B.data());
    const tens_t direct = tens;
    const travis_t dtravis = travis;
    const rot_t drot = rot;
    const float rg = other.RG;

    controls(4, 200, 1e-6f);
    run(m);
    EXPECT_NE(screen.str().find(" Convergence after"), std::string::npos) << screen.str();
    EXPECT_NEAR(travis.DT, dtravis.DT, 1e-5f * dtravis.DT);
    EXPECT_NEAR(other.RG, rg, 1e-6f * rg);
    for (int a = 1; a <= 3; ++a) {
        EXPECT_NEAR(travis.XCD(a), dtravis.XCD(a), 1e-3f);
        EXPECT_NEAR(rot.DROT(a), drot.DROT(a), 1e-4f * drot.DROT(a));
        for (int b = 1; b <= 3; ++b) {
            EXPECT_NEAR(tens.DTT(a, b), direct.DTT(a, b), 1e-5f * dtravis.DT);
            EXPECT_NEAR(tens.DRR(a, b), direct.DRR(a, b), 1e-4f * drot.DR);
        }
    }
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(rot.TAU(k), drot.TAU(k), 1e-4f * drot.TAU(k));
}

// No sweeps: both blocks keep the free-draining start (sigma times the velocity), so they
// agree, the method converges after 2 blocks, and DT is that of free beads, 1/sum(sigma).
TEST_F(TrvDIt, NoSweepsKeepsTheFreeDrainingForces) {
    BeadModel m = random_chain(6, 8u, 1.0f, true);
    double sum = 0.0;
    for (int i = 0; i < m.N; ++i) sum += m.E[i];
    controls(0, 2, 1e-3f);
    run(m);
    EXPECT_NEAR(travis.DT, 1.0 / sum, 1e-6 / sum);
    for (int i = 1; i <= m.N; ++i) {
        EXPECT_EQ(f(3 * i - 2, 1), m.E[i - 1]);  // x translation: force sigma along x
        EXPECT_EQ(f(3 * i - 1, 1), 0.0f);
    }
    const std::string conv = " Convergence after   2 blocks of   0 iterations with tolerance 1.0E-03\n";
    EXPECT_NE(screen.str().find(conv), std::string::npos) << screen.str();
    const std::string out = listing();
    EXPECT_NE(out.find(conv), std::string::npos) << out;
    EXPECT_NE(out.find("\n    2x 0  "), std::string::npos) << out;
}

// One allowed block: never tested, so the warning follows and the final record shows block 2.
// A tolerance of 0 never converges either.
TEST_F(TrvDIt, BlocksUsedUp) {
    BeadModel m = random_chain(5, 2u);
    for (auto [ncallmax, tol] : {std::pair{1, 1e-3f}, std::pair{3, 0.0f}}) {
        SCOPED_TRACE(ncallmax);
        screen.str("");
        controls(2, ncallmax, tol);
        run(m);
        std::ostringstream warning;
        warning << " *** WARNING: Maximum number:   " << ncallmax << " of blocks of   2 iterations has been reached\n";
        EXPECT_EQ(screen.str(), warning.str());
    }
    const std::string out = listing();
    EXPECT_NE(out.find("has been reached\n    2x 2  "), std::string::npos) << out;
    EXPECT_NE(out.find("has been reached\n    4x 2  "), std::string::npos) << out;
}

// A start from the converged forces of the same model settles in the second block, and the
// convergence summary goes to the listing, not to channel 9 (the trajectory file).
TEST_F(TrvDIt, RestartFromConvergedForces) {
    BeadModel m = random_chain(8, 5u);
    controls(5, 100, 1e-6f);
    run(m);
    ASSERT_NE(screen.str().find(" Convergence after"), std::string::npos);
    const float dt = travis.DT;
    screen.str("");
    controls(3, 100, 1e-4f);
    modehyd.MODEHYD = 11;
    modepub.MODEPUB = 1;
    run(m, 1);
    EXPECT_NE(screen.str().find(" Convergence after   2 blocks of   3 iterations"), std::string::npos) << screen.str();
    EXPECT_NEAR(travis.DT, dt, 1e-6f * dt);
    const std::string out = listing();
    EXPECT_NE(out.find("  Succesive GS iterations before check:  3\n"
                       "                             Tolerance:  1.000E-04\n"
                       "  Convergence after a number of blocks:  2\n\n"),
              std::string::npos)
        << out;
    // With MODEPUB 1 the screen shows the start record and the block records too.
    EXPECT_NE(screen.str().find("    Previous estimates of forces/torques 0-No 1-Yes? :   1\n"), std::string::npos);
    EXPECT_NE(screen.str().find("\n    1x 3  "), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("fort.9"));
}
