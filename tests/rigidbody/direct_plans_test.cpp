// Every plan of the direct method's passes gives the bits of the passes' reference forms, and
// the plan chosen for a model follows the thresholds of the order, the cores and the processor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

#include "bead_models.hpp"
#include "records/records.hpp"
#include "rigidbody/direct_passes.hpp"
#include "rigidbody/simd.hpp"

using namespace vardolin;
using rigid::Fill;
using rigid::Layout;
using rigid::Plan;

namespace {

// What the passes leave: the sums, the viscosity pass, the whole matrix (both triangles), the
// packed upper triangle as it stood when ready() ran, and the coordinates (shifted to the
// viscosity centre).
struct Passes {
    rigid::PairSums sums{};
    rigid::ViscosityPass vis{};
    std::vector<float> full, packed_at_ready, X;
    int INFO1 = 0, INFO2 = 0, ready_calls = 0;
};

Passes fresh(const vardolin::testing::BeadModel& m) {
    Passes p;
    const std::size_t n = 3 * static_cast<std::size_t>(m.N);
    // Words no pass writes would keep the NaN and differ from the reference's.
    p.full.assign(n * n, std::numeric_limits<float>::quiet_NaN());
    p.X = m.X;
    return p;
}

Passes on_plan(const Plan& plan, const vardolin::testing::BeadModel& m, int IND) {
    Passes p = fresh(m);
    const int N3 = 3 * m.N;
    rigid::BeadVectors beads;
    beads.fill(m.N, p.X.data());
    auto ready = [&] {
        ++p.ready_calls;
        p.packed_at_ready.resize(packed_size(N3));
        rigid::pack_upper(p.full.data(), N3, p.packed_at_ready.data());
    };
    rigid::run_plan(plan, p.full.data(), IND, m.N, p.X.data(), m.E.data(), beads, p.INFO1, p.INFO2,
                    rigid::Callback(ready), p.sums, p.vis);
    return p;
}

Passes reference(const vardolin::testing::BeadModel& m, int IND, int blas) {
    Passes p = fresh(m);
    const int N3 = 3 * m.N;
    p.packed_at_ready.resize(packed_size(N3));
    rigid::reference_passes(p.full.data(), IND, m.N, p.X.data(), m.E.data(), blas, p.INFO1, p.INFO2, p.sums, p.vis);
    rigid::pack_upper(p.full.data(), N3, p.packed_at_ready.data());  // the upper triangle stays
    p.ready_calls = 1;
    return p;
}

template <class T>
bool same_words(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
bool same_words(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

std::string name_of(const Plan& p) {
    static const char* const layouts[] = {"OneThread", "TwoThreads", "SevenThreads", "FollowTheFill",
                                          "BesideTheLibrary"};
    static const char* const fills[] = {"FillFirst", "FillWithin", "FillAhead"};
    return std::string(layouts[static_cast<int>(p.layout)]) + fills[static_cast<int>(p.fill)] +
           (p.wide ? "Wide" : "Portable");
}

class DirectPlans : public ::testing::TestWithParam<Plan> {};

}  // namespace

namespace vardolin::rigid {
void PrintTo(const Plan& p, std::ostream* os) { *os << name_of(p); }
}  // namespace vardolin::rigid

// Models with remainders of every block the fast forms take (16 beads in the first sweep, 8
// pairs in the second, 4 columns in the fill, 64-column strips of the tiled fill dealt out to
// threads), with and without an inversion.
TEST_P(DirectPlans, SameBitsAsTheReferenceForms) {
    const Plan plan = GetParam();
    rigid::force_portable(false);
    if (plan.wide && !rigid::wide_vectors()) GTEST_SKIP() << "the processor has no AVX-512";
    for (const int IND : {HI_RPY, HI_NONE})
        for (const int N : {1, 2, 17, 50}) {
            SCOPED_TRACE(::testing::Message() << N << " beads, interaction " << IND);
            reset_records();
            const auto m = vardolin::testing::random_chain(N, 300u + static_cast<unsigned>(N), 1.0f, true);
            const Passes want = reference(m, IND, plan.blas);
            const Passes got = on_plan(plan, m, IND);
            ASSERT_EQ(want.INFO1, 0);
            EXPECT_EQ(got.INFO1, want.INFO1);
            EXPECT_EQ(got.INFO2, want.INFO2);
            EXPECT_EQ(got.ready_calls, 1);
            EXPECT_TRUE(same_words(got.packed_at_ready, want.packed_at_ready)) << "friction supermatrix";
            EXPECT_TRUE(same_words(got.full, want.full)) << "filled-in matrix";
            EXPECT_TRUE(same_words(got.sums.FRI, want.sums.FRI)) << "FRI";
            EXPECT_TRUE(same_words(got.sums.COU, want.sums.COU)) << "COU";
            EXPECT_TRUE(same_words(got.sums.FRR, want.sums.FRR)) << "FRR";
            EXPECT_TRUE(same_words(got.sums.SUM1, want.sums.SUM1)) << "SUM1";
            for (int a = 1; a <= 3; ++a) {
                EXPECT_TRUE(same_words(got.sums.TIN[a], want.sums.TIN[a])) << "TIN " << a;
                EXPECT_TRUE(same_words(got.vis.xcv[a], want.vis.xcv[a])) << "viscosity centre " << a;
            }
            EXPECT_EQ(got.vis.KDET, want.vis.KDET);
            for (int k = 1; k <= 4; ++k) EXPECT_TRUE(same_words(got.vis.S[k], want.vis.S[k])) << "S" << k;
            EXPECT_TRUE(same_words(got.X, want.X)) << "coordinates about the viscosity centre";
        }
}

INSTANTIATE_TEST_SUITE_P(EveryPlan, DirectPlans, ::testing::ValuesIn(rigid::every_plan()),
                         [](const ::testing::TestParamInfo<Plan>& p) { return name_of(p.param); });

// The plan for a model: the inversion on every core from order 400 (134 beads) on; from 600
// beads on, two or more cores share the build, the fill (first) and the first sweep, on seven
// threads with seven cores and AVX-512; below 600 beads a threaded inversion on three cores or
// more leaves one core to a helper beside the library (AVX-512; free beads: three threads
// following the fill), and otherwise the calling thread fills within its sweep.
TEST(DirectPlans, ChosenFromTheOrderTheCoresAndTheProcessor) {
    struct Case {
        int N;
        bool inverts;
        int cores;
        bool wide;
        Plan want;
    };
    const Case cases[] = {
        {1, true, 8, true, {Layout::OneThread, Fill::WithinTheSweep, true, 1, 1}},
        {133, true, 8, true, {Layout::OneThread, Fill::WithinTheSweep, true, 1, 1}},
        {134, true, 8, true, {Layout::BesideTheLibrary, Fill::AheadOfTheSweeps, true, 1, 7}},
        {134, true, 3, true, {Layout::BesideTheLibrary, Fill::AheadOfTheSweeps, true, 1, 2}},
        {134, true, 2, true, {Layout::OneThread, Fill::WithinTheSweep, true, 1, 2}},
        {300, true, 8, false, {Layout::OneThread, Fill::WithinTheSweep, false, 1, 8}},
        {300, false, 8, true, {Layout::FollowTheFill, Fill::AheadOfTheSweeps, true, 1, 1}},
        {300, false, 2, true, {Layout::OneThread, Fill::WithinTheSweep, true, 1, 1}},
        {599, true, 8, true, {Layout::BesideTheLibrary, Fill::AheadOfTheSweeps, true, 1, 7}},
        {599, true, 1, true, {Layout::OneThread, Fill::WithinTheSweep, true, 1, 1}},
        {600, true, 8, true, {Layout::SevenThreads, Fill::First, true, 8, 8}},
        {600, true, 8, false, {Layout::TwoThreads, Fill::First, false, 8, 8}},
        {600, true, 6, true, {Layout::TwoThreads, Fill::First, true, 6, 6}},
        {600, true, 1, true, {Layout::OneThread, Fill::First, true, 1, 1}},
        {1000, false, 7, true, {Layout::SevenThreads, Fill::First, true, 7, 1}},
    };
    for (const Case& c : cases) {
        if (!VARDOLIN_HAVE_AVX512_FORMS && c.wide) continue;  // the wide layouts need the forms built
        const Plan& want = c.want;
        const Plan got = rigid::choose_plan(c.N, c.inverts, c.cores, c.wide);
        EXPECT_TRUE(got.layout == want.layout && got.fill == want.fill && got.wide == want.wide &&
                    got.threads == want.threads && got.blas == want.blas)
            << c.N << " beads, " << c.cores << " cores: got " << name_of(got) << " on " << got.threads << " threads, "
            << got.blas << " BLAS threads";
    }
}
