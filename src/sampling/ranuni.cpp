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

// Some negative seeds (from -90583 to -169, about one in three of them) leave every word of
// the generator 0, and a generator with all words 0 and no borrow yields 0 for ever: every
// trial would move every bead by its full amplitude in the negative direction of each axis
// and be accepted. Such a seed stops the run before any number is drawn.
void refuse_silent_seed(std::int32_t seed) {
    for (int n = 1; n <= 24; ++n) {
        if (raset1.U(n) != 0.0f) return;
    }
    fio::write(fio::SCREEN,
               "(' *** ERROR: The random number seed ISEED=', I7, ' leaves every word', /, "
               "'     of the generator 0. Use another seed (0 or above).')",
               seed);
    stop_run();
}

// Refills the pool with NPOOL steps of the subtract-with-borrow generator:
//   u = U(I24) - U(J24) - CARRY; if u < 0: u = u + 1, CARRY = 2^-24, else CARRY = 0;
//   U(I24) = u; then both lag pointers step down by one, from 1 to 24.
// Every word, the borrow and each intermediate are multiples of 2^-24 in (-2, 1), so the
// step is carried out exactly on the words times 2^24 as integers (the same values as in
// single precision, without a data-dependent branch), and converted back exactly.
void refill(const std::int32_t& ISEED) {
    auto& st = samplingstate;
    if (st.INDICA != 1) {
        rmarin1(ISEED);
        refuse_silent_seed(ISEED);
        st.INDICA = 1;
    }
    constexpr float SCALE = 16777216.0f;  // 2^24
    constexpr float UNIT = 5.9604645e-8f;  // 2^-24
    std::int32_t w[25];
    for (int n = 1; n <= 24; ++n) w[n] = static_cast<std::int32_t>(raset1.U(n) * SCALE);
    std::int32_t i24 = raset1.I24;
    std::int32_t j24 = raset1.J24;
    std::int32_t carry = st.CARRY > 0.0f ? 1 : 0;
    for (int n = 1; n <= NPOOL; ++n) {
        std::int32_t u = w[i24] - w[j24] - carry;
        carry = static_cast<std::int32_t>(static_cast<std::uint32_t>(u) >> 31);
        u += carry << 24;
        w[i24] = u;
        st.POOL(n) = static_cast<float>(u) * UNIT;
        i24 = i24 == 1 ? 24 : i24 - 1;
        j24 = j24 == 1 ? 24 : j24 - 1;
    }
    for (int n = 1; n <= 24; ++n) raset1.U(n) = static_cast<float>(w[n]) * UNIT;
    raset1.I24 = i24;
    raset1.J24 = j24;
    st.CARRY = carry ? UNIT : 0.0f;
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
