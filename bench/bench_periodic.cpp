// The periodic box beside the open box: one free-draining Brownian step of a chain of N beads
// on Gaussian springs (H = 3 kT) with the repulsive Lennard-Jones form (type 6, depth 1 kT,
// diameter 0.8) between every two beads that are not bonded, started on a serpentine path of
// a cubic lattice of spacing 1 (10 x 10 x 10 for N = 1000), in the open box and in a box
// periodic along x, y and z of length 100, larger than the chain; beside the whole step, its
// two parts that the box changes: the forces and the walls step.
//
// BM_BoxStep/N/box, box 0 for the open box and 1 for the periodic one: items_per_second counts
// steps; the target is the periodic box at most 1.3 times the open box per step. Run the two
// interleaved and repeated, for example
//   ./build/bench_periodic --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>

#include "dynamics/dynamics.hpp"
#include "records/records.hpp"
#include "rigidbody/threads.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/pair_grid.hpp"

using namespace vardolin;

namespace {

// The serpentine chain of n beads (n a multiple of side^2 is not needed: the path fills the
// lattice plane by plane, row by row, turning at each end), with the walls of the box.
void serpentine_chain(int n, bool periodic_box) {
    reset_records();
    rigid::quiet_blas();
    constexpr int side = 10;
    for (int i = 0; i < n; ++i) {
        const int plane = i / (side * side), in_plane = i % (side * side);
        int row = in_plane / side, col = in_plane % side;
        if (row % 2 == 1) col = side - 1 - col;
        if (plane % 2 == 1) row = side - 1 - row;
        testmodel::bead(static_cast<float>(col), static_cast<float>(row), static_cast<float>(plane), 0.5f);
    }
    for (int k = 1; k < n; ++k) testmodel::add_spring(k, k + 1, 2, {3.0f});
    for (int i = 1; i <= n; ++i)
        for (int j = i + 2; j <= n; ++j) testmodel::add_pair(i, j, 6, {1.0f, 0.8f, 0.0f});
    pair_list_changed();
    if (periodic_box) {
        for (int a = 1; a <= 3; ++a) {
            walldata.itypewall(a) = 5 + a;
            walldata.BOX(a) = 100.0f;
        }
        walldata.NWALL = 3;
    }
    soldata.TEMP = 300.0f;
    units.UNITE = 300.0f * 1.3805e-16f;  // the energies in kT
    mode.workmode = 2;
    bddata.INTER = 0;
    bddata.IORDER = 1;
    bddata.ISEED = 2024;
    bddata.DELTAT = 1e-4f;  // stable against the steep repulsion
    bddata.NPASOS = 10;
    bddata.NPADIF = 10;
    start_dynamics_molecule(true);  // the image counters of a fresh molecule
}

void BM_BoxStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    serpentine_chain(n, state.range(1) == 1);
    for (auto _ : state) browdyn();
    state.SetItemsProcessed(state.iterations() * bddata.NPASOS);
}

void BM_BoxForces(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    serpentine_chain(n, state.range(1) == 1);
    for (auto _ : state) {
        forces();
        benchmark::DoNotOptimize(parfue.FUER.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The walls step alone, on the chain as it lies (every bead inside the box, no spring across
// a face: the common case of a step).
void BM_BoxWalls(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    serpentine_chain(n, state.range(1) == 1);
    for (auto _ : state) {
        bouncewall();
        benchmark::DoNotOptimize(pos.X.data());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_BoxStep)->ArgNames({"N", "box"})->ArgsProduct({{1000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxForces)->ArgNames({"N", "box"})->ArgsProduct({{1000}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoxWalls)->ArgNames({"N", "box"})->ArgsProduct({{1000}, {1}})->Unit(benchmark::kMicrosecond);
