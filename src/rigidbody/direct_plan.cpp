// The plan of the direct method's passes for one conformation: which forms run and how they
// share the cores, chosen from the number of beads, the cores the conformation may use and the
// processor. Every plan gives the same bits (the tests compare each with the reference forms);
// the thresholds below choose the fastest one. The timings behind them are in bench/RESULTS.md.
#include "rigidbody/direct_passes.hpp"
#include "rigidbody/threads.hpp"

namespace vardolin::rigid {

namespace {

// From this order on the inversion runs on every core the conformation may use: the library's
// threads then shorten it; below, starting and synchronising them costs more than they gain.
constexpr int BLAS_THREADED_FROM_ORDER = 400;

// From this many beads on, the build, the fill and the first sweep are shared among the cores:
// on large matrices the shared passes beat the calling thread alone. Below, the calling thread
// alone is faster after a threaded inversion (the sweeps then share their loads, and the fill
// runs inside the first sweep).
constexpr int SHARED_FROM_BEADS = 600;

// Below this order the one-thread first sweep fills in the columns of each bead as it reaches
// them, which beats the whole fill first while the rows it reads across the columns stay in cache
// from one bead to the next; from this order on they no longer do, and the whole fill first wins.
constexpr int FILL_IN_SWEEP_BELOW_ORDER = 1800;

// With a threaded inversion on at least this many cores (and fewer beads than SHARED_FROM_BEADS),
// one core is taken from the library for a helper thread that builds the supermatrix, then
// fills and sums beside the library: the library loses no time to the missing core, and the
// build and the sums overlap the start and the stop of its workers. With fewer cores the library
// would be left with one.
constexpr int BESIDE_THE_LIBRARY_FROM_CORES = 3;

// From this many cores on (with SHARED_FROM_BEADS beads and more), the first sweep runs on seven
// threads, which beats the split by sums on two.
constexpr int SEVEN_THREADS_FROM_CORES = 7;

// fill_lower, for the translation-rotation method's matrices (order 6N) and the tests, shares
// the tiled fill among the cores from this order on, the order from which the volume-corrected
// method shares its fill; the fill's threads change no bit.
constexpr int FILL_SHARED_FROM_ORDER = 600;

}  // namespace

int blas_threads_for_order(int order, int budget) {
    const int n = order < BLAS_THREADED_FROM_ORDER ? 1 : budget;
    return n < 1 ? 1 : n;
}

int fill_threads_for_order(int order, int cores) { return order >= FILL_SHARED_FROM_ORDER ? cores : 1; }

Plan choose_plan(int N, bool inverts, int cores, bool wide) {
    wide = wide && VARDOLIN_HAVE_AVX512_FORMS;
    const int order = 3 * N;
    const int blas = inverts ? blas_threads_for_order(order, cores) : 1;
    if (N >= SHARED_FROM_BEADS && cores >= 2) {
        const Layout layout = wide && cores >= SEVEN_THREADS_FROM_CORES ? Layout::SevenThreads : Layout::TwoThreads;
        return {layout, Fill::First, wide, cores, blas};
    }
    const bool fill_in_sweep = order < FILL_IN_SWEEP_BELOW_ORDER;
    if (fill_in_sweep && wide && blas_threads_for_order(order, cores) >= BESIDE_THE_LIBRARY_FROM_CORES) {
        if (inverts) return {Layout::BesideTheLibrary, Fill::AheadOfTheSweeps, true, 1, blas - 1};
        return {Layout::FollowTheFill, Fill::AheadOfTheSweeps, true, 1, 1};
    }
    return {Layout::OneThread, fill_in_sweep ? Fill::WithinTheSweep : Fill::First, wide, 1, blas};
}

std::vector<Plan> every_plan() {
    std::vector<Plan> plans;
    for (const bool wide : {false, true}) {
        plans.push_back({Layout::OneThread, Fill::WithinTheSweep, wide, 1, 1});
        plans.push_back({Layout::OneThread, Fill::First, wide, 1, 1});
        plans.push_back({Layout::TwoThreads, Fill::First, wide, 3, 2});
    }
    plans.push_back({Layout::SevenThreads, Fill::First, true, 3, 2});
    plans.push_back({Layout::FollowTheFill, Fill::AheadOfTheSweeps, true, 1, 1});
    plans.push_back({Layout::BesideTheLibrary, Fill::AheadOfTheSweeps, true, 1, 2});
    return plans;
}

}  // namespace vardolin::rigid
