// The non-bonded pairs by neighbourhood against the loop over every listed pair, side by side:
// one Monte Carlo step and one free-draining Brownian step of a swollen chain whose every pair
// i < j is listed, as type 6 (the repulsive Lennard-Jones form, depth 1 kT, diameter 0.8) and
// as type 5 cut at its minimum 2^(1/6) x 0.8 (the same force), at N = 100 and 1000; beside
// them the building of the neighbour list alone, and the grounds of the default choice.
//
// BM_MonteCarloStep/N/type/grid and BM_BrownianStep/N/type/grid, grid 0 for the loop over
// every pair and 1 for the default choice (the neighbour list where it pays). The rate
// items_per_second counts bead steps (its inverse is the time of one step over N); the target
// is the time per bead at N = 1000 within 1.5 times that at N = 100. Run the two paths interleaved and repeated, for example
//   ./build/bench_pairs --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "dynamics/dynamics.hpp"
#include "records/records.hpp"
#include "rigidbody/threads.hpp"
#include "sampling/metropolis.hpp"
#include "sampling/pair_grid.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/swollen_chain.hpp"

using namespace vardolin;

namespace {

// A self-avoiding random walk of n beads of radius 0.5 (steps of length 1, no two beads nearer
// than 0.8) on Gaussian springs of H = 3 kT (mean square length 1), every pair i < j listed
// with the given type, as readmechdata leaves a model.
void chain_model(int n, int type, float cutoff) {
    reset_records();
    rigid::quiet_blas();  // as the program does: no library workers spinning beside the steps
    std::mt19937 gen(1000 + n);
    testmodel::swollen_chain(gen, n, 0.8f);
    for (int i = 1; i <= n; ++i) pos.SIGMA(i) = 0.5f;
    for (int k = 1; k < n; ++k) testmodel::add_spring(k, k + 1, 2, {3.0f});
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) testmodel::add_pair(i, j, type, {1.0f, 0.8f, cutoff});
    pair_list_changed();
    soldata.TEMP = 300.0f;
    units.UNITE = 300.0f * 1.3805e-16f;
    bddata.ISEED = 2024;
    bddata.IORDER = 1;
}

int pair_type(const benchmark::State& state) { return state.range(1) == 6 ? 6 : 5; }
float pair_cutoff(const benchmark::State& state) {
    return state.range(1) == 6 ? 0.0f : state.range(1) == 5 ? 0.898f : 3.0f;
}

// range(2): 0 for the loop over every pair, 1 for the default choice, 2 for the neighbour
// list whatever its length.
void set_path(benchmark::State& state) {
    const PairPath paths[] = {PairPath::every_pair, PairPath::automatic, PairPath::neighbours};
    set_pair_path(paths[state.range(2)]);
}

// Bead steps per second (its inverse is the time per bead of one step), and the root mean
// square distance of the beads from their centre at the end, which shows that the chain has
// stayed a swollen chain.
void per_bead(benchmark::State& state, int n, std::int64_t steps) {
    state.SetItemsProcessed(state.iterations() * steps * n);
    double c[3] = {0, 0, 0}, s2 = 0;
    for (int i = 1; i <= n; ++i)
        for (int k = 0; k < 3; ++k) c[k] += pos.X(k + 1, i) / n;
    for (int i = 1; i <= n; ++i)
        for (int k = 0; k < 3; ++k) s2 += (pos.X(k + 1, i) - c[k]) * (pos.X(k + 1, i) - c[k]) / n;
    state.counters["rg"] = std::sqrt(s2);
}

void BM_MonteCarloStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    chain_model(n, pair_type(state), pair_cutoff(state));
    mode.workmode = 3;
    bddata.DELTAT = 0.3f / std::sqrt(static_cast<float>(n));  // about half the trials accepted
    set_path(state);
    monini();
    for (auto _ : state) {
        montecarlo();
        benchmark::DoNotOptimize(moncar.EPOT);
    }
    per_bead(state, n, 1);
    state.counters["accepted"] = static_cast<double>(moncar.NACC) / (moncar.NACC + moncar.NREJ);
    set_pair_path(PairPath::automatic);
}

void BM_BrownianStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    chain_model(n, pair_type(state), pair_cutoff(state));
    mode.workmode = 2;
    bddata.INTER = 0;
    bddata.DELTAT = 1e-4f;  // stable against the steep repulsion
    bddata.NPASOS = 10;
    bddata.NPADIF = 10;
    set_path(state);
    for (auto _ : state) browdyn();
    per_bead(state, n, bddata.NPASOS);
    set_pair_path(PairPath::automatic);
}

// Building the neighbour list alone: the chain is shifted by one length unit to and fro
// before every search, so that each one builds the list anew.
void BM_NeighbourList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    chain_model(n, pair_type(state), pair_cutoff(state));
    set_pair_path(PairPath::neighbours);
    float shift = 1.0f;
    int count = 0;
    for (auto _ : state) {
        for (int i = 1; i <= n; ++i) pos.X(1, i) += shift;
        shift = -shift;
        count = select_pairs(PairUse::forces).count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["listed"] = count;
    state.counters["share"] = static_cast<double>(count) / nonbonded.NNONBON;
    set_pair_path(PairPath::automatic);
}

}  // namespace

BENCHMARK(BM_NeighbourList)
    ->ArgNames({"N", "type"})
    ->ArgsProduct({{100, 1000}, {6, 5, 50}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonteCarloStep)
    ->ArgNames({"N", "type", "grid"})
    ->ArgsProduct({{100, 1000}, {6, 5}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrownianStep)
    ->ArgNames({"N", "type", "grid"})
    ->ArgsProduct({{100, 1000}, {6, 5}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
// The grounds of the default choice: few pairs (N = 24 and 48, 276 and 1128 pairs) and a
// long cutoff (type 50: type 5 cut at 3, where a bead has some 30 pairs inside), each loop
// forced.
BENCHMARK(BM_MonteCarloStep)
    ->Name("Choice/MonteCarloStep")
    ->ArgNames({"N", "type", "grid"})
    ->ArgsProduct({{12, 24, 48}, {6}, {0, 2}})
    ->ArgsProduct({{100, 1000}, {50}, {0, 2}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrownianStep)
    ->Name("Choice/BrownianStep")
    ->ArgNames({"N", "type", "grid"})
    ->ArgsProduct({{12, 24, 48}, {6}, {0, 2}})
    ->ArgsProduct({{100, 1000}, {50}, {0, 2}})
    ->Unit(benchmark::kMicrosecond);
