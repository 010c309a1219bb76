#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "bead_models.hpp"
#include "records/records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

using namespace vardolin;
using vardolin::testing::BeadModel;
using vardolin::testing::random_chain;

namespace {

struct Flags {
    int g, r, v;
};
constexpr Flags ALL_ON{1, 1, 1};

std::vector<float> run_d(BeadModel& m, int ind, Flags f = ALL_ON, int ip = 0) {
    std::vector<float> B(packed_size(3 * m.N));
    trv_d(f.g, f.r, f.v, ind, ip, m.NDIM, m.N, m.X.data(), m.E.data(), static_cast<int>(B.size()), B.data());
    return B;
}

// Screen capture for the notices.
class Console {
  public:
    Console() { fio::set_console(&keyboard, &screen, &errors); }
    ~Console() { fio::set_console(nullptr, nullptr, nullptr); }
    std::string take() {
        std::string s = screen.str();
        screen.str("");
        return s;
    }

  private:
    std::istringstream keyboard;
    std::ostringstream screen, errors;
};

}  // namespace

// A sphere of radius sigma with every correction on, whatever the interaction: the Stokes
// friction (DT = 1/sigma), the rotational diffusion 3/(4 sigma^3) of a sphere, the viscosity
// 2.5 times its volume (Einstein), and the radius of gyration of a solid sphere.
TEST(TrvD, OneBeadIsAStokesSphere) {
    for (int ind : {HI_OSEEN, HI_RPY, HI_NONE})
        for (float sigma : {1.0f, 2.5f}) {
            SCOPED_TRACE(::testing::Message() << "IND " << ind << " sigma " << sigma);
            reset_records();
            BeadModel m;
            m.add(1.0f, -2.0f, 0.5f, sigma);
            run_d(m, ind);
            const double s3 = double(sigma) * sigma * sigma;
            const double vol = 4.0 / 3.0 * M_PI * s3;
            EXPECT_NEAR(travis.DT, 1.0 / sigma, 1e-6 / sigma);
            const double drot = 0.75 / s3;
            for (int k = 1; k <= 3; ++k) EXPECT_NEAR(rot.DROT(k), drot, 2e-5 * drot);
            EXPECT_NEAR(rot.DR, drot, 2e-5 * drot);
            EXPECT_NEAR(other.VOL, vol, 1e-5 * vol);
            EXPECT_NEAR(travis.VIS, 2.5 * vol, 1e-5 * vol);
            EXPECT_NEAR(other.RG, std::sqrt(0.6) * sigma, 1e-6 * sigma);
            for (int a = 1; a <= 3; ++a) {
                EXPECT_NEAR(travis.XCD(a), m.x(1, a), 1e-5);
                EXPECT_NEAR(travis.XCV(a), m.x(1, a), 1e-5);
            }
        }
}

// Free beads (no interaction): the friction supermatrix is each bead's radius on its diagonal,
// and the rigid-body values follow by hand. Four beads, radii 1, 1, 2, 2, at (+-2, 0, 0) and
// (0, +-1, 0) about the point c: the friction centre is c, DT = 1/sum(sigma) = 1/6, the
// rotational friction about c is sum sigma (r^2 - r r^T) = diag(4, 8, 12) plus, with the volume
// correction, VOL/pi = 4 sum(sigma^3)/3 = 24; the viscosity is pi sum sigma r^2 = 12 pi (plus
// 2.5 VOL with its correction), the viscosity centre c.
TEST(TrvD, FreeBeadsByHand) {
    const double c[3] = {3.0, -1.0, 2.0};
    const double vol = 4.0 / 3.0 * M_PI * 18.0;
    struct Case {
        Flags f;
        double drot[3];  // increasing
        double vis, rg2;
    } cases[] = {
        {{1, 1, 1}, {1.0 / 36, 1.0 / 32, 1.0 / 28}, 12 * M_PI + 2.5 * vol, (24.0 + 39.6) / 18},
        // 2 acts as off; without the volume the rotational friction gets 1e-4 of its trace 24.
        {{2, 0, 2}, {1.0 / 12.0024, 1.0 / 8.0024, 1.0 / 4.0024}, 12 * M_PI, 24.0 / 18},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.f.g);
        reset_records();
        BeadModel m;
        m.add(2.0f, 0.0f, 0.0f, 1.0f);
        m.add(-2.0f, 0.0f, 0.0f, 1.0f);
        m.add(0.0f, 1.0f, 0.0f, 2.0f);
        m.add(0.0f, -1.0f, 0.0f, 2.0f);
        m.translate(3.0f, -1.0f, 2.0f);
        const std::vector<float> B = run_d(m, HI_NONE, k.f);

        // The packed friction supermatrix: diagonal sigma, zero elsewhere.
        for (int q = 1; q <= 12; ++q)
            for (int p = 1; p <= q; ++p)
                ASSERT_EQ(B[packed_offset(p, q)], p == q ? m.E[(q - 1) / 3] : 0.0f) << p << "," << q;

        EXPECT_NEAR(travis.DT, 1.0 / 6.0, 1e-6);
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 3; ++b) {
                EXPECT_NEAR(tens.DTT(a, b), a == b ? 1.0 / 6.0 : 0.0, 1e-6);
                EXPECT_NEAR(tens.DTR(a, b), 0.0, 1e-6);
            }
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rot.DROT(i + 1), k.drot[i], 1e-5 * k.drot[i]);
        EXPECT_NEAR(travis.VIS, k.vis, 1e-5 * k.vis);
        EXPECT_NEAR(other.RG * other.RG, k.rg2, 1e-5 * k.rg2);
        for (int a = 1; a <= 3; ++a) {
            EXPECT_NEAR(travis.XCD(a), c[a - 1], 1e-5);
            EXPECT_NEAR(travis.XCV(a), c[a - 1], 1e-5);
        }
    }
}

