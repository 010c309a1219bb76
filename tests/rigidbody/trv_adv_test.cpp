#include <gtest/gtest.h>

#include <cmath>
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

using Builder = void (*)(float*, int, int, int, const float*, const float*);
void krm_rpy(float* B, int NB, int ND, int N, const float* X, const float* E) { buildkrm(B, NB, ND, N, X, E, 1, 1); }
struct NamedBuilder {
    const char* name;
    Builder f;
};
const NamedBuilder BUILDERS[] = {{"bld3rd", bld3rd},     {"buildgol", buildgol}, {"buildreu", buildreu},
                                 {"buildre2", buildre2}, {"buildmaz", buildmaz}, {"buildkrm", krm_rpy}};

std::vector<float> build(Builder f, BeadModel& m) {
    std::vector<float> B(packed_size(6 * m.N), -7.0f);
    f(B.data(), static_cast<int>(B.size()), m.NDIM, m.N, m.X.data(), m.E.data());
    return B;
}
float at(const std::vector<float>& B, int p, int q) { return B[index(p, q) - 1]; }

void run_adv(BeadModel& m, int method) {
    std::vector<float> B(packed_size(std::max(6 * m.N, method == 8 ? 24 * m.N : 0)));
    int ind = method, n = m.N;
    trv_adv(1, ind, 0, m.NDIM, n, m.X.data(), m.E.data(), static_cast<int>(B.size()), B.data());
    EXPECT_EQ(ind, method);
    EXPECT_EQ(n, m.N);
}

// The four-bead model with its reference elements.
BeadModel four_beads() {
    BeadModel m;
    m.add(0.0f, 0.0f, 0.0f, 0.5f);
    m.add(1.1f, 0.1f, 0.0f, 0.45f);
    m.add(0.3f, 1.05f, 0.2f, 0.5f);
    m.add(-0.5f, 0.4f, 0.95f, 0.4f);
    return m;
}

class Console {
  public:
    explicit Console(const std::string& input = "") : keyboard(input) { fio::set_console(&keyboard, &screen, &errors); }
    ~Console() { fio::set_console(nullptr, nullptr, nullptr); }
    std::string text() const { return screen.str(); }

  private:
    std::istringstream keyboard;
    std::ostringstream screen, errors;
};

}  // namespace

TEST(TrSupermatrix, PackedIndex) {
    EXPECT_EQ(index(3, 5), 13);
    EXPECT_EQ(index(5, 3), 13);
    EXPECT_EQ(index(1, 1), 1);
}

// One bead: every builder gives the free sphere, 1/sigma on the translations and
// 3/(4 sigma^3) on the rotations; buildkrm with IROT 0 rotates a thousand times more freely.
TEST(TrSupermatrix, OneBeadIsAFreeSphere) {
    const float sigma = 2.0f;
    for (const NamedBuilder& b : BUILDERS) {
        SCOPED_TRACE(b.name);
        BeadModel m;
        m.add(0.3f, -0.2f, 1.0f, sigma);
        const std::vector<float> B = build(b.f, m);
        for (int q = 1; q <= 6; ++q)
            for (int p = 1; p <= q; ++p)
                EXPECT_FLOAT_EQ(at(B, p, q), p != q ? 0.0f : q <= 3 ? 0.5f : 0.75f / 8.0f) << p << q;
    }
    BeadModel m;
    m.add(0.0f, 0.0f, 0.0f, 1.0f);
    std::vector<float> B(21);
    buildkrm(B.data(), 21, m.NDIM, 1, m.X.data(), m.E.data(), 1, 0);
    EXPECT_FLOAT_EQ(at(B, 4, 4), 750.0f);
}

