// Cost of the double-sum approximations (O(N^2), no supermatrix) for one conformation: a
// random-walk chain of touching beads of radius 1 at N = 100, 300 and 1000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "properties/double_sum.hpp"
#include "records/records.hpp"

using namespace vardolin;

namespace {

constexpr int NDIM = 1000;

// Coordinates NDIM x 3 column by column, bond length 2, no two beads closer than 1.5.
std::vector<float> chain(int n) {
    std::vector<float> X(3 * NDIM, 0.0f);
    auto x = [&X](int i, int a) -> float& { return X[(i - 1) + (a - 1) * NDIM]; };
    std::mt19937 gen(1234u);
    std::normal_distribution<double> g;
    double p[3] = {0, 0, 0};
    int k = 1;
    while (k < n) {
        const double d[3] = {g(gen), g(gen), g(gen)};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        double q[3];
        for (int a = 0; a < 3; ++a) q[a] = p[a] + 2.0 * d[a] / len;
        bool ok = true;
        for (int i = 1; i < k && ok; ++i) {
            double r2 = 0;
            for (int a = 0; a < 3; ++a) r2 += (q[a] - x(i, a + 1)) * (q[a] - x(i, a + 1));
            ok = r2 > 2.25;
        }
        if (!ok) continue;
        ++k;
        for (int a = 0; a < 3; ++a) x(k, a + 1) = static_cast<float>(p[a] = q[a]);
    }
    return X;
}

// approx alone (dobsum adds three lines of listing on channel 2).
void BM_DoubleSums(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    reset_records();
    std::vector<float> X = chain(n);
    std::vector<float> E(NDIM, 1.0f), W(NDIM);
    for (auto _ : state) {
        approx(1, 1, 1, 0, NDIM, n, X.data(), E.data(), W.data());
        benchmark::DoNotOptimize(travis.DT);
    }
}
BENCHMARK(BM_DoubleSums)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
