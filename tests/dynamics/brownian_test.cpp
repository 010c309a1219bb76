// The Brownian step and the other propagators against exact results of the physics: free
// diffusion, drift under a constant force, the equilibrium of harmonic dumbbells and chains.
// Reduced units: bead 1 has diffusion coefficient 1, kT = 1.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "dynamics/dynamics.hpp"
#include "properties/property_sets.hpp"
#include "records/records.hpp"
#include "dynamics/dynamics_case.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/pair_grid.hpp"
#include "sampling/sidelists.hpp"
#include "sampling/stops.hpp"
#include "sampling/vectors.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

// Beads on a cubic grid of spacing a, radius sigma.
void grid(int n, float a, float sigma = 1.0f) {
    for (int i = 0; i < n; ++i) bead(a * (i % 10), a * ((i / 10) % 10), a * (i / 100), sigma);
}

}  // namespace

TEST(BrownianStep, FreeBeadMeanSquareDisplacementIsSixDt) {
    struct Case {
        int inter, iorder;
        float dt;
        int nbeads, repeats;
    };
    // Free draining with 1000 beads; with hydrodynamic interaction 100 beads far apart (their
    // own diffusion is still 1 whatever the others do), the block repeated from the start.
    const Case cases[] = {{0, 1, 0.01f, 1000, 1}, {0, 2, 0.5f, 1000, 1}, {2, 1, 0.1f, 100, 10}, {1, 2, 0.25f, 100, 10}};
    for (const Case& c : cases) {
        start_model();
        grid(c.nbeads, 50.0f);
        const float t = 1.0f;
        dynamics_case(c.inter, c.iorder, c.dt, static_cast<std::int64_t>(std::lround(t / c.dt)), 1000);
        const auto start = pos.X;
        std::vector<double> r2;
        for (int rep = 0; rep < c.repeats; ++rep) {
            pos.X = start;
            browdyn();
            for (int i = 1; i <= pos.N; ++i) {
                double s = 0;
                for (int a = 1; a <= 3; ++a) s += std::pow(double(pos.X(a, i)) - start(a, i), 2);
                r2.push_back(s);
            }
        }
        const Estimate e = estimate(r2);
        EXPECT_NEAR(e.mean, 6.0 * t, 4.0 * e.error) << c.inter << " " << c.iorder << " " << c.dt;
    }
}

TEST(BrownianStep, ConstantForceDriftsByDft) {
    // 200 special beads pulled along z with f = 2: beads of radius 1 (D = 1) and of radius 2
    // (D = 1/2), free draining, first and second order; and one bead with hydrodynamic
    // interaction, the block repeated.
    for (int iorder : {1, 2}) {
        start_model();
        grid(200, 50.0f);
        for (int i = 101; i <= 200; ++i) pos.SIGMA(i) = 2.0f;
        for (int k = 1; k <= 200; ++k) add_special(k, 2, 2.0f);
        dynamics_case(0, iorder, 0.1f, 100);
        const auto start = pos.X;
        std::vector<double> dz1, dz2;
        for (int rep = 0; rep < 10; ++rep) {
            pos.X = start;
            browdyn();
            for (int i = 1; i <= 200; ++i) (i <= 100 ? dz1 : dz2).push_back(pos.X(3, i) - start(3, i));
        }
        const Estimate e1 = estimate(dz1), e2 = estimate(dz2);
        EXPECT_NEAR(e1.mean, 1.0 * 2.0 * 10.0, 4.0 * e1.error) << iorder;
        EXPECT_NEAR(e2.mean, 0.5 * 2.0 * 10.0, 4.0 * e2.error) << iorder;
    }
    start_model();
    bead(0, 0, 0);
    add_special(1, 2, 2.0f);
    dynamics_case(2, 1, 0.1f, 10, 3);
    std::vector<double> dz;
    for (int rep = 0; rep < 2000; ++rep) {
        pos.X(1, 1) = pos.X(2, 1) = pos.X(3, 1) = 0.0f;
        browdyn();
        dz.push_back(pos.X(3, 1));
    }
    const Estimate e = estimate(dz);
    EXPECT_NEAR(e.mean, 2.0, 4.0 * e.error);
}

