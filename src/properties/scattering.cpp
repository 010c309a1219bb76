// Scattering and stress kernels: form factor with a tabulated cosine, Debye sum, and the
// virial terms of the stress tensor.
#include "properties/scattering.hpp"

#include <cmath>
#include <limits>

#include "properties/further_kernels.hpp"
#include "properties/kernels.hpp"
#include "records/dynamics_records.hpp"
#include "records/properties_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

constexpr float PI_TABLE = 3.1415925f;  // the table's pi: 18000 entries per PI_TABLE
constexpr float TWO_PI = 6.283185f;
constexpr int TABLE_LAST = 360000;

// Fills the cosine table once per run, before its first use.
void fill_costab() {
    if (propkernels.IFLAG == 1) return;
    for (int k = 0; k <= TABLE_LAST; ++k) {
        matriz.COSTAB[k] = std::cos(static_cast<float>(k) * PI_TABLE / 18000.0f);
    }
    propkernels.IFLAG = 1;
}

// Brings an argument a >= 0 above 2 pi back by whole turns: a - int(a/2pi) 2pi. Where that
// cannot be done in single precision (a turn count beyond the integers, or a result that
// rounding leaves outside [0, 2 pi]) the exact remainder takes its place, so the table index
// stays in range.
float reduce(float a) {
    if (!(a > TWO_PI)) return a;
    const float turns = a / TWO_PI;
    float r = -1.0f;
    if (turns < 2.0e9f) r = a - static_cast<float>(static_cast<int>(turns)) * TWO_PI;
    if (!(r >= 0.0f && r <= TWO_PI)) r = std::fmod(a, TWO_PI);
    return r;
}

// The tabulated cosine of a reduced argument 0 <= a <= 2 pi; not a number for an argument
// that is not finite.
float table_cos(float a) {
    if (!std::isfinite(a)) return std::numeric_limits<float>::quiet_NaN();
    const int k = static_cast<int>(a * 18000.0f / PI_TABLE);
    VARDOLIN_BOUNDS(k >= 0 && k <= TABLE_LAST);
    return matriz.COSTAB[k];
}

// Stress term with the force array F(axis, bead).
void stress(int K, int M, const FArray2<float, 3, MAXBEADS>& F, float& S, const char* name) {
    if (K < 1 || K > 3 || M < 1 || M > 3) {
        fio::write(fio::SCREEN, "(' ERROR IN ', A, ': AXES K=', I7, ' M=', I7, ' NOT VALID')", name, K, M);
        return;
    }
    FArray<float, 3> rc;
    poscm(rc);
    const float L = units.UNITL;
    float s = 0.0f;
    for (int i = 1; i <= pos.N; ++i) s += (pos.X(K, i) * L - rc(K)) * F(M, i);
    S = units.UNITE * s;
}

// P(n) := P(n) 2/N^2 + 1/N: the pair sums over i < j become the full double sum, normalised.
void normalise(int NQ, float* P) {
    const int n = pos.N;
    const float nn = static_cast<float>(n) * static_cast<float>(n);
    for (int q = 0; q < NQ; ++q) P[q] = n > 0 ? P[q] * 2.0f / nn + 1.0f / static_cast<float>(n) : 0.0f;
}

}  // namespace

void formfactor(const ScatteringVectors& Q, int NQ, float* P) {
    if (NQ > MAXQ) {
        fio::write(fio::SCREEN, "('NUMBER OF CASES=', I7, ' EXCEEDED MAXIMUM', ' DIMENSION OF 40000')", NQ);
        return;
    }
    fill_costab();
    for (int q = 0; q < NQ; ++q) P[q] = 0.0f;
    const int n = pos.N;
    FArray<float, 3> u{};
    for (int i = 1; i < n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            float r2 = 0.0f;
            unitaryb(i, j, r2, u);
            const float rho = std::sqrt(r2);
            for (int q = 1; q <= NQ; ++q) {
                const float t = std::fabs((Q(q, 1) * u(1) + Q(q, 2) * u(2) + Q(q, 3) * u(3)) * rho);
                P[q - 1] += table_cos(reduce(t));
            }
        }
    }
    normalise(NQ, P);
}

float coseno(float& ARG) {
    fill_costab();
    const float a = std::fabs(ARG);
    if (!std::isfinite(a)) return std::numeric_limits<float>::quiet_NaN();
    // Whole turns of 2 x PI_TABLE, as formfactor's reduction.
    ARG = reduce(a);
    return table_cos(ARG);
}

void debye(const float* Q, int NQ, float* P) {
    for (int q = 0; q < NQ; ++q) P[q] = 0.0f;
    const int n = pos.N;
    const float L = units.UNITL;
    for (int i = 1; i < n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            float d2 = 0.0f;
            for (int k = 1; k <= 3; ++k) {
                const float d = pos.X(k, j) - pos.X(k, i);
                d2 += d * d;
            }
            const float rho = std::sqrt(d2 * (L * L));
            for (int q = 0; q < NQ; ++q) {
                const float x = Q[q] * rho;
                P[q] += x == 0.0f ? 1.0f : std::sin(x) / x;
            }
        }
    }
    normalise(NQ, P);
}

void stressc1(int K, int M, float& S) { stress(K, M, forsp.FSP, S, "STRESSC1"); }

void stressc2(int K, int M, float& S) { stress(K, M, parfue.FUER, S, "STRESSC2"); }

}  // namespace vardolin