// Two beads of radii 0.5 and 0.8 with the coupled Rotne-Prager-Yamakawa blocks.
TEST(TrSupermatrix, Bld3rdTwoBeads) {
    BeadModel m;
    m.add(0.1f, 0.2f, -0.3f, 0.5f);
    m.add(1.5f, -0.7f, 2.0f, 0.8f);
    const std::vector<float> B = build(bld3rd, m);
    auto t = [](int i, int a) { return 3 * (i - 1) + a; };
    auto r = [](int i, int a) { return 6 + 3 * (i - 1) + a; };
    EXPECT_NEAR(at(B, t(1, 1), t(2, 1)), 0.33105f, 1e-5f);
    EXPECT_NEAR(at(B, t(1, 1), r(2, 2)), -0.075385f, 1e-6f);
    EXPECT_NEAR(at(B, t(1, 2), r(2, 1)), 0.075385f, 1e-6f);
    EXPECT_NEAR(at(B, t(1, 1), r(2, 3)), -0.029499f, 1e-6f);
    EXPECT_NEAR(at(B, r(1, 1), r(2, 1)), -0.0044325f, 1e-7f);
    EXPECT_NEAR(at(B, r(1, 1), r(1, 1)), 6.0f, 1e-5f);
    EXPECT_NEAR(at(B, r(2, 1), r(2, 1)), 1.4648f, 1e-4f);
    // The coupling of bead 2's translations with bead 1's rotations is the opposite block.
    EXPECT_NEAR(at(B, t(2, 1), r(1, 2)), 0.075385f, 1e-6f);
}

// The four-bead reference elements of methods 7, 12 and 13, and 12 = 18.
TEST(TrSupermatrix, HigherOrderBuildersFourBeads) {
    BeadModel m = four_beads();
    const std::vector<float> b7 = build(bld3rd, m), b12 = build(buildreu, m), b13 = build(buildmaz, m),
                             b18 = build(buildre2, m);
    auto t = [](int i, int a) { return 3 * (i - 1) + a; };
    auto r = [](int i, int a) { return 12 + 3 * (i - 1) + a; };
    struct Ref {
        int p, q;
        float m13, m12, m7;
    } refs[] = {
        {t(1, 1), t(1, 1), 1.7874f, 1.7911f, 2.0f},
        {t(1, 1), t(2, 1), 1.2483f, 1.2922f, 1.1866f},
        {r(1, 1), r(1, 1), 5.7603f, 5.6253f, 6.0f},
        {t(4, 1), r(2, 2), 0.018206f, 0.10641f, 0.10641f},
    };
    for (const Ref& e : refs) {
        SCOPED_TRACE(::testing::Message() << e.p << "," << e.q);
        EXPECT_NEAR(at(b13, e.p, e.q), e.m13, 1e-4f * std::fabs(e.m13) + 1e-6f);
        EXPECT_NEAR(at(b12, e.p, e.q), e.m12, 1e-4f * std::fabs(e.m12) + 1e-6f);
        EXPECT_NEAR(at(b7, e.p, e.q), e.m7, 1e-4f * std::fabs(e.m7) + 1e-6f);
    }
    EXPECT_EQ(b12, b18);
}

// buildkrm couples translations only; with IHI 2 nothing at all. Far apart, the corrected
// builders approach bld3rd.
TEST(TrSupermatrix, KrmAndFarField) {
    BeadModel m = four_beads();
    std::vector<float> B(packed_size(24));
    for (int ihi : {0, 1, 2}) {
        buildkrm(B.data(), static_cast<int>(B.size()), m.NDIM, 4, m.X.data(), m.E.data(), ihi, 1);
        for (int q = 13; q <= 24; ++q)
            for (int p = 1; p < q; ++p) ASSERT_EQ(at(B, p, q), 0.0f) << ihi << " " << p << "," << q;
        EXPECT_FLOAT_EQ(at(B, 13, 13), 6.0f);
        EXPECT_EQ(at(B, 1, 4) == 0.0f, ihi == 2);
    }
    for (float& v : m.X) v *= 40.0f;
    const std::vector<float> b7 = build(bld3rd, m);
    for (Builder f : {buildgol, buildreu, buildmaz}) {
        const std::vector<float> b = build(f, m);
        for (std::size_t k = 0; k < b.size(); ++k) ASSERT_NEAR(b[k], b7[k], 2e-4f * 6.0f) << k;
    }
}

