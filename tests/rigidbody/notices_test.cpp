/*
 * Checks what trv_vol prints. The fixture clears the records and sends fio's keyboard, screen and
 * error streams to string streams before each test, and passes nulls afterwards. run clears the
 * screen stream before each call, so its result holds only that call's text. The listing appears
 * only with IP 1, while the notices of a failed inversion or a singular matrix appear with IP 0
 * too. The last test calls cendif_d directly with an all-zero rotational tensor.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "bead_models.hpp"
#include "records/records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

using namespace vardolin;
using vardolin::testing::BeadModel;

namespace {

class RigidNotices : public ::testing::Test {
  protected:
    std::istringstream keyboard;
    std::ostringstream screen, errors;

    void SetUp() override {
        reset_records();
        fio::set_console(&keyboard, &screen, &errors);
    }
    void TearDown() override { fio::set_console(nullptr, nullptr, nullptr); }

    std::string run(BeadModel& m, int ip, float facr = 1.0f) {
        std::vector<float> B(packed_size(3 * m.N));
        // facv is passed by reference and restarts at FACV_ESTIMATE on every call.
        float facv = FACV_ESTIMATE;
        screen.str("");
        trv_vol(1.0f, facr, facv, ip, m.NDIM, m.N, m.X.data(), m.E.data(), static_cast<int>(B.size()), B.data());
        return screen.str();
    }
};

}  // namespace

TEST_F(RigidNotices, SilentWithoutListingFlag) {
    BeadModel m = vardolin::testing::random_chain(6, 2u);
    EXPECT_EQ(run(m, 0), "");
}

TEST_F(RigidNotices, ListingWhenAsked) {
    BeadModel m;
    m.add(1.0f, 2.0f, 3.0f, 1.0f);
    // One bead of radius 1 at (1, 2, 3): volume 4 pi / 3 = 4.19, radius of gyration sqrt(0.6) =
    // 0.7746, centres at the bead, and rotational constants 4.5, six times the eigenvalue 0.75.
    const std::string out = run(m, 1);
    for (const char* line : {
             "\n\n SUBROUTINE TRV HAS ENTERED\n VALUES OF THE CONTROL PARAMETERS\n  IND   IP\n    1    1\n",
             "\n CARTESIAN COORDINATES AND RADII OF THE ELEMENTS\n"
             "   1       1.0000       2.0000       3.0000       1.0000\n",
             "\n VOLUME=      4.19  RADIUS OF GYRATION=    0.7746\n",
             "\n CENTER OF DIFFUSION,       1.0000    2.0000    3.0000\n",
             "\n TRANSLATIONAL DIFFUSION COEFF.=   1.0000\n TRANSLATIONAL FRICTION  COEFF.=   1.0000\n",
             "\n EIGENVALUES OF THE ROTATIONAL DIFFUSION TENSOR\n   0.75000   0.75000   0.75000\n",
             " ROTATIONAL CONST     4.50000     4.50000     4.50000     4.50000     4.50000\n",
             "\n VISCOSITY CENTER       1.0000    2.0000    3.0000\n",
             "\n INTRINSIC VISCOSITY    8.233E+00\n",
         })
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n--- in ---\n" << out;
}

// A failed factorisation: the notice whatever IP is, with the inversion's result of the last
// call that made one.
TEST_F(RigidNotices, FailedInversion) {
    BeadModel good = vardolin::testing::random_chain(3, 4u);
    // A successful run first, so the failing call follows one that completed an inversion.
    run(good, 0);
    BeadModel bad = good;
    // E is 0-based here, so this is the second bead's radius.
    bad.E[1] = -1.0f;  // a negative radius: the mobility matrix is not positive definite
    const std::string out = run(bad, 0);
    EXPECT_NE(out.find(" ERROR: INFO1=4 INFO2=0 . SEE INSTRUCTIONS FOR INVSTO_D SUBROUTINE\n"), std::string::npos)
        << out;
}

// One bead at the origin without the rotational volume correction has no rotational friction.
TEST_F(RigidNotices, SingularFrictionMatrix) {
    BeadModel m;
    m.add(0.0f, 0.0f, 0.0f, 1.0f);
    const std::string out = run(m, 0, 0.0f);
    EXPECT_NE(out.find(" ********** F66 IS SINGULAR\n"), std::string::npos) << out;
}

TEST_F(RigidNotices, SingularCentreOfDiffusionMatrix) {
    // Only the rotational tensor is zeroed; the exact expected text means cendif_d prints nothing
    // else.
    tens.DRR = Mat3{};  // no rotational diffusion: QQ is zero
    const Mat3 zero{};
    cendif_d(0, zero, zero);
    EXPECT_EQ(screen.str(), " ********** QQ IS SINGULAR. 2ND CALL IN RESDIF\n");
}
