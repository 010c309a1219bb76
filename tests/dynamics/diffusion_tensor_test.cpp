// The packed diffusion matrix of the Brownian step, by hand for two beads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dynamics/dynamics.hpp"
#include "records/records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/stops.hpp"
#include "support/console.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

// Element (p, q) of the packed upper matrix S, either triangle.
float at(const std::vector<float>& S, int p, int q) {
    if (p > q) std::swap(p, q);
    return S[static_cast<std::size_t>(p - 1) + static_cast<std::size_t>(q) * (q - 1) / 2];
}

struct Result {
    std::vector<float> S, G;
};

Result two_beads(int inter, float r, float s1, float s2, float dt) {
    start_model();
    bead(0, 0, 0, s1);
    bead(r * 0.6f, 0, r * 0.8f, s2);  // direction (0.6, 0, 0.8)
    bddata.INTER = inter;
    bddata.DELTAT = dt;
    Result res{std::vector<float>(21), std::vector<float>(6)};
    diften(res.S.data(), res.G.data());
    return res;
}

// The beads `held` of the current model held, the others moving.
HeldBeads hold(const std::vector<int>& held) {
    HeldBeads h{{}, held, {}};
    for (int i = 1; i <= pos.N; ++i)
        if (std::find(held.begin(), held.end(), i) == held.end()) h.moving.push_back(i);
    return h;
}

}  // namespace

TEST(DiffusionTensor, OneBeadIsTwiceTheTimeStep) {
    start_model();
    bead(1, 2, 3, 1.5f);
    bddata.INTER = 2;
    bddata.DELTAT = 0.01f;
    std::vector<float> S(6), G(3, 9.0f);
    diften(S.data(), G.data());
    const float expect[6] = {0.02f, 0, 0.02f, 0, 0, 0.02f};
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(S[k], expect[k]);
    for (float g : G) EXPECT_EQ(g, 0.0f);
}

TEST(DiffusionTensor, PairBlocksOfEachForm) {
    const double u[3] = {0.6, 0.0, 0.8};
    struct Case {
        int inter;
        float r, s1, s2;
        double c1, c2;  // block = c1 I + c2 u u^T, in units of the diffusion of bead 1
    };
    // Oseen: 3 sigma1 / (4 r) (I + uu); RPY (two radii a, b; t = (a^2 + b^2)/r^2):
    // 3 sigma1/(4 r) [(1 + t/3) I + (1 - t) uu]; overlapping RPY of two beads of radius 1 at
    // r = 1: (1 - 9/32) I + (3/32) uu, times sigma1 = 1; overlapping Oseen at distance s.
    const Case cases[] = {
        {1, 5.0f, 1.0f, 1.0f, 0.15, 0.15},
        {2, 5.0f, 1.0f, 2.0f, 0.15 * (1.0 + 5.0 / 75.0), 0.15 * (1.0 - 5.0 / 25.0)},
        {2, 1.0f, 1.0f, 1.0f, 1.0 - 9.0 / 32.0, 3.0 / 32.0},
        {1, 1.0f, 1.0f, 1.0f, 0.375, 0.375},
        {2, 2.0f, 1.0f, 1.0f, 0.375 * (1.0 + 2.0 / 12.0), 0.375 * (1.0 - 2.0 / 4.0)},  // touching
    };
    for (const Case& c : cases) {
        const float dt = 0.05f;
        const Result res = two_beads(c.inter, c.r, c.s1, c.s2, dt);
        for (int a = 1; a <= 3; ++a) {
            EXPECT_FLOAT_EQ(at(res.S, a, a), 2 * dt) << c.inter;
            EXPECT_NEAR(at(res.S, 3 + a, 3 + a), 2 * dt * c.s1 / c.s2, 1e-7);
            for (int b = 1; b <= 3; ++b) {
                const double expect = 2 * dt * (c.c1 * (a == b) + c.c2 * u[a - 1] * u[b - 1]);
                EXPECT_NEAR(at(res.S, a, 3 + b), expect, 1e-6) << c.inter << " r " << c.r;
                if (a != b) {
                    EXPECT_EQ(at(res.S, a, b), 0.0f);
                }
            }
        }
        // Divergence: overlapping Oseen only, dt * 3 sigma1 u / (2 r s) on bead 1.
        const bool div = c.inter == 1 && c.r < c.s1 + c.s2;
        for (int a = 1; a <= 3; ++a) {
            const double g = div ? dt * 1.5 * u[a - 1] / (c.r * (c.s1 + c.s2)) : 0.0;
            EXPECT_NEAR(res.G[a - 1], g, 1e-7);
            EXPECT_NEAR(res.G[2 + a], -g, 1e-7);
        }
    }
}

