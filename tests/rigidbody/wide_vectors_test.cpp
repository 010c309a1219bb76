#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bead_models.hpp"
#include "records/records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/simd.hpp"

using namespace vardolin;

namespace {

// Every result of the volume-corrected method, as words.
std::vector<float> results(vardolin::testing::BeadModel m) {
    std::vector<float> B(packed_size(3 * m.N));
    float facv = FACV_ESTIMATE;
    trv_vol(1.0f, 1.0f, facv, 0, m.NDIM, m.N, m.X.data(), m.E.data(), static_cast<int>(B.size()), B.data());
    std::vector<float> r = {other.RG, other.VOL, travis.DT, travis.VIS, travis.SMP, facv};
    for (int k = 1; k <= 3; ++k) r.insert(r.end(), {rot.DROT(k), travis.XCD(k), travis.XCV(k)});
    for (const auto* t : {&tens.DTT, &tens.DTR, &tens.DRR}) r.insert(r.end(), t->data(), t->data() + 9);
    return r;
}

}  // namespace

// The AVX-512 forms of the method's loops perform the portable forms' operations on the same
// values in the same order: every result is the same word. Sizes leave remainders of the
// 16-bead blocks (and of the 8-pair blocks of the second viscosity pass; 16 leaves none); on
// two cores a large model's sweeps are split by sums.
TEST(WideVectors, SameBitsAsThePortableForms) {
    rigid::force_portable(false);
    if (!rigid::wide_vectors()) GTEST_SKIP() << "the processor has no AVX-512";
    // {cores, beads}: the sweeps are split among cores from 600 beads on; below, with a
    // threaded inversion (order 400 and more), a helper thread beside the library's builds
    // the supermatrix and shares the AVX-512 sweep with the calling thread.
    const int cases[][2] = {{1, 1}, {1, 2}, {1, 16}, {1, 17}, {1, 37}, {1, 230}, {3, 230}, {8, 300}, {2, 611}};
    for (const auto& c : cases) {
        const int threads = c[0], n = c[1];
        reset_records();
        hydropar.NTHREADS = threads;
        const auto m = vardolin::testing::random_chain(n, 40u + static_cast<unsigned>(n), 1.0f, true);
        const std::vector<float> wide = results(m);
        rigid::force_portable(true);
        const std::vector<float> portable = results(m);
        rigid::force_portable(false);
        ASSERT_EQ(wide.size(), portable.size());
        EXPECT_EQ(std::memcmp(wide.data(), portable.data(), wide.size() * sizeof(float)), 0)
            << n << " beads, " << threads << " threads";
    }
    hydropar.NTHREADS = 0;
}