namespace {

// 500 dumbbells of Gaussian springs (spring constant H), free draining, so that they do not
// interact wherever they are; after a burn-in, the mean of Q^2 over the dumbbells every `gap`
// steps, `samples` times.
Estimate dumbbell_q2(float H, int iorder, float dt, int gap, int samples) {
    start_model();
    const int m = 500;
    gaussian_dumbbells(m, H);
    dynamics_case(0, iorder, dt, gap);
    for (int b = 0; b < 20; ++b) browdyn();
    std::vector<double> means;
    for (int s = 0; s < samples; ++s) {
        browdyn();
        means.push_back(mean_q2(m));
    }
    return estimate(means);
}

}  // namespace

TEST(BrownianStep, GaussianDumbbellEquilibriumOfTheDiscreteScheme) {
    // Free draining, H = 1, h = 2 H dt, noise xi of variance 4 dt per axis on Q.
    // First order: Q' = (1 - h) Q + xi, so <Q^2> = 3 / (H (1 - H dt)).
    // Predictor-corrector with the predictor's displacement reused:
    // Q' = Q - (h/2) (Q + (1 - h) Q + xi) + xi = (1 - h + h^2/2) Q + (1 - h/2) xi, so
    // <Q^2> = (3/H) (1 - h/2) / (1 - h/2 + h^2/4).
    // From dt = 0.2 to 0.1 the error from 3/H shrinks from 0.75 to 0.333 (first order, a
    // ratio of 2.25) and from -0.143 to -0.033 (second order, a ratio of 4.33).
    const double H = 1.0;
    auto first = [H](double dt) { return 3.0 / (H * (1.0 - H * dt)); };
    auto second = [H](double dt) {
        const double h = 2.0 * H * dt;
        return 3.0 / H * (1.0 - h / 2.0) / (1.0 - h / 2.0 + h * h / 4.0);
    };
    for (int iorder : {1, 2}) {
        Estimate e[2];
        const double dts[2] = {0.2, 0.1};
        for (int k = 0; k < 2; ++k) {
            const double dt = dts[k];
            e[k] = dumbbell_q2(float(H), iorder, float(dt), static_cast<int>(std::lround(1.0 / dt)), 800);
            const double exact = iorder == 1 ? first(dt) : second(dt);
            EXPECT_NEAR(e[k].mean, exact, 4.0 * e[k].error)
                << iorder << " " << dt << " " << e[k].mean << " +- " << e[k].error;
        }
        const double d0 = e[0].mean - 3.0 / H, d1 = e[1].mean - 3.0 / H;
        const double ratio = d0 / d1;
        const double err = std::fabs(ratio) * std::hypot(e[0].error / d0, e[1].error / d1);
        const double exact =
            iorder == 1 ? (first(0.2) - 3.0) / (first(0.1) - 3.0) : (second(0.2) - 3.0) / (second(0.1) - 3.0);
        EXPECT_NEAR(ratio, exact, 4.0 * err) << iorder << " " << ratio << " +- " << err;
        if (iorder == 1)
            EXPECT_LT(ratio + 3.0 * err, 4.0);  // as dt, not dt^2
        else
            EXPECT_GT(ratio - 3.0 * err, 2.0);  // as dt^2, not dt
    }
}

namespace {

// The walls of a box periodic along x, y and z, of side L.
void cubic_periodic_box(float L) {
    for (int w = 1; w <= 3; ++w) {
        walldata.itypewall(w) = 5 + w;
        walldata.PARW(w, 1) = L;
        walldata.BOX(w) = L;
    }
    walldata.NWALL = 3;
}

// A chain of n beads of one radius on Gaussian springs (H = 1), one apart along x from
// (x0, y, z).
void gaussian_chain(int n, float x0, float y, float z, float radius) {
    for (int j = 0; j < n; ++j) {
        const int i = bead(x0 + 1.0f * j, y, z, radius);
        if (j > 0) add_spring(i - 1, i, 2, {1.0f});
    }
}

// Whether the molecule straddles a face of the box: a bead's image counters differ from bead 1's.
bool straddles() {
    for (int i = 2; i <= pos.N; ++i)
        for (int a = 1; a <= 3; ++a)
            if (periodic.IMGB(a, i) != periodic.IMGB(a, 1)) return true;
    return false;
}

}  // namespace

