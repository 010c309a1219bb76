#include "sampling/ranuni.hpp"

#include "records/sampling_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

void rmarin1(const std::int32_t& ISEED) {
    // Integer division truncates toward zero and % takes the sign of its first operand.
    const std::int32_t IJ = ISEED / 30082;
    const std::int32_t KL = ISEED % 30082;
    std::int32_t i = (IJ / 177) % 177 + 2;
    std::int32_t j = IJ % 177 + 2;
    std::int32_t k = (KL / 169) % 178 + 1;
    std::int32_t l = KL % 169;
    for (int n = 1; n <= 24; ++n) {
        float s = 0.0f;
        float t = 0.5f;
        for (int bit = 1; bit <= 24; ++bit) {
            const std::int32_t m = ((i * j) % 179 * k) % 179;
            i = j;
            j = k;
            k = m;
            l = (53 * l + 1) % 169;
            if ((l * m) % 64 >= 32) s = s + t;
            t = 0.5f * t;
        }
        raset1.U(n) = s;
    }
    raset1.I24 = 24;
    raset1.J24 = 12;
}

namespace {

// Refills the pool with NPOOL steps of the subtract-with-borrow generator.
void refill(const std::int32_t& ISEED) {
    auto& st = samplingstate;
    if (st.INDICA != 1) {
        rmarin1(ISEED);
        st.INDICA = 1;
    }
    constexpr float borrow = 5.9604645e-8f;  // 2^-24
    std::int32_t i24 = raset1.I24;
    std::int32_t j24 = raset1.J24;
    float carry = st.CARRY;
    for (int n = 1; n <= NPOOL; ++n) {
        float u = raset1.U(i24) - raset1.U(j24) - carry;
        if (u < 0.0f) {
            u = u + 1.0f;
            carry = borrow;
        } else {
            carry = 0.0f;
        }
        raset1.U(i24) = u;
        st.POOL(n) = u;
        i24 = i24 - 1;
        if (i24 == 0) i24 = 24;
        j24 = j24 - 1;
        if (j24 == 0) j24 = 24;
    }
    raset1.I24 = i24;
    raset1.J24 = j24;
    st.CARRY = carry;
    st.IPOOL = 0;
}

}  // namespace

void ranuni(const std::int32_t& ISEED, const std::int32_t& N, float* VALUES) {
    auto& st = samplingstate;
    if (N < 0 || N > NPOOL) {
        fio::write_list(fio::SCREEN, " *** ERROR: RANUNI cannot deliver", N,
                        "random numbers in one call; the limit is", NPOOL);
        stop_run();
    }
    if (st.IPOOL + N > NPOOL) refill(ISEED);
    const float* from = st.POOL.at(st.IPOOL + 1);
    for (int k = 0; k < N; ++k) VALUES[k] = from[k];
    st.IPOOL = st.IPOOL + N;
}

}  // namespace vardolin