// Free beads of any model: DT = 1/sum(sigma).
TEST(TrvD, FreeBeadsDiffuseAsTheSumOfTheirRadii) {
    reset_records();
    BeadModel m = random_chain(40, 9u, 1.0f, true);
    double sum = 0.0;
    for (int i = 0; i < m.N; ++i) sum += m.E[i];
    run_d(m, HI_NONE);
    EXPECT_NEAR(travis.DT, 1.0 / sum, 2e-6 / sum);
}

// Two equal beads a distance d apart along x. With the pair mobility T = t_par along the axis
// and t_perp across it (Oseen: 3/(4d) times (2, 1); Rotne-Prager-Yamakawa with A = 2 sigma^2/d^2:
// 3/(4d) times (2 - 2A/3, 1 + A/3)), each bead's friction block follows from inverting
// [[1/sigma, t], [t, 1/sigma]] axis by axis. Translation: D = (1/sigma + t)/2 per axis, so
// DT = (1 + sigma/d)/(2 sigma) for both. Rotation across the axis: forces +-F with
// (1/sigma - t_perp) F = omega d/2, friction d^2 / (2 (1/sigma - t_perp)) plus VOL/pi; about
// the axis VOL/pi alone. Viscosity (about the midpoint, h = d/2):
// 6 pi (2 h^2 / (15 (1/sigma - t_par)) + 4 h^2 / (20 (1/sigma - t_perp))) + 2.5 VOL.
TEST(TrvD, TwoBeadsByHand) {
    const double sigma = 1.0, d = 3.0, h = d / 2;
    const double vol = 2 * 4.0 / 3.0 * M_PI;
    for (int ind : {HI_OSEEN, HI_RPY}) {
        SCOPED_TRACE(ind);
        reset_records();
        BeadModel m;
        m.add(-1.5f, 0.0f, 0.0f, 1.0f);
        m.add(1.5f, 0.0f, 0.0f, 1.0f);
        m.translate(-0.5f, 4.0f, 1.0f);
        run_d(m, ind);
        const double A = ind == HI_RPY ? 2 * sigma * sigma / (d * d) : 0.0;
        const double tpar = 0.75 / d * (2 - 2 * A / 3), tperp = 0.75 / d * (1 + A / 3);
        EXPECT_NEAR(travis.DT, (1 + sigma / d) / (2 * sigma), 1e-6);
        EXPECT_NEAR(tens.DTT(1, 1), (1 / sigma + tpar) / 2, 1e-6);
        EXPECT_NEAR(tens.DTT(2, 2), (1 / sigma + tperp) / 2, 1e-6);
        EXPECT_NEAR(tens.DTT(3, 3), (1 / sigma + tperp) / 2, 1e-6);
        const double across = 1 / (d * d / (2 * (1 / sigma - tperp)) + vol / M_PI);
        const double about = 1 / (vol / M_PI);
        EXPECT_NEAR(rot.DROT(1), across, 1e-5 * across);
        EXPECT_NEAR(rot.DROT(2), across, 1e-5 * across);
        EXPECT_NEAR(rot.DROT(3), about, 1e-5 * about);
        const double vis =
            6 * M_PI * (2 * h * h / (15 * (1 / sigma - tpar)) + 4 * h * h / (20 * (1 / sigma - tperp))) + 2.5 * vol;
        EXPECT_NEAR(travis.VIS, vis, 1e-5 * vis);
        const double xc[3] = {-0.5, 4.0, 1.0};
        for (int a = 1; a <= 3; ++a) {
            EXPECT_NEAR(travis.XCD(a), xc[a - 1], 1e-5);
            EXPECT_NEAR(travis.XCV(a), xc[a - 1], 1e-5);
        }
        EXPECT_NEAR(other.RG * other.RG, h * h + 0.6, 1e-5);
    }
}