TEST(BrownianStep, DumbbellsInAPeriodicBoxKeepTheirSizeAndDiffusion) {
    // 500 Gaussian dumbbells (H = 1), free draining, in a box periodic along x, y and z, in
    // both orders: of side 2 at dt = 0.02, smaller than a dumbbell (rms length 1.7), so that
    // beads leave the box all the time, and of side 8 at dt = 0.01. Unfolded through the image
    // counters the spring vector keeps the exact discrete <Q^2> of each order (h = 2 H dt):
    // 3/(H (1 - H dt)) in first order (3.0612 and 3.0303), (3/H) (1 - h/2)/(1 - h/2 + h^2/4) in
    // second (2.9988 and 2.9997); the centre of mass, on which the spring forces cancel, moves
    // in both orders by the mean of the two beads' random displacements, so D = 1/2 exactly:
    // <dr^2> = 6 D t = 3 t. The corrector restarts from the start positions, so a crossing of
    // its predictor must not count as well.
    const float H = 1.0f;
    struct Case {
        float L, dt;
        int iorder, samples;
    };
    for (const Case c :
         {Case{2.0f, 0.02f, 1, 120}, Case{2.0f, 0.02f, 2, 120}, Case{8.0f, 0.01f, 1, 60}, Case{8.0f, 0.01f, 2, 60}}) {
        const float L = c.L;
        const double h = 2.0 * H * c.dt;
        const double exact = c.iorder == 1 ? 3.0 / (H * (1.0 - H * c.dt))
                                           : 3.0 / H * (1.0 - h / 2.0) / (1.0 - h / 2.0 + h * h / 4.0);
        start_model();
        const int m = 500;
        gaussian_dumbbells(m, H);
        cubic_periodic_box(L);
        dynamics_case(0, c.iorder, c.dt, std::lround(1.0f / c.dt));  // one unit of time per block
        auto unfolded = [L](int a, int i) { return double(pos.X(a, i)) + double(L) * periodic.IMGB(a, i); };
        auto centre = [&](int a, int d) { return 0.5 * (unfolded(a, 2 * d + 1) + unfolded(a, 2 * d + 2)); };
        for (int b = 0; b < 5; ++b) browdyn();
        std::vector<double> q2, dr2;
        std::vector<double> r0(3 * m);
        for (int s = 0; s < c.samples; ++s) {
            for (int d = 0; d < m; ++d)
                for (int a = 1; a <= 3; ++a) r0[3 * d + a - 1] = centre(a, d);
            browdyn();
            double sq = 0;
            for (int d = 0; d < m; ++d) {
                double dr = 0;
                for (int a = 1; a <= 3; ++a) {
                    sq += std::pow(unfolded(a, 2 * d + 2) - unfolded(a, 2 * d + 1), 2);
                    dr += std::pow(centre(a, d) - r0[3 * d + a - 1], 2);
                }
                dr2.push_back(dr);
            }
            q2.push_back(sq / m);
            for (int i = 1; i <= pos.N; ++i)
                for (int a = 1; a <= 3; ++a) ASSERT_LE(std::fabs(pos.X(a, i)), 0.5f * L) << "folded into the box";
        }
        const Estimate eq = estimate(q2), ed = estimate(dr2);
        EXPECT_NEAR(eq.mean, exact, 4.0 * eq.error) << "L " << L << " order " << c.iorder;
        EXPECT_NEAR(ed.mean, 3.0 * 1.0, 4.0 * ed.error) << "L " << L << " order " << c.iorder;
    }
}

