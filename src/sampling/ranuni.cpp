#include "sampling/ranuni.hpp"

#include "records/sampling_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// Refills the pool with NPOOL values of the Mersenne Twister of record raset1, seeded from
// ISEED the first time. Each value keeps the generator's top 24 bits, scaled by 2^-24: a
// multiple of 2^-24 in [0, 1), exact in single precision. The words are drawn in chunks and
// converted in a separate loop, which the compiler turns into vector conversions; the draw
// loop is unrolled, which makes a refill slightly cheaper per value (bench/RESULTS.md).
void refill(const std::int32_t& ISEED) {
    auto& st = samplingstate;
    auto& engine = raset1.ENGINE;
    if (st.INDICA != 1) {
        engine.seed(static_cast<std::uint32_t>(ISEED));
        st.INDICA = 1;
    }
    constexpr int CHUNK = 1500;
    static_assert(NPOOL % CHUNK == 0);
    constexpr float UNIT = 0x1p-24f;
    std::uint32_t words[CHUNK];
    float* pool = st.POOL.data();
    for (int start = 0; start < NPOOL; start += CHUNK) {
#pragma GCC unroll 4
        for (int n = 0; n < CHUNK; ++n) words[n] = engine();
        for (int n = 0; n < CHUNK; ++n) {
            pool[start + n] = static_cast<float>(static_cast<std::int32_t>(words[n] >> 8)) * UNIT;
        }
    }
    st.IPOOL = 0;
}

}  // namespace

void ranuni(const std::int32_t& ISEED, const std::int32_t& N, float* VALUES) {
    auto& st = samplingstate;
    if (N < 0 || N > NPOOL) {
        fio::write(fio::SCREEN,
                   "(' *** ERROR: RANUNI cannot deliver', I8, ' random numbers in one call',"
                   " ' (0 to', I6, ').')",
                   N, NPOOL);
        stop_run();
    }
    if (st.IPOOL + N > NPOOL) refill(ISEED);
    const float* from = st.POOL.at(st.IPOOL + 1);
    for (int k = 0; k < N; ++k) VALUES[k] = from[k];
    st.IPOOL = st.IPOOL + N;
}

}  // namespace vardolin