// A single bead through the method: Stokes friction and the rotation of a sphere, wherever
// it stands, for every 6N method.
TEST(TrvAdv, OneBeadIsAStokesSphere) {
    for (int method : {7, 11, 12, 13, 16, 18}) {
        SCOPED_TRACE(method);
        reset_records();
        BeadModel m;
        m.add(3.0f, -1.0f, 2.0f, 1.5f);
        run_adv(m, method);
        EXPECT_NEAR(travis.DT, 1.0f / 1.5f, 1e-6f);
        for (int k = 1; k <= 3; ++k) EXPECT_NEAR(rot.DROT(k), 0.75f / 3.375f, 1e-6f);
        for (int a = 1; a <= 3; ++a) EXPECT_NEAR(travis.XCD(a), m.x(1, a), 1e-5f);
    }
}

// Two touching equal beads with method 7: the translational diffusion coefficient comes out
// 0.7353/sigma, 2 % below the direct method's 0.75/sigma. In the direct method each bead is
// free to turn; here the beads of a translating rigid body do not turn, and across the axis
// the flow of each bead would make the other roll, so torques hold them, which adds friction
// (0.6967 instead of 0.71875 across the axis). Along the axis nothing would roll: 0.8125 both.
TEST(TrvAdv, TwoTouchingBeadsNearTheDirectMethod) {
    reset_records();
    BeadModel m;
    m.add(0.0f, 0.0f, 0.0f, 1.0f);
    m.add(2.0f, 0.0f, 0.0f, 1.0f);
    run_adv(m, 7);
    EXPECT_NEAR(travis.DT, 0.75f, 0.03f * 0.75f);
    EXPECT_LT(travis.DT, 0.75f);
    EXPECT_NEAR(tens.DTT(1, 1), 0.8125f, 1e-5f);  // along the axis: no rotation couples in
    EXPECT_NEAR(travis.XCD(1), 1.0f, 1e-5f);
}

// The eight-bead substitution of one sphere: its translational diffusion coefficient comes
// out 0.9903/sigma, 1 % below the sphere's 1/sigma (eight overlapping beads of 0.4668 sigma at
// the corners of a cube make a body slightly larger in drag than the sphere); the model is
// given back, zeros beyond it.
TEST(TrvAdv, EightBeadSubstitutionOfOneSphere) {
    reset_records();
    BeadModel m(16);
    m.add(1.0f, 2.0f, 3.0f, 1.0f);
    for (int i = 2; i <= 16; ++i) m.E[i - 1] = 9.0f;
    run_adv(m, 8);
    EXPECT_NEAR(travis.DT, 1.0f, 0.02f);
    EXPECT_EQ(m.x(1, 1), 1.0f);
    EXPECT_EQ(m.x(1, 3), 3.0f);
    EXPECT_EQ(m.E[0], 1.0f);
    for (int i = 2; i <= 16; ++i) {
        EXPECT_EQ(m.E[i - 1], 0.0f);
        EXPECT_EQ(m.x(i, 2), 0.0f);
    }
    // The viscosity and volume are those of the eight sub-beads.
    EXPECT_NEAR(other.VOL, 8.0f * 4.18879f * std::pow(0.4668f, 3.0f), 1e-4f);
}

TEST(TrvAdv, CubicSubstitutionGeometry) {
    BeadModel m(16);
    m.add(1.0f, 2.0f, 3.0f, 2.0f);
    m.add(-1.0f, 0.0f, 0.0f, 1.0f);
    int n = 2;
    cubicsubs(m.NDIM, n, m.X.data(), m.E.data());
    EXPECT_EQ(n, 16);
    const float b = 0.4668f * 2.0f;
    EXPECT_FLOAT_EQ(m.x(1, 1), 1.0f + b);
    EXPECT_FLOAT_EQ(m.x(2, 1), 1.0f - b);
    EXPECT_FLOAT_EQ(m.x(3, 2), 2.0f - b);
    EXPECT_FLOAT_EQ(m.x(8, 3), 3.0f - b);
    EXPECT_FLOAT_EQ(m.E[7], b);
    EXPECT_FLOAT_EQ(m.x(9, 1), -1.0f + 0.4668f);
    EXPECT_FLOAT_EQ(m.E[15], 0.4668f);
}