// Moving or turning the model moves its centres with it and changes none of its values, for
// every interaction, also far from the origin. The chain's bonds are stretched to twice the
// bead diameter: the Oseen supermatrix of touching beads is not positive definite.
TEST(TrvD, TranslationAndRotationChangeNothing) {
    double q[3][3];
    vardolin::testing::rotation(0.7, q);
    for (int ind : {HI_OSEEN, HI_RPY, HI_NONE}) {
        SCOPED_TRACE(ind);
        reset_records();
        BeadModel m = random_chain(25, 11u, 1.0f, true);
        for (float& v : m.X) v *= 2.0f;
        run_d(m, ind);
        const float rg = other.RG, dt = travis.DT, vis = travis.VIS, smp = travis.SMP;
        const float drot[3] = {rot.DROT(1), rot.DROT(2), rot.DROT(3)};
        const float xcd1 = travis.XCD(1), xcv3 = travis.XCV(3);
        for (int variant = 0; variant < 2; ++variant) {
            SCOPED_TRACE(variant);
            BeadModel moved = m;
            if (variant == 0)
                moved.translate(-700.0f, 1200.0f, 300.0f);
            else
                moved.rotate(q);
            run_d(moved, ind);
            EXPECT_NEAR(other.RG, rg, 2e-5f * rg);
            EXPECT_NEAR(travis.DT, dt, 2e-5f * dt);
            EXPECT_NEAR(travis.VIS, vis, 2e-5f * vis);
            EXPECT_NEAR(travis.SMP, smp, 2e-5f * smp);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(rot.DROT(k + 1), drot[k], 2e-5f * drot[2]);
            if (variant == 0) {
                EXPECT_NEAR(travis.XCD(1), xcd1 - 700.0f, 1e-3f);
                EXPECT_NEAR(travis.XCV(3), xcv3 + 300.0f, 1e-3f);
            }
        }
    }
}

// The failure notices: a failed inversion is reported with its codes, a later model without
// interaction inverts nothing and reports nothing; one bead without the rotational volume
// correction has no rotational friction.
TEST(TrvD, Notices) {
    reset_records();
    Console console;
    BeadModel bad = random_chain(3, 4u);
    bad.E[1] = -1.0f;  // not positive definite
    run_d(bad, HI_OSEEN);
    EXPECT_NE(console.take().find(" ERROR: INFO1=4 INFO2=0 . SEE INSTRUCTIONS FOR INVSTO_D SUBROUTINE\n"),
              std::string::npos);
    BeadModel good = random_chain(3, 4u);
    run_d(good, HI_NONE);
    EXPECT_EQ(console.take(), "");

    BeadModel one;
    one.add(5.0f, 0.0f, 0.0f, 1.0f);
    run_d(one, HI_RPY, {1, 2, 1});
    EXPECT_EQ(console.take().rfind(" ********** F66 IS SINGULAR\n", 0), 0u);
}

// The listing names the interaction it was given.
TEST(TrvD, ListingShowsTheInteraction) {
    reset_records();
    Console console;
    BeadModel m;
    m.add(1.0f, 2.0f, 3.0f, 1.0f);
    run_d(m, HI_OSEEN, ALL_ON, 1);
    const std::string out = console.take();
    EXPECT_EQ(out.rfind("\n\n SUBROUTINE TRV HAS ENTERED\n VALUES OF THE CONTROL PARAMETERS\n"
                        "  IND   IP\n    0    1\n",
                        0),
              0u)
        << out;
    EXPECT_NE(out.find("\n INTRINSIC VISCOSITY    1.047E+01\n"), std::string::npos) << out;
}
