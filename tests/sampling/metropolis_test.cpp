#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "dynamics/dynamics.hpp"
#include "records/records.hpp"
#include "run/dispatcher.hpp"
#include "runtime/fio.hpp"
#include "sampling/energy.hpp"
#include "sampling/metropolis.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/stops.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

// The next deviates ranuni hands out, in order (the generator counts as seeded).
void next_deviates(std::initializer_list<float> values) {
    samplingstate.INDICA = 1;
    samplingstate.IPOOL = 0;
    int k = 0;
    for (float v : values) samplingstate.POOL(++k) = v;
}

std::vector<float> coordinates() { return std::vector<float>(pos.X.data(), pos.X.data() + 3 * pos.N); }

}  // namespace

TEST(Metropolis, StartSetsAmplitudesFromRadiiAndTheEnergy) {
    start_model();
    bead(0, 0, 0, 1.0f);
    bead(2, 0, 0, 4.0f);
    add_spring(1, 2, 2, {3.0f});
    bddata.DELTAT = 0.2f;
    moncar.NACC = 5;
    moncar.NREJ = 7;
    monini();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_FLOAT_EQ(moncar.DELTA(k, 1), 0.2f);
        EXPECT_FLOAT_EQ(moncar.DELTA(k, 2), 0.1f);
        EXPECT_EQ(moncar.XOLD(k, 2), pos.X(k, 2));
    }
    EXPECT_FLOAT_EQ(moncar.EPOT, 6.0f);
    EXPECT_EQ(moncar.EPOTOLD, moncar.EPOT);
    EXPECT_EQ(moncar.NACC, 0);
    EXPECT_EQ(moncar.NREJ, 0);
}

TEST(Metropolis, AcceptanceRuleInItsOrder) {
    // One movable bead on a Gaussian spring (H = 2, energy Q^2) to a fixed bead at the origin,
    // starting at x = 1 with amplitude 1: deviates (u, 0.5, 0.5) move it to x = 2u.
    struct Case {
        const char* name;
        float u;       // x deviate
        float accept;  // the last deviate of the step
        bool accepted;
        float x_after;
    };
    const float boltzmann_up = std::exp(1.0f - 2.25f);  // 1 -> 1.5: exp(-1.25)
    const Case cases[] = {
        {"lower energy, even with the largest deviate", 0.25f, 0.99999994f, true, 0.5f},
        {"higher energy, deviate above the factor", 0.75f, 0.3f, false, 1.0f},
        {"higher energy, deviate below the factor", 0.75f, 0.28f, true, 1.5f},
        {"higher energy, deviate equal to the factor", 0.75f, boltzmann_up, true, 1.5f},
        {"same energy (fixed bead stays)", 0.5f, 0.99999994f, true, 1.0f},
    };
    for (const auto& c : cases) {
        start_model();
        bead(0, 0, 0);
        bead(1, 0, 0);
        beadmove.IMOVE(1) = 9;
        add_spring(1, 2, 2, {2.0f});
        bddata.DELTAT = 1.0f;
        monini();
        ASSERT_NEAR(moncar.EPOT, 1.0f, 1e-6f);
        next_deviates({0.9f, 0.1f, 0.7f, c.u, 0.5f, 0.5f, c.accept});
        montecarlo();
        EXPECT_EQ(moncar.NACC, c.accepted ? 1 : 0) << c.name;
        EXPECT_EQ(moncar.NREJ, c.accepted ? 0 : 1) << c.name;
        EXPECT_FLOAT_EQ(pos.X(1, 2), c.x_after) << c.name;
        EXPECT_EQ(pos.X(1, 1), 0.0f) << c.name;  // deviates of a fixed bead are drawn, unused
        EXPECT_FLOAT_EQ(moncar.EPOT, c.x_after * c.x_after) << c.name;
        EXPECT_EQ(moncar.EPOTOLD, moncar.EPOT) << c.name;
        EXPECT_EQ(moncar.XOLD(1, 2), pos.X(1, 2)) << c.name;
        EXPECT_EQ(samplingstate.IPOOL, 7) << c.name;  // 3N + 1 deviates per step
    }
}

TEST(Metropolis, OverStretchedSpringRejectedEvenWithDeviateZero) {
    // FENE spring of maximum length 1 at 0.9; the move to 1.2 gives the 9.99e30 sentinel,
    // whose Boltzmann factor is 0: a deviate of 0 does not exceed it, the sentinel rejects.
    start_model();
    bead(0, 0, 0);
    bead(0.9f, 0, 0);
    beadmove.IMOVE(1) = 9;
    add_spring(1, 2, 3, {1.0f, 1.0f});
    bddata.DELTAT = 0.3f;
    monini();
    const float e0 = moncar.EPOT;
    const auto x0 = coordinates();
    next_deviates({0.5f, 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 0.0f});
    montecarlo();
    EXPECT_EQ(moncar.NREJ, 1);
    EXPECT_EQ(moncar.NACC, 0);
    EXPECT_EQ(coordinates(), x0);
    EXPECT_EQ(moncar.EPOT, e0);
}

