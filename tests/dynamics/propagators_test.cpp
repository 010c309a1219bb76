// The refresh rule of the hydrodynamic interaction, fixed beads, walls and flows inside the
// Brownian step, and the free-draining, Langevin and molecular-dynamics propagators.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dynamics/dynamics.hpp"
#include "records/records.hpp"
#include "dynamics/dynamics_case.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/stops.hpp"
#include "support/console.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

// A chain of 6 overlapping beads of two sizes with Hookean springs.
void overlapping_chain() {
    for (int i = 0; i < 6; ++i) bead(1.5f * i, 0.2f * (i % 2), 0, i % 2 ? 1.0f : 0.7f);
    for (int i = 1; i < 6; ++i) add_spring(i, i + 1, 1, {2.0f, 1.5f});
}

// Positions after blocks of the given sizes, from the same start and seed.
decltype(pos.X) after_blocks(int inter, int iorder, int npadif, std::initializer_list<int> blocks) {
    start_model();
    overlapping_chain();
    for (int steps : blocks) {
        dynamics_case(inter, iorder, 0.01f, steps, npadif);
        browdyn();
    }
    return pos.X;
}

// A flow of the given type in one interval, with parameter k set to p (the others 0).
void steady_flow(int type, int k, float p) {
    flowfield.ITYPEFLOW = type;
    flowfield.NINTFLOW = 1;
    flowfield.PFLOW(k, 1) = p;
    flowdata.NPFLOW = k;
}

bool same(const decltype(pos.X)& a, const decltype(pos.X)& b, int n) {
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= 3; ++k)
            if (a(k, i) != b(k, i)) return false;
    return true;
}

}  // namespace

TEST(BrownianStep, HydrodynamicInteractionRefreshedAtStepsOneModuloNpadif) {
    // Every block starts with a refresh, so a block whose refreshes fall at steps 1, 4, 7, 10
    // moves exactly as blocks of 3, 3, 3 and 1 steps; with NPADIF 1 a block of 4 steps moves
    // as four blocks of one step (a refresh at every step).
    for (int inter : {1, 2})
        for (int iorder : {1, 2}) {
            const auto one = after_blocks(inter, iorder, 3, {10});
            const auto split = after_blocks(inter, iorder, 3, {3, 3, 3, 1});
            EXPECT_TRUE(same(one, split, 6)) << inter << " " << iorder;
            const auto every = after_blocks(inter, iorder, 1, {4});
            const auto singles = after_blocks(inter, iorder, 1, {1, 1, 1, 1});
            EXPECT_TRUE(same(every, singles, 6)) << inter << " " << iorder;
            // and a block of 10 refreshed only every 5 steps moves differently
            const auto coarse = after_blocks(inter, iorder, 5, {10});
            EXPECT_FALSE(same(one, coarse, 6)) << inter << " " << iorder;
        }
}

TEST(BrownianStep, NoStepsLeaveThePositions) {
    start_model();
    overlapping_chain();
    const auto start = pos.X;
    for (std::int64_t steps : {std::int64_t{0}, std::int64_t{-5}}) {
        dynamics_case(2, 2, 0.01f, steps);
        browdyn();
        EXPECT_TRUE(same(start, pos.X, 6));
    }
}

TEST(BrownianStep, FixedBeadsStayInBothStages) {
    start_model();
    overlapping_chain();
    add_special(3, 1);
    const auto start = pos.X;
    for (int inter : {0, 2}) {
        dynamics_case(inter, 2, 0.01f, 20);
        browdyn();
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(pos.X(k, 3), start(k, 3));
        EXPECT_NE(pos.X(1, 4), start(1, 4));
    }
}

TEST(BrownianStep, WallsKeepEveryBeadInside) {
    // Free beads of radius 0.5 in a sphere of radius 4 and between planes |z| <= 2: after every
    // block each centre is inside both (distance from the origin <= 3.5, |z| <= 1.5).
    start_model();
    for (int i = 0; i < 50; ++i) bead(0.05f * i - 1.0f, 0.02f * i, 0.01f * i, 0.5f);
    walldata.NWALL = 2;
    walldata.itypewall(1) = 5;
    walldata.PARW(1, 1) = 0.0f;
    walldata.PARW(1, 2) = 4.0f;
    walldata.itypewall(2) = 3;
    walldata.PARW(2, 1) = -2.0f;
    walldata.PARW(2, 2) = 2.0f;
    dynamics_case(0, 2, 0.05f, 10);
    for (int b = 0; b < 200; ++b) {
        browdyn();
        for (int i = 1; i <= pos.N; ++i) {
            const float r =
                std::sqrt(pos.X(1, i) * pos.X(1, i) + pos.X(2, i) * pos.X(2, i) + pos.X(3, i) * pos.X(3, i));
            ASSERT_LE(r, 3.5f + 1e-5f) << "block " << b << " bead " << i;
            ASSERT_LE(std::fabs(pos.X(3, i)), 1.5f + 1e-5f) << "block " << b << " bead " << i;
        }
    }
}

