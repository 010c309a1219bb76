// Double-sum approximations of the rigid-body properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "properties/double_sum.hpp"
#include "records/records.hpp"
#include "rigidbody/bead_models.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

class DoubleSum : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_records();
        fio::set_console(&in_, &out_, &err_);
    }
    void TearDown() override {
        fio::close_all();
        fio::set_console(nullptr, nullptr, nullptr);
    }
    void run(BeadModel& m, int ivolg, int ivolr, int ivolv, int ip = 0) {
        w_.assign(m.NDIM, -1.0f);
        dobsum(ivolg, ivolr, ivolv, ip, m.NDIM, m.N, m.X.data(), m.E.data(), w_.data());
    }
    std::string listing() {
        fio::flush_all();
        return TempDir::read_file("fort.2");
    }
    TempDir dir_;
    std::istringstream in_;
    std::ostringstream out_, err_;
    std::vector<float> w_;
};

// Two equal beads of radius s at distance d. Both translational formulas give
// (1 + s/d)/(2s). Rotation about an axis across the pair: the friction of the two beads,
// s d^2/2, plus a sphere of the model's volume, a = s d^2/2 + VOL/pi, corrected to first order
// by the Rotne-Prager-Yamakawa flow of each bead at the other, 3/(4d)(1 + 2s^2/(3d^2)) for
// forces across the bond: Dr = 1/a - (3/4) s^2 d (1 + 2s^2/(3d^2)) / (2 a^2). About the bond
// axis only the sphere rotates: pi/VOL. Tsuda's viscosity from the pair sums V1 = -s^2 d/4,
// V2 = -s^2 d/10 and S = s d^2/2.
TEST_F(DoubleSum, TwoEqualBeads) {
    for (const double d : {2.0, 3.0, 7.5}) {
        SCOPED_TRACE(d);
        const double s = 1.0;
        BeadModel m;
        m.add(10.0f, -3.0f, 2.0f, 1.0f);
        m.add(10.0f + static_cast<float>(d), -3.0f, 2.0f, 1.0f);
        const std::vector<float> x0 = m.X;
        run(m, 0, 1, 0);
        const double dt = (1 + s / d) / (2 * s);
        EXPECT_NEAR(travis.DT, dt, 2e-6 * dt);
        EXPECT_NEAR(travis.FT, dt, 2e-6 * dt);
        const double vol = 4.0 * M_PI / 3.0 * 2 * s * s * s;
        const double a = s * d * d / 2 + vol / 3.14159;
        const double dr = 1 / a - 0.75 * s * s * d * (1 + 2 * s * s / (3 * d * d)) / (2 * a * a);
        const double dax = 3.14159 / vol;
        EXPECT_NEAR(tens.DRR(2, 2), dr, 1e-5 * dr);
        EXPECT_NEAR(tens.DRR(3, 3), dr, 1e-5 * dr);
        EXPECT_NEAR(tens.DRR(1, 1), dax, 1e-5 * dax);
        EXPECT_NEAR(rot.DROT(3), std::max(dr, dax), 1e-4 * dax);
        EXPECT_NEAR(rot.DR, (2 * dr + dax) / 3, 1e-5 * dax);
        const double S = s * d * d / 2;
        const double tsuda = M_PI * S * S / (S - 1.5 * (s * s * d / 10 + s * s * d / 4));
        const double freire = M_PI * S * S / (S - 2 * s * s * d / 4);
        EXPECT_NEAR(travis.VIS, tsuda, 2e-5 * tsuda);
        EXPECT_NEAR(travis.XCV(1), freire, 2e-5 * freire);
        EXPECT_NEAR(travis.XCD(1), 10 + d / 2, 1e-5);
        EXPECT_NEAR(w_[0], d / 2, 1e-5);
        EXPECT_NEAR(w_[1], d / 2, 1e-5);
        for (std::size_t k = 0; k < x0.size(); ++k) EXPECT_NEAR(m.X[k], x0[k], 1e-5) << k;
    }
}

// One bead: Stokes friction, DT = 1/s; the rotational friction of a sphere of its volume,
// 8 pi eta s^3 / (6 pi eta), gives 3/(4 s^3); the volume terms of the radius of gyration and
// the viscosity come on with any flag value but 0.
TEST_F(DoubleSum, SingleBeadIsASphere) {
    BeadModel m;
    m.add(1.0f, 2.0f, 3.0f, 2.0f);
    run(m, 2, 2, 2);
    EXPECT_FLOAT_EQ(travis.DT, 0.5f);
    EXPECT_FLOAT_EQ(travis.FT, 0.5f);
    const double vol = 4.0 * M_PI / 3.0 * 8.0;
    EXPECT_NEAR(other.VOL, vol, 1e-5 * vol);
    EXPECT_NEAR(other.RG, std::sqrt(0.6 * 4.0), 1e-6);
    EXPECT_NEAR(travis.VIS, 2.5 * vol, 1e-5 * vol);  // no pairs, no bead distances
    // With 3.14159 for pi: 3/(4 s^3).
    const double dr = 3.14159 / vol;
    EXPECT_NEAR(dr, 3.0 / 32.0, 1e-6);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(rot.DROT(k), dr, 1e-5 * dr) << k;
    EXPECT_NEAR(rot.TAU(1), 1 / (6 * dr), 1e-5 / dr);
}

