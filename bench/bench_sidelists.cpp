// The spring side lists of a densely cross-linked model: a chain of 1000 beads with 2001 random
// cross-links (3000 springs, every one closing rings), built once per case.
#include <benchmark/benchmark.h>

#include <random>

#include "records/records.hpp"
#include "sampling/sidelists.hpp"

using namespace vardolin;

namespace {

void build_model() {
    reset_records();
    pos.N = 1000;
    std::mt19937 rng(7);
    int k = 0;
    auto add = [&k](int a, int b) {
        ++k;
        intbond.IB1(k) = a;
        intbond.IB2(k) = b;
    };
    for (int i = 1; i < 1000; ++i) add(i, i + 1);
    while (k < 3000) {
        const int a = 1 + static_cast<int>(rng() % 1000), b = 1 + static_cast<int>(rng() % 1000);
        if (a != b) add(a, b);
    }
    intbond.NBOND = k;
}

void BM_SideLists(benchmark::State& state) {
    build_model();
    for (auto _ : state) {
        bouncelist();
        benchmark::DoNotOptimize(bounceleft.NCHILD(1));
    }
}
BENCHMARK(BM_SideLists)->Unit(benchmark::kMillisecond);

}  // namespace