TEST(BrownianStep, ShearFlowDisplacement) {
    // Shear rate 0.1, bead at x = 2: velocity 0.2 along z, 0.002 per step of 0.01.
    start_model();
    bead(2, 0, 0);
    steady_flow(1, 1, 0.1f);
    dynamics_case(0, 1, 0.01f, 1);
    browdyn();
    EXPECT_FLOAT_EQ(dynamicsstate.VELDE0(3), 0.002f);
    // Without the switch no flow displacement is made.
    flowdata.NPFLOW = 0;
    dynamicsstate.VELDE0(3) = 0.0f;
    browdyn();
    EXPECT_EQ(dynamicsstate.VELDE0(3), 0.0f);
}

TEST(BrownianStep, FixedBeadHoldsAgainstTheFlowThroughTheInteraction) {
    // Uniform flow of speed 1 along z past two beads of radius 1, 5 apart along x, bead 1 held
    // still, Rotne-Prager-Yamakawa interaction. The force that holds bead 1 against the flow is
    // its friction times the flow, and it drags bead 2 back by the coupling c1 = 3/(4 r) (1 +
    // (a1^2 + a2^2)/(3 r^2)) = 0.154 (the x x term does not act along z): bead 2's flow
    // displacement per step is (1 - 0.154) dt.
    start_model();
    bead(0, 0, 0);
    bead(5, 0, 0);
    add_special(1, 1);
    steady_flow(5, 3, 1.0f);
    dynamics_case(2, 1, 0.01f, 1);
    browdyn();
    EXPECT_NEAR(dynamicsstate.VELDE0(6), 0.01 * (1.0 - 0.15 * (1.0 + 2.0 / 75.0)), 1e-8);
    EXPECT_NEAR(dynamicsstate.VELDE0(4), 0.0, 1e-8);
    EXPECT_EQ(pos.X(3, 1), 0.0f);
}

TEST(Propagators, VerletFamilyWithoutForces) {
    start_model();
    bead(1, 2, 3);
    bead(10, 0, 0, 2.0f);
    dynamics_case(7, 1, 0.1f, 5);
    start_dynamics_molecule(true);
    verlet();
    EXPECT_EQ(pos.X(1, 1), 1.0f);                   // at rest
    moldyn.XOLD(1, 1) = pos.X(1, 1) - 0.5f * 0.1f;  // velocity 0.5 along x
    verlet();
    EXPECT_NEAR(pos.X(1, 1), 1.0f + 5 * 0.05f, 1e-5);
    start_dynamics_molecule(true);
    moldyn.VEL(2, 2) = -1.0f;
    verletvel();
    EXPECT_NEAR(pos.X(2, 2), -0.5f, 1e-5);
    EXPECT_EQ(moldyn.VEL(2, 2), -1.0f);
}

TEST(Propagators, VelocityVerletConservesTheEnergyOfADumbbell) {
    // Two beads of mass 1 on a Hookean spring (H = 4, rest length 1), stretched by 0.5:
    // E = H/2 0.25 = 0.5 stays constant up to O(dt^2) over 20 periods.
    start_model();
    bead(0, 0, 0);
    bead(1.5f, 0, 0);
    add_spring(1, 2, 1, {4.0f, 1.0f});
    dynamics_case(6, 1, 0.01f, 1);
    start_dynamics_molecule(true);
    double emax = 0, emin = 1e9;
    for (int s = 0; s < 4000; ++s) {
        verletvel();
        const double q = pos.X(1, 2) - pos.X(1, 1);
        double kin = 0;
        for (int i = 1; i <= 2; ++i) kin += 0.5 * std::pow(double(moldyn.VEL(1, i)), 2);
        const double e = kin + 2.0 * (q - 1.0) * (q - 1.0);
        emax = std::max(emax, e);
        emin = std::min(emin, e);
    }
    EXPECT_NEAR(emax, 0.5, 0.005);
    EXPECT_NEAR(emin, 0.5, 0.005);
}

TEST(Propagators, BerendsenFreeBeadVariance) {
    // No forces: each step moves bead i by sqrt(2 dt sigma1/sigma_i) times a deviate per axis.
    start_model();
    for (int i = 0; i < 1000; ++i) bead(0, 0, 0, i < 500 ? 1.0f : 4.0f);
    dynamics_case(0, 3, 0.1f, 1);
    std::vector<double> s1, s4;
    berendsen();
    for (int i = 1; i <= 1000; ++i)
        for (int a = 1; a <= 3; ++a) (i <= 500 ? s1 : s4).push_back(std::pow(double(pos.X(a, i)), 2));
    for (auto [v, expect] : {std::pair{&s1, 0.2}, std::pair{&s4, 0.05}}) {
        double m = 0;
        for (double x : *v) m += x;
        m /= v->size();
        EXPECT_NEAR(m, expect, 4.0 * expect * std::sqrt(2.0 / v->size()));
    }
}