TEST(DiffusionTensor, CoincidentBeadsKeepTheIsotropicPart) {
    const Result res = two_beads(2, 0.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(at(res.S, 1, 4), 1.0f);  // 2 dt (2 sigma1 / s), s = 2
    EXPECT_EQ(at(res.S, 1, 6), 0.0f);
    for (float v : res.S) EXPECT_FALSE(std::isnan(v));
}

// Under Oseen interaction coincident beads leave the matrix positive definite but have no
// direction between them: the run stops, naming the two beads.
TEST(DiffusionTensor, CoincidentBeadsUnderOseenStop) {
    vardolin::testing::ConsoleCapture console;
    EXPECT_TRUE(stops([] { two_beads(1, 0.0f, 1.0f, 0.5f, 0.5f); }));
    EXPECT_EQ(console.screen(),
              "*** ERROR: beads    1 and    2 coincide (distance 0) under Oseen interaction:\n"
              "    Fail in Cholesky decomposition. Move them apart or use Rotne-Prager-Yamakawa (INTER 2)\n");
    console.clear();
    EXPECT_FALSE(stops([] { two_beads(1, 1e-3f, 1.0f, 0.5f, 0.5f); }));  // apart, however little
    EXPECT_EQ(console.screen(), "");

    // The same with held beads (the constrained matrix): beads 2 and 3 of four coincide, both
    // moving, one held or both held.
    for (const std::vector<int>& held : {std::vector<int>{1}, std::vector<int>{3}, std::vector<int>{2, 3}}) {
        SCOPED_TRACE(held.size() == 1 ? held[0] : 23);
        console.clear();
        start_model();
        bead(0, 0, 0, 0.5f);
        bead(1.5f, 0, 0, 0.5f);
        bead(1.5f, 0, 0, 0.7f);
        bead(3, 0.5f, 0, 0.5f);
        bddata.INTER = 1;
        bddata.DELTAT = 0.01f;
        HeldBeads h = hold(held);
        const int m = 3 * static_cast<int>(h.moving.size());
        std::vector<float> S(static_cast<std::size_t>(m) * m), G(m);
        EXPECT_TRUE(stops([&] { constrained_diften_full(S.data(), nullptr, m, G.data(), h, 1); }));
        EXPECT_EQ(console.screen(),
                  "*** ERROR: beads    2 and    3 coincide (distance 0) under Oseen interaction:\n"
                  "    Fail in Cholesky decomposition. Move them apart or use Rotne-Prager-Yamakawa (INTER 2)\n");
    }
}

// Under Rotne-Prager-Yamakawa interaction two coincident beads of one radius have the same rows,
// and a factorisation that fails, fails at a row of the later one in its order (INFO): the
// message then names the bead of that row and the one it coincides with, before it in the
// factorisation's order or held. Beads 2 and 4 of five coincide.
TEST(DiffusionTensor, FailedFactorisationNamesCoincidentBeads) {
    vardolin::testing::ConsoleCapture console;
    const std::string named =
        "*** ERROR: beads    2 and    4 coincide (distance 0) under Rotne-Prager-Yamakawa interaction:\n";
    struct Case {
        std::vector<int> held;
        int info;
        bool names;
    };
    const Case cases[] = {
        {{}, 10, true},    // the first row of bead 4
        {{}, 12, true},    // its last row
        {{}, 6, false},    // bead 2: nothing before it coincides with it
        {{}, -3, false},   // an argument error
        {{1}, 8, true},    // bead 4 is the third moving bead
        {{4}, 4, true},    // bead 2, the second moving bead, at the held bead 4
        {{4}, 10, false},  // bead 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.held.size() << " held, INFO " << c.info);
        console.clear();
        start_model();
        bead(0, 0, 0, 0.5f);
        bead(1.2f, 0.3f, 0, 0.5f);
        bead(2, 1, 0.5f, 0.6f);
        bead(1.2f, 0.3f, 0, 0.5f);
        bead(-1, 0.5f, 1, 0.4f);
        bddata.INTER = 2;
        HeldBeads h = hold(c.held);
        EXPECT_TRUE(stops([&] { diffusion_factor_failed(c.info, c.held.empty() ? nullptr : &h); }));
        char info[16];
        std::snprintf(info, sizeof info, "%12d", c.info);
        EXPECT_EQ(console.screen(),
                  (c.names ? named : std::string()) + " Fail in Cholesky decomposition. INFO=" + info + "\n");
    }
    console.clear();
    EXPECT_FALSE(stops([] { diffusion_factor_failed(0, nullptr); }));
    EXPECT_EQ(console.screen(), "");
}

namespace {

// The constrained diffusion matrix D~ = D_mm - D_mh D_hh^-1 D_hm, built from the full matrix
// of `diften` (at DELTAT 0.5, so that S is D itself) by Gauss-Jordan elimination in double
// precision, over the coordinates of the beads in `moving`.
std::vector<double> schur(const std::vector<int>& moving, const std::vector<int>& held,
                          std::vector<double>* w = nullptr) {
    const int n3 = 3 * pos.N;
    bddata.DELTAT = 0.5f;
    std::vector<float> S(packed_size(n3)), G(n3);
    diften(S.data(), G.data());
    auto coords = [](const std::vector<int>& beads) {
        std::vector<int> c;
        for (int b : beads)
            for (int a = 1; a <= 3; ++a) c.push_back(3 * (b - 1) + a);
        return c;
    };
    const std::vector<int> cm = coords(moving), ch = coords(held);
    const int m = static_cast<int>(cm.size()), h = static_cast<int>(ch.size());
    // [D_hh | D_hm] reduced to [I | D_hh^-1 D_hm].
    std::vector<std::vector<double>> a(h, std::vector<double>(h + m));
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < h; ++j) a[i][j] = at(S, ch[i], ch[j]);
        for (int j = 0; j < m; ++j) a[i][h + j] = at(S, ch[i], cm[j]);
    }
    for (int k = 0; k < h; ++k) {
        int piv = k;
        for (int i = k + 1; i < h; ++i)
            if (std::fabs(a[i][k]) > std::fabs(a[piv][k])) piv = i;
        std::swap(a[k], a[piv]);
        const double d = a[k][k];
        for (double& v : a[k]) v /= d;
        for (int i = 0; i < h; ++i) {
            if (i == k) continue;
            const double f = a[i][k];
            for (int j = 0; j < h + m; ++j) a[i][j] -= f * a[k][j];
        }
    }
    std::vector<double> dt(static_cast<std::size_t>(m) * m);
    for (int p = 0; p < m; ++p)
        for (int q = 0; q < m; ++q) {
            double v = at(S, cm[p], cm[q]);
            for (int k = 0; k < h; ++k) v -= at(S, cm[p], ch[k]) * a[k][h + q];
            dt[static_cast<std::size_t>(p) * m + q] = v;
        }
    if (w) {
        w->assign(static_cast<std::size_t>(m) * h, 0.0);
        for (int p = 0; p < m; ++p)
            for (int k = 0; k < h; ++k) (*w)[static_cast<std::size_t>(p) * h + k] = a[k][h + p];
    }
    return dt;
}

}  // namespace

