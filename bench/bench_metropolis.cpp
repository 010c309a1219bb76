// One Metropolis step of a bead chain whose beads all interact pairwise by the Lennard-Jones
// form (non-bonded type 5): the hot path of a Monte Carlo case. Reports the non-bonded pair
// evaluations per second. Beside it, the uniform deviates of one step alone (3N + 1 values
// from ranuni, pool refills included), so that the generator's share of a step shows, and the
// step of the chain with its springs alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "records/records.hpp"
#include "sampling/metropolis.hpp"
#include "sampling/ranuni.hpp"

using namespace vardolin;

namespace {

// A random-walk chain of n beads (bond length about 1, Gaussian springs) and every pair
// i < j as a Lennard-Jones pair of depth 0.1 kT, diameter 0.8 and the given cutoff.
void build_chain(int n, float cutoff) {
    reset_records();
    mode.workmode = 3;
    soldata.TEMP = 300.0f;
    units.UNITE = 300.0f * 1.3805e-16f;
    bddata.DELTAT = 0.1f;
    bddata.ISEED = 2024;
    bddata.IORDER = 1;
    pos.N = n;
    float walk[3];
    const std::int32_t seed = 77;
    const std::int32_t three = 3;
    for (int i = 1; i <= n; ++i) {
        ranuni(seed, three, walk);
        for (int k = 1; k <= 3; ++k) {
            pos.X(k, i) = i == 1 ? 0.0f : pos.X(k, i - 1) + 1.2f * (2.0f * walk[k - 1] - 1.0f);
        }
        pos.SIGMA(i) = 0.5f;
    }
    for (int i = 1; i < n; ++i) {
        intbond.IB1(i) = i;
        intbond.IB2(i) = i + 1;
        intbond.IBOTYPE(i) = 2;
        intbond.PARBO(i, 1) = 3.0f;
    }
    intbond.NBOND = n - 1;
    int u = 0;
    for (int i = 1; i <= n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            ++u;
            nonbonded.INB(u) = i;
            nonbonded.JNB(u) = j;
            nonbonded.ITYPENB(u) = 5;
            nonbonded.PARNB(u, 1) = 0.1f;
            nonbonded.PARNB(u, 2) = 0.8f;
            nonbonded.PARNB(u, 3) = cutoff;
        }
    }
    nonbonded.NNONBON = u;
    monini();
}

// Share of the pairs within their cutoff in the current conformation.
double inside_fraction() {
    std::int64_t inside = 0;
    for (int u = 1; u <= nonbonded.NNONBON; ++u) {
        float r2 = 0.0f;
        for (int k = 1; k <= 3; ++k) {
            const float d = pos.X(k, nonbonded.JNB(u)) - pos.X(k, nonbonded.INB(u));
            r2 += d * d;
        }
        if (std::sqrt(r2) <= nonbonded.PARNB(u, 3)) ++inside;
    }
    return static_cast<double>(inside) / nonbonded.NNONBON;
}

void BM_MetropolisStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const float cutoff = state.range(1) == 0 ? 2.5f : 1e6f;
    build_chain(n, cutoff);
    for (auto _ : state) {
        montecarlo();
        benchmark::DoNotOptimize(moncar.EPOT);
    }
    const double pairs = static_cast<double>(nonbonded.NNONBON);
    state.counters["pairs/s"] =
        benchmark::Counter(pairs * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["accepted"] = static_cast<double>(moncar.NACC) / (moncar.NACC + moncar.NREJ);
    state.counters["inside"] = inside_fraction();
}

// The same chain with its springs alone (no non-bonded pair): the spring sum's share of a step
// shows.
void BM_MetropolisSprings(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    build_chain(n, 2.5f);
    nonbonded.NNONBON = 0;
    monini();
    for (auto _ : state) {
        montecarlo();
        benchmark::DoNotOptimize(moncar.EPOT);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RanuniStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    reset_records();
    const std::int32_t seed = 2024;
    const std::int32_t nran = 3 * n + 1;
    for (auto _ : state) {
        ranuni(seed, nran, samplingstate.VECRAN.data());
        benchmark::DoNotOptimize(samplingstate.VECRAN.data());
    }
    state.SetItemsProcessed(state.iterations() * nran);
}

}  // namespace

BENCHMARK(BM_RanuniStep)->ArgName("N")->Arg(100)->Arg(1000);
BENCHMARK(BM_MetropolisSprings)->ArgName("N")->Arg(100)->Arg(1000);

// range(1): 0 for the cutoff 2.5, 1 for a cutoff that every pair passes.
BENCHMARK(BM_MetropolisStep)
    ->ArgNames({"N", "allin"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1});