// The values of a rigid model do not depend on where it lies or how it is turned.
TEST_F(DoubleSum, MovingOrRotatingTheModelChangesNoValue) {
    BeadModel m = random_chain(40, 7, 1.0f, true);
    run(m, 1, 1, 1);
    const float dt = travis.DT, ft = travis.FT, vis = travis.VIS, xcv = travis.XCV(1), rg = other.RG;
    const float drot[3] = {rot.DROT(1), rot.DROT(2), rot.DROT(3)};
    double q[3][3];
    rotation(0.7, q);
    m.rotate(q);
    m.translate(30.0f, -12.0f, 5.0f);
    run(m, 1, 1, 1);
    EXPECT_NEAR(travis.DT, dt, 2e-5 * dt);
    EXPECT_NEAR(travis.FT, ft, 2e-5 * ft);
    EXPECT_NEAR(travis.VIS, vis, 1e-4 * vis);
    EXPECT_NEAR(travis.XCV(1), xcv, 1e-4 * xcv);
    EXPECT_NEAR(other.RG, rg, 2e-5 * rg);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(rot.DROT(k), drot[k - 1], 1e-4 * drot[k - 1]) << k;
}

TEST_F(DoubleSum, CorrectionsAndListing) {
    BeadModel m;
    m.add(0, 0, 0, 1.0f);
    m.add(3, 0, 0, 1.0f);
    m.add(3, 4, 0, 0.5f);
    run(m, 1, 1, 1);
    const float dt = travis.DT, dr = rot.DR, vis = travis.VIS, relc = rot.RELC(2), smp = travis.SMP;
    const float tau1 = rot.TAU(1), drot3 = rot.DROT(3), drr = tens.DRR(2, 2);
    std::string l = listing();
    // The factors start at 1: the corrected values are the uncorrected ones.
    const auto head =
        std::string("    DOUBLE SUM UNCORRECTED, REDUCED QUANTITIES: DT,DR,TIM1,TIM2,TIM3,TIM4,TIM5, VIS\n");
    ASSERT_EQ(l.rfind(head, 0), 0u) << l;
    const auto lines = lines_of(l);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "     FACTORT,FACTORR,FACTORV:    1.000   1.000   1.000");
    EXPECT_EQ(lines[3], "    DOUBLE SUM   CORRECTED, REDUCED QUANTITIES: DT,DR,TIM1,TIM2,TIM3,TIM4,TIM5, VIS");
    EXPECT_EQ(lines[4], lines[1]);
    EXPECT_EQ(lines[1].size(), 4u + 8 * 11 - 1);

    fio::close(2);
    dobsumfacs = {2.0f, 4.0f, 0.5f};
    run(m, 1, 1, 1);
    EXPECT_FLOAT_EQ(travis.DT, dt / 2);
    EXPECT_FLOAT_EQ(rot.DR, dr / 4);
    EXPECT_FLOAT_EQ(rot.DROT(3), drot3 / 4);
    EXPECT_FLOAT_EQ(tens.DRR(2, 2), drr / 4);
    EXPECT_FLOAT_EQ(rot.TAU(1), tau1 * 4);
    EXPECT_FLOAT_EQ(travis.VIS, vis / 2);
    EXPECT_FLOAT_EQ(rot.RELC(2), relc);  // left as the sums made them
    EXPECT_FLOAT_EQ(travis.SMP, smp);
    EXPECT_EQ(lines_of(listing())[2], "     FACTORT,FACTORR,FACTORV:    2.000   4.000   0.500");
    EXPECT_EQ(out_.str(), "");  // IP 0: nothing on the screen
}

// The eigenvalues are those of the tensor as it is, in any frame: a tensor whose middle
// diagonal element is the largest, or whose diagonal is nearly equal, is not rescaled.
TEST_F(DoubleSum, EigenvaluesOfTheTensorAsItIs) {
    const struct { float d11, d22, d33; } cases[] = {{1.0f, 3.0f, 2.0f}, {0.99f, 1.0f, 1.0005f}, {1.0f, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d11);
        tens.DRR = {};
        tens.DRR(1, 1) = c.d11;
        tens.DRR(2, 2) = c.d22;
        tens.DRR(3, 3) = c.d33;
        int ier = 0;
        rotrlx(0, ier);
        EXPECT_EQ(ier, 0);
        EXPECT_EQ(tens.DRR(1, 1), c.d11);
        EXPECT_EQ(tens.DRR(3, 3), c.d33);
        EXPECT_NEAR(rot.DROT(1), std::min({c.d11, c.d22, c.d33}), 1e-6);
        EXPECT_NEAR(rot.DROT(3), std::max({c.d11, c.d22, c.d33}), 1e-6);
    }
}

TEST_F(DoubleSum, ListingOnTheScreenWithIP) {
    BeadModel m;
    m.add(0, 0, 0, 1.0f);
    m.add(3, 0, 0, 1.0f);
    m.add(3, 4, 0, 0.5f);
    run(m, 1, 1, 1, 1);
    const std::string s = out_.str();
    for (const char* t : {"\n\n SUBROUTINE APPROX\n", "   3       3.0000       4.0000       0.0000       0.5000\n",
                          " APPROXIMATE HYDRODYNAMIC CENTER ",
                          " KIRKWOOD FORMULA:", " BLOOMFIELD FORMULA:", " ROTATIONAL DIFFUSION TENSOR\n",
                          " RELAXATION CONSTANSTS\n INDEX", " FREIRE-ZARKOVEL FORMULA:", "(TSUDA)\n"}) {
        EXPECT_NE(s.find(t), std::string::npos) << t << "\n" << s;
    }
}

}  // namespace
}  // namespace vardolin::testing