namespace {

// Beads 1 to n of a random chain (steps of up to 1.7, radii 0.4 to 0.8), some overlapping, and
// no pair within 0.03 of touching, where the matrix has a kink or a jump that central
// differences would straddle.
void random_chain(int n) {
    start_model();
    std::mt19937 gen(17);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int i = 1; i <= n; ++i) {
        for (;;) {
            const float x = i == 1 ? 0.0f : pos.X(1, i - 1) + u(gen), y = i == 1 ? 0.0f : pos.X(2, i - 1) + u(gen),
                        z = i == 1 ? 0.0f : pos.X(3, i - 1) + u(gen), sigma = 0.6f + 0.2f * u(gen);
            bool clear = true;
            for (int j = 1; j < i; ++j) {
                const float r = std::hypot(x - pos.X(1, j), y - pos.X(2, j), z - pos.X(3, j));
                clear = clear && std::fabs(r - sigma - pos.SIGMA(j)) > 0.03f;
            }
            if (!clear) continue;
            bead(x, y, z, sigma);
            break;
        }
    }
}

}  // namespace

TEST(DiffusionTensor, ConstrainedMatrixAndItsDivergence) {
    // The constrained matrix is the Schur complement of the full one, W is D_mh D_hh^-1, the
    // factorisation's copy has the bits of the matrix and the strict lower triangles are not
    // written; the divergence over the free beads' coordinates matches central differences of
    // the complement. Five beads of four sizes with beads 2 and 5 held, on one
    // thread; a 40-bead chain with held beads first, last, side by side and alone, its moving
    // block built on three threads.
    struct Case {
        int beads;
        std::vector<int> held;
        int threads;
    };
    const Case cases[] = {{5, {2, 5}, 1}, {40, {1, 9, 10, 26, 40}, 3}};
    for (const Case& cs : cases)
        for (int inter : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << cs.beads << " beads, INTER " << inter);
            if (cs.beads == 5) {
                start_model();
                bead(0, 0, 0, 1.0f);
                bead(1.5f, 0.25f, -0.25f, 0.8f);
                bead(3.0f, 1.0f, 0.5f, 1.2f);
                bead(0.5f, 2.0f, 1.0f, 1.0f);
                bead(2.0f, -1.5f, 1.75f, 0.7f);
            } else {
                random_chain(cs.beads);
            }
            bddata.INTER = inter;
            HeldBeads h = hold(cs.held);
            const std::vector<int> moving = h.moving;
            std::vector<double> w;
            const std::vector<double> ref = schur(moving, cs.held, &w);
            const int m = 3 * static_cast<int>(moving.size());
            const float sentinel = -7.0f;
            std::vector<float> S(static_cast<std::size_t>(m) * m, sentinel), T(S), G(m);
            bddata.DELTAT = 0.5f;
            constrained_diften_full(S.data(), T.data(), m, G.data(), h, cs.threads);
            int wrong = 0, copies = 0, lower = 0;
            for (int q = 0; q < m; ++q)
                for (int p = 0; p < m; ++p) {
                    const std::size_t o = p + static_cast<std::size_t>(q) * m;
                    if (p > q) {
                        lower += S[o] != sentinel || T[o] != sentinel;
                        continue;
                    }
                    copies += std::memcmp(&S[o], &T[o], sizeof(float)) != 0;
                    const double e = ref[static_cast<std::size_t>(p) * m + q];
                    if (!(std::fabs(S[o] - e) <= 2e-6)) {
                        if (++wrong < 5) ADD_FAILURE() << p << " " << q << ": " << S[o] << " against " << e;
                    }
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(copies, 0);
            EXPECT_EQ(lower, 0);
            ASSERT_EQ(h.W.size(), w.size());
            for (std::size_t k = 0; k < w.size(); ++k) EXPECT_NEAR(h.W[k], w[k], 2e-6) << k;

            // Central differences at steps 2^-6 and 2^-7, extrapolated to step 0 (Richardson).
            std::vector<double> div(m, 0.0);
            for (const float step : {1.0f / 64.0f, 1.0f / 128.0f}) {
                const double weight = step == 1.0f / 64.0f ? -1.0 / 3.0 : 4.0 / 3.0;
                for (int q = 0; q < m; ++q) {
                    float& x = pos.X(q % 3 + 1, moving[q / 3]);
                    const float x0 = x;
                    x = x0 + step;
                    const std::vector<double> up = schur(moving, cs.held);
                    x = x0 - step;
                    const std::vector<double> down = schur(moving, cs.held);
                    x = x0;
                    for (int p = 0; p < m; ++p) div[p] += weight * (up[p * m + q] - down[p * m + q]) / (2.0 * step);
                }
            }
            double largest = 0.0;
            for (int p = 0; p < m; ++p) {
                EXPECT_NEAR(G[p], 0.5 * div[p], 2e-4) << p;  // G is DELTAT div D~
                largest = std::max(largest, std::fabs(div[p]));
            }
            EXPECT_GT(largest, 0.01);  // the divergence is not trivially zero
        }
}