// The size checks of the substitution: room for the saved model, then for the 8N beads.
TEST(TrvAdv, SubstitutionSizeChecks) {
    struct Case {
        int n;
        const char* message;
    } cases[] = {
        {9, " ERROR IN SUBROUTINE TRV_ADV WITH IND=8:\n N GREATER THAN NDIM-8,           9           8\n"},
        {3,
         "  N=   3 REQUIERES A DIMENSION FOR THE COORDINATES AND RADII ARRAYS (X AND E) OF   24\n"
         " HOWEVER, THE DECLARED DIMENSION IS   16\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Console console;
        BeadModel m(16);
        for (int i = 1; i <= c.n; ++i) m.add(3.0f * i, 0.0f, 0.0f, 1.0f);
        std::vector<float> B(10);
        int ind = 8, n = c.n;
        EXPECT_THROW(trv_adv(1, ind, 0, m.NDIM, n, m.X.data(), m.E.data(), 10, B.data()), RunStop);
        EXPECT_EQ(console.text(), c.message);
    }
}

// Turning a model changes none of its values.
TEST(TrvAdv, RotationChangesNothing) {
    double q[3][3];
    vardolin::testing::rotation(0.9, q);
    for (int method : {7, 12}) {
        SCOPED_TRACE(method);
        reset_records();
        BeadModel m = random_chain(12, 4u, 1.0f, true);
        for (float& v : m.X) v *= 1.5f;  // keep the series builders away from overlap
        run_adv(m, method);
        const float dt = travis.DT, drot[3] = {rot.DROT(1), rot.DROT(2), rot.DROT(3)};
        m.rotate(q);
        m.translate(200.0f, -50.0f, 80.0f);
        run_adv(m, method);
        EXPECT_NEAR(travis.DT, dt, 2e-5f * dt);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(rot.DROT(k + 1), drot[k], 2e-5f * drot[2]);
    }
}

// A singular 6x6 friction matrix is reported on the screen and in the log, never in the
// trajectory file (channel 9).
TEST(TrvAdv, SingularFrictionNoticeOnScreenAndLog) {
    TempDir dir;
    Console console;
    std::vector<float> B(21, 0.0f);  // a zero friction supermatrix
    BeadModel m;
    m.add(0.0f, 0.0f, 0.0f, 1.0f);
    Mat3 DIF, CDI;
    ori1212(B.data(), 21, m.NDIM, 1, m.X.data(), DIF, CDI);
    fio::close_all();
    EXPECT_EQ(console.text(), " ********** F66 IS SINGULAR\n");
    EXPECT_EQ(TempDir::read_file("fort.8"), " ********** F66 IS SINGULAR\n");
    EXPECT_FALSE(std::filesystem::exists("fort.9"));
}

// A method code outside the table: message and pause, then nothing is computed.
TEST(TrvAdv, UnknownMethodPauses) {
    Console console("\n");
    BeadModel m;
    m.add(0.0f, 0.0f, 0.0f, 1.0f);
    travis.DT = 0.25f;
    run_adv(m, 9);
    EXPECT_NE(console.text().find("ERROR. IN SUBROUTINE TRV_ADV, IND=           9"), std::string::npos)
        << console.text();
    EXPECT_NE(console.text().find(" PAUSA--- CONTINUAR O ABORTAR PROGRAMA"), std::string::npos);
    EXPECT_EQ(travis.DT, 0.25f);
}

// ---- two-sphere functions ----------------------------------------------------------------

namespace {
struct Functions {
    float v[10];
};
Functions jefrey_of(float R, float S, const std::string& flag = "0\n", Functions in = {}) {
    Console console(flag);
    Functions f = in;
    jefrey(R, S, f.v[0], f.v[1], f.v[2], f.v[3], f.v[4], f.v[5], f.v[6], f.v[7], f.v[8], f.v[9]);
    return f;
}
}  // namespace

TEST(Jefrey, ReferenceValues) {
    TempDir dir;
    const Functions a = jefrey_of(1.0f, 2.5f);
    const float ref[10] = {0.92465f,   0.56063f, 0.99438f,   0.33219f, 0.0043637f,
                           -0.080131f, 0.97636f, -0.028284f, 0.9974f,  0.064f};
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(a.v[k], ref[k], 1e-4f * std::fabs(ref[k])) << k;
    const Functions b = jefrey_of(0.5f, 3.0f);
    EXPECT_NEAR(b.v[0], 0.98796f, 1e-5f);
    EXPECT_NEAR(b.v[3], 0.27062f, 1e-5f);
    EXPECT_NEAR(b.v[6], 0.99588f, 1e-5f);
    EXPECT_NEAR(b.v[9], 0.037037f, 1e-6f);
    fio::close_all();
}

// Flag 1 keeps the caller's eight values; the two rotational ones along the line of centres
// are computed all the same. The report goes to the log and the screen.
TEST(Jefrey, FlagOneKeepsTheCallersValues) {
    TempDir dir;
    Functions in{};
    for (int k = 0; k < 8; ++k) in.v[k] = static_cast<float>(k);
    const Functions f = jefrey_of(1.0f, 2.5f, "1\n", in);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(f.v[k], static_cast<float>(k));
    EXPECT_NEAR(f.v[9], 0.064f, 1e-6f);
    fio::close_all();
    EXPECT_EQ(TempDir::read_file("fort.8"),
              " R=   1.0000   S=   2.5000\n"
              "   XA11   XA12   YA11   YA12   YB11   YB12   YC11   YC12   XC11   XC12\n"
              " 0.0000 1.0000 2.0000 3.0000 4.0000 5.0000 6.0000 7.0000 0.9974 0.0640\n");
}

// Far apart the functions become those of lone spheres with the leading far-field pair terms.
TEST(Jefrey, FarFieldLimits) {
    TempDir dir;
    const float s = 200.0f;
    const Functions f = jefrey_of(1.0f, s);
    EXPECT_NEAR(f.v[0], 1.0f, 1e-6f);
    EXPECT_NEAR(f.v[1], 1.5f / s, 1e-3f * 1.5f / s);
    EXPECT_NEAR(f.v[2], 1.0f, 1e-6f);
    EXPECT_NEAR(f.v[3], 0.75f / s, 1e-3f * 0.75f / s);
    EXPECT_NEAR(f.v[4], 0.0f, 1e-9f);
    EXPECT_NEAR(f.v[5], -0.5f / (s * s), 1e-3f * 0.5f / (s * s));
    EXPECT_NEAR(f.v[6], 1.0f, 1e-6f);
    EXPECT_NEAR(f.v[7], -0.5f / (s * s * s), 1e-3f * 0.5f / (s * s * s));
    EXPECT_NEAR(f.v[8], 1.0f, 1e-6f);
    EXPECT_NEAR(f.v[9], 1.0f / (s * s * s), 1e-3f / (s * s * s));
    fio::close_all();
}

// Two distant beads: the two-sphere supermatrix approaches the coupled Rotne-Prager-Yamakawa
// blocks; coincident beads are reported, not passed on silently.
TEST(Buildjon, FarApartApproachesBld3rdAndCoincidentBeadsAreReported) {
    TempDir dir;
    BeadModel m;
    m.add(0.0f, 0.0f, 0.0f, 1.0f);
    m.add(30.0f, 40.0f, -20.0f, 0.7f);
    std::vector<float> jon(78), rpy(78);
    {
        Console console("0\n0\n");
        buildjon(jon.data(), 78, m.NDIM, 2, m.X.data(), m.E.data());
    }
    bld3rd(rpy.data(), 78, m.NDIM, 2, m.X.data(), m.E.data());
    for (int k = 0; k < 78; ++k) EXPECT_NEAR(jon[k], rpy[k], 1e-4f * (1.0f + std::fabs(rpy[k]))) << k;

    m.x(2, 1) = 0.0f, m.x(2, 2) = 0.0f, m.x(2, 3) = 0.0f;
    Console console("0\n0\n");
    buildjon(jon.data(), 78, m.NDIM, 2, m.X.data(), m.E.data());
    EXPECT_NE(console.text().find(" ERROR IN BUILDJON: COINCIDENT BEADS OR A RADIUS NOT POSITIVE;"), std::string::npos);
    fio::close_all();
}