TEST(Metropolis, TrialWhoseEnergyIsNotAFiniteNumberIsRejected) {
    // Bead 2 (the vertex of a valence angle, or an inner bead of a dihedral angle) moves
    // onto bead 1, or onto the line of the dihedral's next beads; the trial's energy is not
    // a number. Or bead 2 moves onto bead 1 of an attractive 1/r pair: the trial's energy is
    // minus infinity, lower than any other. Even the smallest deviate must not accept it, and
    // the chain then goes on.
    struct Case {
        const char* name;
        void (*build)();
    };
    const Case cases[] = {
        {"coincident beads in a valence angle",
         [] {
             bead(0, 0, 0);
             bead(0.1f, 0, 0);
             bead(0.1f, 1, 0);
             add_spring(1, 2, 2, {1.0f});
             add_spring(2, 3, 2, {1.0f});
             add_angle(1, 2, 3, 1, {1.0f, 1.0f}, 1, 2);
         }},
        {"collinear beads in a dihedral angle",
         [] {
             bead(0, 0, 0);
             bead(0.1f, 1, 0);
             bead(0, 2, 0);
             bead(1, 2, 1);
             add_torsion(1, 2, 3, 4, 4, {1, 1, 1});
         }},
        {"attraction of coincident beads",
         [] {
             bead(0, 0, 0);
             bead(0.1f, 0, 0);
             add_pair(1, 2, 4, {-1.0f, 0.0f, 5.0f});  // -1/r, -10 at the start
         }},
    };
    for (const auto& c : cases) {
        start_model();
        c.build();
        for (int i = 1; i <= pos.N; ++i) beadmove.IMOVE(i) = i == 2 ? 0 : 9;
        bddata.DELTAT = 0.2f;
        monini();
        ASSERT_TRUE(std::isfinite(moncar.EPOT)) << c.name;
        const float e0 = moncar.EPOT;
        const auto x0 = coordinates();
        std::vector<float> dev(3 * pos.N + 1, 0.5f);
        // (2 x 0.25 - 1) x 0.2 = -0.1 exactly: bead 2 moves from x = 0.1 to x = 0.
        dev[3] = 0.25f;
        dev.back() = 0.0f;
        samplingstate.INDICA = 1;
        samplingstate.IPOOL = 0;
        for (size_t k = 0; k < dev.size(); ++k) samplingstate.POOL(k + 1) = dev[k];
        montecarlo();
        EXPECT_EQ(moncar.NREJ, 1) << c.name;
        EXPECT_EQ(moncar.NACC, 0) << c.name;
        EXPECT_EQ(coordinates(), x0) << c.name;
        EXPECT_EQ(moncar.EPOT, e0) << c.name;
        // The next trial, a sound one, is judged against the sound energy.
        for (size_t k = 0; k < dev.size(); ++k) samplingstate.POOL(dev.size() + k + 1) = 0.5f;
        montecarlo();
        EXPECT_EQ(moncar.NACC, 1) << c.name;
        EXPECT_EQ(moncar.EPOT, e0) << c.name;
    }
}

TEST(Metropolis, AllBeadsFixedAlwaysAccepts) {
    start_model();
    for (int i = 0; i < 4; ++i) bead(static_cast<float>(i), 0.5f * i, 0);
    for (int i = 1; i < 4; ++i) add_spring(i, i + 1, 1, {1.0f, 0.5f});
    for (int i = 1; i <= 4; ++i) beadmove.IMOVE(i) = 9;
    bddata.DELTAT = 1.0f;
    bddata.ISEED = 12345;
    monini();
    const auto x0 = coordinates();
    for (int s = 0; s < 100; ++s) montecarlo();
    EXPECT_EQ(moncar.NACC, 100);
    EXPECT_EQ(moncar.NREJ, 0);
    EXPECT_EQ(coordinates(), x0);
}

TEST(Metropolis, ThousandBeadsDraw3001DeviatesPerStep) {
    start_model();
    for (int i = 0; i < 1000; ++i) bead(static_cast<float>(i), 0, 0);
    bddata.DELTAT = 0.1f;
    bddata.ISEED = 99;
    monini();
    montecarlo();
    EXPECT_EQ(samplingstate.IPOOL, 3001);
    montecarlo();
    montecarlo();
    EXPECT_EQ(samplingstate.IPOOL, 9003);
    montecarlo();  // 9003 + 3001 > 10500: a fresh pool
    EXPECT_EQ(samplingstate.IPOOL, 3001);
    EXPECT_EQ(moncar.NACC, 4);  // no interactions: every trial has energy 0
}