namespace {

// The bytes of everything a build of the diffusion matrix of the current beads gives, with
// interaction `inter`, through each entry point: diften (the packed matrix, its divergence term,
// the pair vectors and distances); diften_full on three threads; diften_matrix, diften_rest and
// diften_divergence_term, as the threaded refresh calls them; and constrained_diften_full with
// beads `held` held (its matrix, divergence term and W).
std::vector<unsigned char> every_build(int inter, const std::vector<int>& held) {
    bddata.INTER = inter;
    bddata.DELTAT = 0.01f;
    const int n3 = 3 * pos.N;
    const std::size_t pairs = static_cast<std::size_t>(pos.N) * (pos.N - 1) / 2;
    std::vector<unsigned char> out;
    auto take = [&out](const auto* p, std::size_t n) {
        const auto* b = reinterpret_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n * sizeof(*p));
    };
    auto take_pairs = [&] {
        take(parfue.RIJ.data(), 3 * pairs);
        take(parfue.DIJ.data(), pairs);
    };
    std::vector<float> S(packed_size(n3)), G(n3), F(static_cast<std::size_t>(n3) * n3), T(F.size());
    diften(S.data(), G.data());
    take(S.data(), S.size());
    take(G.data(), G.size());
    take_pairs();
    diften_full(F.data(), T.data(), n3, G.data(), 3);
    take(F.data(), F.size());
    take(T.data(), T.size());
    take(G.data(), G.size());
    diften_matrix(F.data(), n3, 3);
    diften_rest(T.data(), n3);
    diften_divergence_term(G.data());
    take(F.data(), F.size());
    take(T.data(), T.size());
    take(G.data(), G.size());
    take_pairs();
    HeldBeads h = hold(held);
    const int m = 3 * static_cast<int>(h.moving.size());
    std::fill(F.begin(), F.end(), 0.0f);
    constrained_diften_full(F.data(), T.data(), m, G.data(), h, 3);
    take(F.data(), static_cast<std::size_t>(m) * m);
    take(G.data(), static_cast<std::size_t>(m));
    take(h.W.data(), h.W.size());
    return out;
}

}  // namespace