TEST(Propagators, LangevinWithoutMemoryAndItsEquilibrium) {
    // g = sigma dt / (2 sigma1) = 1 (dt = 2): the previous displacement does not count.
    float first = 0.0f;
    for (float xold : {0.0f, 5.0f}) {
        start_model();
        bead(1, 1, 1);
        dynamics_case(8, 1, 2.0f, 1);
        start_dynamics_molecule(true);
        moldyn.XOLD(1, 1) = xold;
        bbkarplus();
        if (xold == 0.0f) {
            first = pos.X(1, 1);
        } else {
            EXPECT_EQ(pos.X(1, 1), first);
        }
    }
    // 500 harmonic dumbbells (H = 1, masses 1, friction 1) at a small step: <Q^2> = 3/H. They
    // do not interact, so they all start at the origin, where single precision resolves the
    // small displacements of a step.
    start_model();
    const int m = 500;
    gaussian_dumbbells(m, 1.0f);
    dynamics_case(8, 1, 0.02f, 100);
    start_dynamics_molecule(true);
    for (int b = 0; b < 10; ++b) bbkarplus();
    std::vector<double> means;
    for (int s = 0; s < 100; ++s) {
        bbkarplus();
        means.push_back(mean_q2(m));
    }
    const Estimate e = estimate(means);
    EXPECT_NEAR(e.mean, 3.0, 4.0 * e.error + 0.02 * 3.0);
}

// Gaussian dumbbells (H = 1) whose two beads start at one point: the spring of length 0 has no
// tension, so the first step is pure noise, and every free-draining and Langevin propagator
// samples <Q^2> = 3/H from there, as the Monte Carlo sampling does.
TEST(Propagators, DumbbellsStartedAtOnePointRunFromThere) {
    const struct {
        int inter, iorder;
        void (*block)();
    } cases[] = {{0, 1, browdyn}, {0, 2, browdyn}, {0, 3, berendsen}, {8, 1, bbkarplus}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "INTER " << c.inter << " IORDER " << c.iorder);
        start_model();
        const int m = 200;
        for (int d = 0; d < m; ++d) {
            bead(0, 0, 0);
            bead(0, 0, 0);
            add_spring(2 * d + 1, 2 * d + 2, 2, {1.0f});
        }
        dynamics_case(c.inter, c.iorder, 0.01f, 100);
        start_dynamics_molecule(true);
        for (int b = 0; b < 5; ++b) c.block();
        std::vector<double> means;
        for (int s = 0; s < 40; ++s) {
            c.block();
            for (int i = 1; i <= pos.N; ++i)
                for (int a = 1; a <= 3; ++a) ASSERT_TRUE(std::isfinite(pos.X(a, i))) << "bead " << i;
            means.push_back(mean_q2(m));
        }
        const Estimate e = estimate(means);
        EXPECT_NEAR(e.mean, 3.0, 4.0 * e.error + 0.03 * 3.0);
    }
}

TEST(Propagators, LangevinEquilibriumOfHeavierBeadsIsStillBoltzmann) {
    // Bead 1 of radius 1 alone sets the units; 300 dumbbells of beads of radius 2 (mass 8,
    // friction 2) on Gaussian springs H = 1. Whatever the mass and the friction, the
    // equilibrium is Boltzmann's at kT = 1: <Q^2> = 3/H, and every velocity component has
    // variance kT/m = 1/8 (estimated from the last displacement, (x - xold)/dt).
    start_model();
    bead(0, 0, 0, 1.0f);
    const int m = 300;
    for (int d = 0; d < m; ++d) {
        const int i = bead(0, 0, 0, 2.0f);
        bead(1.0f, 0, 0, 2.0f);
        add_spring(i, i + 1, 2, {1.0f});
    }
    const float dt = 0.05f;
    dynamics_case(8, 1, dt, 100);
    start_dynamics_molecule(true);
    for (int b = 0; b < 30; ++b) bbkarplus();
    std::vector<double> q2, v2;
    for (int s = 0; s < 100; ++s) {
        bbkarplus();
        double sq = 0, sv = 0;
        for (int d = 0; d < m; ++d) {
            const int i = 2 + 2 * d;
            for (int a = 1; a <= 3; ++a) {
                sq += std::pow(double(pos.X(a, i + 1)) - pos.X(a, i), 2);
                sv += std::pow((double(pos.X(a, i)) - moldyn.XOLD(a, i)) / dt, 2);
            }
        }
        q2.push_back(sq / m);
        v2.push_back(sv / (3.0 * m));
    }
    const Estimate eq = estimate(q2), ev = estimate(v2);
    EXPECT_NEAR(eq.mean, 3.0, 4.0 * eq.error + 0.03 * 3.0);
    EXPECT_NEAR(ev.mean, 0.125, 4.0 * ev.error + 0.03 * 0.125);
}

TEST(BrownianStep, MoreBeadsThanTheLimitStop) {
    start_model();
    pos.N = MAXBEADS + 1;
    dynamics_case(2, 1, 0.01f, 1);
    vardolin::testing::ConsoleCapture console;
    EXPECT_TRUE(stops(browdyn));
    EXPECT_EQ(console.screen(), " *** ERROR IN SUBROUTINE BROWDYN\n     N=1001 GREATER THAN NMAX=1000\n");
}