// The statistical check of the sampler: a free chain of Gaussian springs with energy
// H/2 Q^2 (in kT) has independent bond vectors with <Q^2> = 3/H exactly.
TEST(Metropolis, GaussianChainMeanSquareBondLength) {
    start_model();
    constexpr int NBEADS = 6;
    constexpr float H = 3.0f;
    for (int i = 0; i < NBEADS; ++i) bead(static_cast<float>(i), 0, 0);
    for (int i = 1; i < NBEADS; ++i) add_spring(i, i + 1, 2, {H});
    bddata.DELTAT = 0.35f;
    bddata.ISEED = 4711;
    monini();
    for (int s = 0; s < 20000; ++s) montecarlo();  // equilibration

    constexpr int NBLOCKS = 50;
    constexpr int PER_BLOCK = 20000;
    std::vector<double> blocks;
    for (int b = 0; b < NBLOCKS; ++b) {
        double sum = 0.0;
        for (int s = 0; s < PER_BLOCK; ++s) {
            montecarlo();
            for (int i = 1; i < NBEADS; ++i) {
                double q2 = 0.0;
                for (int k = 1; k <= 3; ++k) {
                    const double d = pos.X(k, i + 1) - pos.X(k, i);
                    q2 += d * d;
                }
                sum += q2;
            }
        }
        blocks.push_back(sum / (PER_BLOCK * (NBEADS - 1)));
    }
    double mean = 0.0;
    for (double v : blocks) mean += v;
    mean /= NBLOCKS;
    double var = 0.0;
    for (double v : blocks) var += (v - mean) * (v - mean);
    const double error = std::sqrt(var / (NBLOCKS - 1) / NBLOCKS);
    const double acceptance = static_cast<double>(moncar.NACC) / (moncar.NACC + moncar.NREJ);
    EXPECT_GT(acceptance, 0.2);
    EXPECT_LT(acceptance, 0.9);
    EXPECT_LT(error, 0.02);
    EXPECT_NEAR(mean, 3.0 / H, 4.0 * error) << "error " << error << " acceptance " << acceptance;
}

TEST(Moving, DispatchTable) {
    enum Outcome { STEP, MOVE, STOP };
    struct Case {
        int workmode, inter, iorder;
        Outcome outcome;
    };
    const Case cases[] = {
        {3, 9, 1, STEP},  // INTER is not looked at in work mode 3
        {3, 0, 1, STEP},
        {3, 9, 2, STOP},  // invalid IORDER
        {2, 3, 1, STOP},  // not available, whatever IORDER
        {2, 3, 7, STOP},
        {2, 6, 2, STOP},
        {2, 5, 1, STOP},
        {1, -1, 1, STOP},
        {2, 9, 1, STOP},
        {2, 0, 4, STOP},
        {2, 4, 1, STOP},  // the Brownian step refuses INTER 4
        // the propagators: Brownian (first and second order, with and without HI),
        // extrapolated-force, velocity Verlet, position Verlet, Langevin
        {2, 0, 1, MOVE},
        {1, 0, 2, MOVE},
        {1, 1, 2, MOVE},
        {2, 2, 1, MOVE},
        {2, 0, 3, MOVE},
        {2, 6, 1, MOVE},
        {2, 7, 1, MOVE},
        {2, 8, 1, MOVE},
    };
    for (const auto& c : cases) {
        start_model();
        bead(0, 0, 0);
        mode.workmode = c.workmode;
        bddata.INTER = c.inter;
        bddata.IORDER = c.iorder;
        bddata.DELTAT = 0.1f;
        bddata.NPASOS = 1;
        bddata.NPADIF = 1;
        // a constant pull along z, so that every propagator moves the bead
        intatom.NAT = 1;
        intatom.IAT(1) = 1;
        intatom.IATTYPE(1) = 2;
        intatom.PARAT(1, 1) = 1.0f;
        monini();
        if (c.workmode != 3) start_dynamics_molecule(true);
        const bool stopped = stops(moving);
        const char* what = c.outcome == STEP ? "step" : c.outcome == MOVE ? "move" : "stop";
        EXPECT_EQ(moncar.NACC + moncar.NREJ, c.outcome == STEP ? 1 : 0)
            << what << " for " << c.workmode << " " << c.inter << " " << c.iorder;
        EXPECT_EQ(stopped, c.outcome == STOP) << what << " for " << c.workmode << " " << c.inter << " " << c.iorder;
        if (c.outcome == MOVE) {
            EXPECT_NE(pos.X(3, 1), 0.0f) << c.workmode << " " << c.inter << " " << c.iorder;
        }
    }
}