TEST(DiffusionTensor, StraddlingChainHasTheMatrixOfTheWholeChain) {
    // A chain of 40 beads (radii 0.4 to 0.6, neighbours overlapping now and then) whose walk,
    // on a grid of 1/8, crosses the x and z faces of a box of side 8 periodic along x and z. It
    // lies two boxes along x and one back along z from the origin and is folded into the box
    // by the walls step, each bead with its own image counters. Its diffusion matrix is that of
    // the same chain moved whole into the box: every coordinate, fold and difference is exact on
    // that grid, so the two agree to the last bit through every entry point of the build, with
    // Oseen and with Rotne-Prager-Yamakawa interaction.
    const float L = 8.0f;
    const int n = 40;
    std::mt19937 gen(3);
    std::uniform_int_distribution<int> step(-8, 8);
    std::uniform_real_distribution<float> radius(0.4f, 0.6f);
    std::vector<float> whole(3 * n), sigma(n);
    const float first[3] = {-3.5f, 0.25f, -3.5f};
    for (int i = 0; i < n; ++i) {
        for (int a = 0; a < 3; ++a) whole[3 * i + a] = i == 0 ? first[a] : whole[3 * (i - 1) + a] + step(gen) / 8.0f;
        sigma[i] = radius(gen);
    }
    auto periodic_box_of_side = [L] {
        walldata.NWALL = 2;
        walldata.itypewall(1) = 6;
        walldata.itypewall(2) = 8;
        walldata.BOX(1) = walldata.BOX(3) = L;
    };
    // The chain moved whole into the box (its middle to the nearest whole number).
    start_model();
    periodic_box_of_side();
    float shift[3] = {0.0f, 0.0f, 0.0f};
    for (int a : {0, 2}) {
        float lo = whole[a], hi = whole[a];
        for (int i = 0; i < n; ++i) lo = std::min(lo, whole[3 * i + a]), hi = std::max(hi, whole[3 * i + a]);
        shift[a] = std::round(0.5f * (lo + hi));
        ASSERT_LT(hi - lo, L);
    }
    for (int i = 0; i < n; ++i) {
        bead(whole[3 * i] - shift[0], whole[3 * i + 1], whole[3 * i + 2] - shift[2], sigma[i]);
        for (int a : {1, 3}) ASSERT_LT(std::fabs(pos.X(a, i + 1)), 0.5f * L);
        for (int j = 1; j <= i; ++j)
            ASSERT_FALSE(pos.X(1, j) == pos.X(1, i + 1) && pos.X(2, j) == pos.X(2, i + 1) &&
                         pos.X(3, j) == pos.X(3, i + 1));
    }
    const std::vector<int> held = {1, 20, 40};
    const std::vector<unsigned char> inside[2] = {every_build(1, held), every_build(2, held)};
    // The chain folded.
    start_model();
    periodic_box_of_side();
    for (int i = 0; i < n; ++i) bead(whole[3 * i] + 2.0f * L, whole[3 * i + 1], whole[3 * i + 2] - L, sigma[i]);
    bouncewall();
    bool straddles[3] = {false, false, false};
    for (int i = 2; i <= n; ++i)
        for (int a : {1, 3}) straddles[a - 1] = straddles[a - 1] || periodic.IMGB(a, i) != periodic.IMGB(a, 1);
    ASSERT_TRUE(straddles[0] && straddles[2]);
    for (int inter : {1, 2}) {
        const std::vector<unsigned char> folded = every_build(inter, held);
        ASSERT_EQ(folded.size(), inside[inter - 1].size());
        EXPECT_TRUE(folded == inside[inter - 1]) << "INTER " << inter;
    }
}