TEST(BrownianStep, ChainInAPeriodicBoxHasThePropertiesOfTheWholeChain) {
    // A Gaussian chain of 10 beads of radius 0.5 (H = 1, <b^2> = 3/H = 3), free draining, in a
    // cubic periodic box of side 12, larger than the chain, though most of its conformations
    // straddle a face. The properties are those of the chain as one piece: <R^2> = 9 <b^2> = 27
    // and the volume-corrected <Rg^2> = <b^2> (N^2 - 1)/(6 N) + 0.6 sigma^2 = 4.95 + 0.15 = 5.10.
    // Of the predictor-corrector scheme at dt = 0.05 (Rouse modes a_p = 4 H sin^2(p pi/2N), each
    // with the dumbbell's discrete variance (1 - c/2)/(a_p (1 - c/2 + c^2/4)), c = a_p dt): 26.996
    // and 5.096. Samples 2 time units apart, their errors from means of 25 (the slowest mode
    // relaxes in 10).
    start_model();
    mode.propsmode = 3;
    units.UNITL = 1.0f;
    const int nb = 10;
    const float L = 12.0f;
    gaussian_chain(nb, -4.5f, 0.0f, 0.0f, 0.5f);
    cubic_periodic_box(L);
    dynamics_case(0, 2, 0.05f, 40);
    for (int b = 0; b < 20; ++b) browdyn();
    std::vector<double> r2, rg2;
    double sr = 0, sg = 0;
    int straddling = 0;
    const int samples = 3000, batch = 25;
    for (int s = 1; s <= samples; ++s) {
        browdyn();
        int n = 0;
        FArray<float, MAXPROPS> pp{};
        instpro(n, pp);
        sr += pp(1);
        sg += pp(2);
        if (s % batch == 0) {
            r2.push_back(sr / batch);
            rg2.push_back(sg / batch);
            sr = sg = 0;
        }
        if (straddles()) ++straddling;
    }
    EXPECT_GT(straddling, samples / 3);
    const Estimate er = estimate(r2), eg = estimate(rg2);
    EXPECT_NEAR(er.mean, 26.996, 4.0 * er.error) << er.mean << " +- " << er.error;
    EXPECT_NEAR(eg.mean, 5.096, 4.0 * eg.error) << eg.mean << " +- " << eg.error;
}

namespace {

// <R^2> of 40 chains of 8 beads (Gaussian springs H = 3, so b^2 = 1) whose beads two or more
// apart along the chain repel as Lennard-Jones pairs (depth 0.25, diameter 0.8) cut at the
// minimum of the potential, free draining; in a box periodic along x, y and z of side L (0: no
// box). The chains do not interact with one another. R is the sum of the bond vectors, so the
// folding into the box does not touch it. `straddling`: the share of the chains sampled that
// lie across a face (some bond continued through it).
Estimate repelling_chains_r2(float L, double& straddling) {
    start_model();
    const int count = 40, nb = 8;
    for (int c = 0; c < count; ++c)
        for (int j = 0; j < nb; ++j) {
            // A compact helix (bonds 1.2 long, beads two along the chain 1.9 from each other), the chains 5 apart
            // on a grid of 4 x 4 x 3 (folded into the box at the first step).
            const float x0 = 5.0f * (c % 4), y0 = 5.0f * (c / 4 % 4), z0 = 5.0f * (c / 16);
            const int i =
                bead(x0 + 0.8f * std::cos(1.5708f * j), y0 + 0.8f * std::sin(1.5708f * j), z0 + 0.5f * j);
            if (j > 0) add_spring(i - 1, i, 2, {3.0f});
            for (int k = 0; k + 2 <= j; ++k) add_pair(i - j + k, i, 5, {0.25f, 0.8f, 0.898f});
        }
    pair_list_changed();
    if (L > 0.0f) cubic_periodic_box(L);
    dynamics_case(0, 1, 0.0005f, 1000);  // a block of 0.5, a quarter of the chain's Rouse time
    for (int b = 0; b < 5; ++b) browdyn();
    std::vector<double> r2;
    int across = 0;
    for (int s = 0; s < 40; ++s) {
        browdyn();
        double sum = 0;
        for (int c = 0; c < count; ++c) {
            double R[3] = {0, 0, 0};
            bool crosses = false;
            for (int k = c * (nb - 1) + 1; k <= (c + 1) * (nb - 1); ++k) {
                crosses = crosses || periodic.IMGX(k) != 0 || periodic.IMGY(k) != 0 || periodic.IMGZ(k) != 0;
                float q;
                FArray<float, 3> u;
                distijbond(k, intbond.IB1(k), intbond.IB2(k), q, u);
                for (int a = 1; a <= 3; ++a) R[a - 1] += double(q) * u(a);
            }
            sum += R[0] * R[0] + R[1] * R[1] + R[2] * R[2];
            across += crosses ? 1 : 0;
        }
        r2.push_back(sum / count);
    }
    straddling = across / (40.0 * count);
    return estimate(r2);
}

}  // namespace

// Pairs with a cutoff interact through the faces of a periodic box: chains that lie across a
// face of a box of 8 in more than half of the samples keep the size they have in an open box
// (a chain is much smaller than the box, so it never meets its own image). Without their
// repulsion across a face, beads overlap there and the run blows up.
TEST(BrownianStep, RepellingChainsKeepTheirSizeInAPeriodicBox) {
    double straddling = 0.0;
    const Estimate open = repelling_chains_r2(0.0f, straddling);
    const Estimate boxed = repelling_chains_r2(8.0f, straddling);
    EXPECT_GT(straddling, 0.3);
    EXPECT_GT(open.mean, 7.0 + 10.0 * open.error) << "the repulsion swells the chain beyond its Gaussian 7 b^2";
    EXPECT_NEAR(boxed.mean, open.mean, 4.0 * std::hypot(open.error, boxed.error))
        << boxed.mean << " +- " << boxed.error << " against " << open.mean << " +- " << open.error;
}

TEST(BrownianStep, ChainStraddlingAPeriodicFaceHasTheInteractionOfTheWholeChain) {
    // A Gaussian chain of 6 beads (H = 1) in a cubic periodic box of side 6, started across
    // the x face, which it straddles most of the time: with Oseen interaction (radius 0.2) and
    // with Rotne-Prager-Yamakawa interaction (radius 0.5). The interaction is that of the chain
    // as one piece, whose diffusion matrix stays positive definite, and whatever the diffusion
    // matrix the equilibrium is Boltzmann's: <R^2> = 5 <b^2> = 15. Folded coordinates put
    // beads of the far end of the chain beside those of the near end, where the Oseen matrix
    // fails to factorise. The first-order bias at dt = 0.01 is below a percent; samples every
    // unit of time, errors from means of 10 (the slowest mode relaxes in about 2).
    const float L = 6.0f;
    for (const auto& [inter, radius] : {std::pair{1, 0.2f}, std::pair{2, 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << "INTER " << inter);
        start_model();
        const int nb = 6;
        gaussian_chain(nb, 0.5f, 0.3f, 0.1f, radius);
        cubic_periodic_box(L);
        bouncewall();  // folded, beads 4 to 6 one box along x
        ASSERT_EQ(periodic.IMGB(1, nb), 1);
        dynamics_case(inter, 1, 0.01f, 100);
        auto unfolded = [L](int a, int i) { return double(pos.X(a, i)) + double(L) * periodic.IMGB(a, i); };
        std::vector<double> r2;
        const int samples = 1000, batch = 10;
        double sum = 0;
        int straddling = 0;
        for (int s = 1; s <= samples; ++s) {
            ASSERT_FALSE(stops([] { browdyn(); })) << "block " << s;
            for (int a = 1; a <= 3; ++a) sum += std::pow(unfolded(a, nb) - unfolded(a, 1), 2);
            if (s % batch == 0) {
                r2.push_back(sum / batch);
                sum = 0;
            }
            if (straddles()) ++straddling;
        }
        EXPECT_GT(straddling, samples / 2);
        const Estimate er = estimate(r2);
        EXPECT_NEAR(er.mean, 15.0, 4.0 * er.error) << er.mean << " +- " << er.error;
    }
}

TEST(BrownianStep, ChainWithHydrodynamicInteractionSamplesBoltzmann) {
    // Ten Gaussian chains of 5 beads (H = 0.5, so <b^2> = 3/H = 6) with Rotne-Prager-Yamakawa
    // interaction: whatever the diffusion matrix, the equilibrium is Boltzmann's, so
    // <R^2> = 4 <b^2> = 24 and <Rg^2> = <b^2> (N^2 - 1)/(6 N) = 4.8. The small time step keeps
    // the bias of the first-order scheme below a percent.
    start_model();
    const int nc = 10, nb = 5;
    const float H = 0.5f;
    for (int c = 0; c < nc; ++c)
        for (int j = 0; j < nb; ++j) {
            const int i = bead(100.0f * c + 2.0f * j, 0, 0);
            if (j > 0) add_spring(i - 1, i, 2, {H});
        }
    dynamics_case(2, 1, 0.02f, 100, 4);
    for (int b = 0; b < 20; ++b) browdyn();
    std::vector<double> r2, rg2;
    for (int s = 0; s < 150; ++s) {
        browdyn();
        double sr = 0, sg = 0;
        for (int c = 0; c < nc; ++c) {
            const int f = c * nb + 1, l = f + nb - 1;
            double cm[3] = {0, 0, 0};
            for (int i = f; i <= l; ++i)
                for (int a = 1; a <= 3; ++a) cm[a - 1] += pos.X(a, i) / double(nb);
            for (int a = 1; a <= 3; ++a) {
                sr += std::pow(double(pos.X(a, l)) - pos.X(a, f), 2);
                for (int i = f; i <= l; ++i) sg += std::pow(pos.X(a, i) - cm[a - 1], 2) / nb;
            }
        }
        r2.push_back(sr / nc);
        rg2.push_back(sg / nc);
    }
    const Estimate er = estimate(r2), eg = estimate(rg2);
    EXPECT_NEAR(er.mean, 24.0, 4.0 * er.error + 0.01 * 24.0);
    EXPECT_NEAR(eg.mean, 4.8, 4.0 * eg.error + 0.01 * 4.8);
}

namespace {

// `count` Gaussian chains of `beads` beads (H = 1, bond length 1 at the start)
// along y, 30 apart along x, each held still at its first bead; after a burn-in, the mean over
// the chains of the squared distance from the held bead to the last one, every `gap` steps.
Estimate tethered_r2(int count, int beads, float radius, int inter, float dt, int gap, int samples) {
    start_model();
    for (int c = 0; c < count; ++c)
        for (int j = 0; j < beads; ++j) {
            const int i = bead(30.0f * c, float(j), 0, radius);
            if (j == 0)
                add_special(i, 1);
            else
                add_spring(i - 1, i, 2, {1.0f});
        }
    dynamics_case(inter, 2, dt, gap);
    for (int b = 0; b < 10; ++b) browdyn();
    std::vector<double> r2;
    for (int s = 0; s < samples; ++s) {
        browdyn();
        double sum = 0;
        for (int c = 0; c < count; ++c) {
            const int f = c * beads + 1, l = f + beads - 1;
            for (int a = 1; a <= 3; ++a) sum += std::pow(double(pos.X(a, l)) - pos.X(a, f), 2);
            EXPECT_EQ(pos.X(1, f), 30.0f * c);
        }
        r2.push_back(sum / count);
    }
    return estimate(r2);
}

}  // namespace

// A bead held still takes whatever force keeps it so; the free beads then move with the
// constrained diffusion matrix, and whatever that matrix, the equilibrium is Boltzmann's: a
// tethered Gaussian dumbbell has <Q^2> = 3/H and a Gaussian chain of five beads held at one end
// <R^2> = 4 x 3/H, with Rotne-Prager-Yamakawa or Oseen interaction or none. (Moving the free
// beads with the full matrix and putting the held ones back gives <Q^2> = 4.3 here.) Samples
// one to two relaxation times apart, predictor-corrector at a small step.
struct TetheredCase {
    int beads, count, inter;
    float dt;
};
void expect_tethered_boltzmann(const TetheredCase& c) {
    const Estimate e = tethered_r2(c.count, c.beads, 0.5f, c.inter, c.dt, 100, 200);
    EXPECT_NEAR(e.mean, 3.0 * (c.beads - 1), 4.0 * e.error)
        << c.beads << " beads, INTER " << c.inter << ": " << e.mean << " +- " << e.error;
}

TEST(BrownianStep, TetheredDumbbellWithHydrodynamicInteractionSamplesBoltzmann) {
    for (int inter : {2, 1}) expect_tethered_boltzmann({2, 10, inter, 0.01f});
}

TEST(BrownianStep, TetheredChainSamplesBoltzmannWithAndWithoutHydrodynamicInteraction) {
    for (int inter : {2, 0}) expect_tethered_boltzmann({5, 4, inter, 0.02f});
}
