// Cost of the Brownian step with Rotne-Prager-Yamakawa hydrodynamic interaction: steps per
// second for a Gaussian chain at N = 100 and 1000 beads, the diffusion matrix refreshed (and
// factorised) every 10 and every 100 steps, first and second order; beside the bare LAPACK
// factorisation (SPOTRF, full storage) of the same order 3N and the bare BLAS products of one
// step (STPMV and SSPMV on packed storage).
//
// BM_BrownianBlock/N/NPADIF/IORDER runs one block of NPADIF steps (one refresh) per
// iteration; the counter steps_per_s is what a user sees.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dynamics/blas.hpp"
#include "dynamics/dynamics.hpp"
#include "records/records.hpp"
#include "rigidbody/lapack.hpp"
#include "rigidbody/linear_algebra.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/threads.hpp"

using namespace vardolin;

namespace {

// A random-walk chain of beads of radius 0.5 on Gaussian springs (bond length about 1.7).
void chain(int n) {
    reset_records();
    rigid::quiet_blas();
    std::mt19937 gen(7);
    std::normal_distribution<float> g(0.0f, 1.0f);
    pos.N = n;
    for (int i = 1; i <= n; ++i) {
        pos.SIGMA(i) = 0.5f;
        for (int a = 1; a <= 3; ++a) pos.X(a, i) = i == 1 ? 0.0f : pos.X(a, i - 1) + g(gen);
    }
    intbond.NBOND = n - 1;
    for (int k = 1; k < n; ++k) {
        intbond.IB1(k) = k;
        intbond.IB2(k) = k + 1;
        intbond.IBOTYPE(k) = 2;
        intbond.PARBO(k, 1) = 1.0f;
    }
    mode.workmode = 2;
    bddata.INTER = 2;
    bddata.DELTAT = 0.001f;
    bddata.ISEED = 11;
}

void BM_BrownianBlock(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    chain(n);
    bddata.NPADIF = static_cast<std::int32_t>(state.range(1));
    bddata.NPASOS = state.range(1);
    bddata.IORDER = static_cast<std::int32_t>(state.range(2));
    for (auto _ : state) browdyn();
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(1)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BrownianBlock)
    ->ArgsProduct({{100, 1000}, {10, 100}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The factorisation of a refresh alone: the diffusion matrix of the chain, unpacked, SPOTRF
// with the Brownian step's thread count for that order.
void BM_BareFactor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    chain(n);
    const int n3 = 3 * n;
    std::vector<float> S(packed_size(n3)), G(n3), full(static_cast<std::size_t>(n3) * n3), A(full.size());
    diften(S.data(), G.data());
    rigid::unpack_upper(S.data(), n3, full.data());
    for (auto _ : state) {
        state.PauseTiming();
        A = full;
        state.ResumeTiming();
        int info = 0;
        rigid::keep_blas_threads(brownian_threads(n3, rigid::thread_budget()).factor);
        spotrf_("U", &n3, A.data(), &n3, &info, 1);
        rigid::keep_blas_threads(1);
        if (info != 0) state.SkipWithError("not positive definite");
    }
}
BENCHMARK(BM_BareFactor)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two packed products of one step alone (the random displacement and the drift).
void BM_BareProducts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    chain(n);
    const int n3 = 3 * n;
    std::vector<float> S(packed_size(n3)), G(n3), x(n3 + 1, 0.5f), y(n3), f(n3, 0.25f);
    diften(S.data(), G.data());
    const int inc = 1;
    const float alpha = 0.5f, beta = 0.0f;
    for (auto _ : state) {
        stpmv_("U", "T", "N", &n3, S.data(), x.data(), &inc, 1, 1, 1);
        sspmv_("U", &n3, &alpha, S.data(), f.data(), &inc, &beta, y.data(), &inc, 1);
        benchmark::DoNotOptimize(y.data());
        for (int j = 0; j < n3; ++j) x[j] = 0.5f;
    }
    state.counters["steps_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareProducts)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

// ---- The Brownian step with hydrodynamic interaction beside its floor ----------------------
//
// BM_BrownianVsFloor/N/NPADIF/IORDER times in turn, in the same loop, one block of NPADIF steps
// (one refresh) from the same start conformation and the floor of that block, first with a
// budget of one core (hydropar.NTHREADS = 1) and then with every core of the machine. The floor
// is the bare library calls of the block, with the thread counts the step takes at that order
// (brownian_threads), timed in turn before and after the step, once the pass has run blocks
// back to back as in a run (WARM_UP_S): SPOTRF of order 3N (on a copy of the diffusion matrix,
// the copy not timed), one STRMM per batch of displacements (batches of at most 128 steps) and one SSYMV per
// drift (two per step in second order). The packed floor is the same factorisation with the
// products the step made before, STPMV and SSPMV on packed storage.
//
// Counters: step_1_ms and floor_1_ms, the block and its floor on one core, ratio_1 their ratio
// and packed_ratio_1 the ratio to the packed floor; the same with _all on every core;
// all_over_1, the block on every core over the block on one; cpu_1 and cpu_all, the process's
// CPU time over the wall time of the block; cpu_ratio_1, the block's CPU time over its floor's on
// one core.
namespace {

double wall_now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
double cpu_now() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Timing {
    double wall = 0.0, cpu = 0.0;
};
template <class Work>
void timed(Timing& t, Work&& work) {
    const double c0 = cpu_now(), w0 = wall_now();
    work();
    t.wall += wall_now() - w0;
    t.cpu += cpu_now() - c0;
}

// The floor's inputs at order n3: the diffusion matrix in full and packed storage, a factor,
// forces and deviates.
struct FloorData {
    int n3 = 0;
    std::vector<float> D, A, U, P, Ppacked, f, y, z, z0, x;
};

void floor_data(FloorData& fd, int n) {
    const int n3 = 3 * n;
    fd.n3 = n3;
    const std::size_t nn = static_cast<std::size_t>(n3) * n3;
    fd.D.assign(nn, 0.0f);
    fd.A.assign(nn, 0.0f);
    fd.U.assign(nn, 0.0f);
    std::vector<float> G(n3);
    diften_full(fd.D.data(), fd.U.data(), n3, G.data(), 1);
    int info = 0;
    spotrf_("U", &n3, fd.U.data(), &n3, &info, 1);
    fd.Ppacked.assign(packed_size(n3), 0.0f);
    fd.P.assign(packed_size(n3), 0.0f);
    diften(fd.Ppacked.data(), G.data());
    rigid::pack_upper(fd.U.data(), n3, fd.P.data());
    fd.f.assign(n3, 0.25f);
    fd.y.assign(n3, 0.0f);
    fd.x.assign(n3 + 1, 0.5f);
    // Deviates of unit size, fresh for every block: the products shrink them by about 0.05
    // each, and a vector left to shrink from block to block would turn subnormal and slow.
    std::mt19937 gen(3);
    std::normal_distribution<float> g(0.0f, 1.0f);
    fd.z0.resize(static_cast<std::size_t>(n3 + 1) * BROWNIAN_BATCH);
    for (float& v : fd.z0) v = g(gen);
    fd.z = fd.z0;
}

// The library calls of one block of `steps` steps.
void floor_block(FloorData& fd, int steps, int iorder, const BrownianThreads& th, bool packed) {
    const int n3 = fd.n3, inc = 1;
    const float half = 0.5f, zero = 0.0f, one = 1.0f;
    int info = 0;
    rigid::keep_blas_threads(th.factor);
    spotrf_("U", &n3, fd.A.data(), &n3, &info, 1);
    rigid::keep_blas_threads(th.products);
    const int drifts = iorder == 1 ? 1 : 2;
    if (packed) {
        for (int s = 0; s < steps; ++s) {
            std::copy(fd.z0.begin(), fd.z0.begin() + n3, fd.x.begin());
            stpmv_("U", "T", "N", &n3, fd.P.data(), fd.x.data(), &inc, 1, 1, 1);
            for (int d = 0; d < drifts; ++d)
                sspmv_("U", &n3, &half, fd.Ppacked.data(), fd.f.data(), &inc, &zero, fd.y.data(), &inc, 1);
        }
        return;
    }
    const int ldz = n3 + 1;
    for (int s = 0; s < steps; s += BROWNIAN_BATCH) {
        const int k = std::min(BROWNIAN_BATCH, steps - s);
        strmm_("L", "U", "T", "N", &n3, &k, &one, fd.U.data(), &n3, fd.z.data(), &ldz, 1, 1, 1, 1);
    }
    for (int s = 0; s < steps * drifts; ++s)
        ssymv_("U", &n3, &half, fd.D.data(), &n3, fd.f.data(), &inc, &zero, fd.y.data(), &inc, 1);
}

// One untimed threaded product, so that the library's workers are awake and spinning when a
// timed block starts, as they are from block to block of a run; asleep, the first call of a
// block would wait for them to wake.
void wake_workers(FloorData& fd, const BrownianThreads& th) {
    if (th.products < 2) return;
    const int n3 = fd.n3, inc = 1;
    const float half = 0.5f, zero = 0.0f;
    rigid::keep_blas_threads(th.products);
    ssymv_("U", &n3, &half, fd.D.data(), &n3, fd.f.data(), &inc, &zero, fd.y.data(), &inc, 1);
}

// How long a pass runs blocks untimed before it times one.
constexpr double WARM_UP_S = 0.15;

void BM_BrownianVsFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int npadif = static_cast<int>(state.range(1));
    const int iorder = static_cast<int>(state.range(2));
    chain(n);
    bddata.NPADIF = npadif;
    bddata.NPASOS = npadif;
    bddata.IORDER = iorder;
    const std::vector<float> start(pos.X.data(), pos.X.data() + 3 * n);
    FloorData fd;
    floor_data(fd, n);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    Timing step[2], bare[2], packed[2];
    int turn = 0;
    for (auto _ : state) {
        ++turn;
        const double all_before = step[1].wall;
        for (int pass = 0; pass < 2; ++pass) {
            const int budget = pass == 0 ? 1 : cores;
            hydropar.NTHREADS = budget;
            const BrownianThreads th = brownian_threads(3 * n, budget);
            // As in a run, the timed block follows blocks run back to back for a while: the
            // library's workers are awake, the matrices of the step in the caches, and the
            // cores back at their speed, which after the pause between passes takes this
            // machine tens of milliseconds (timed right after one untimed block, the step took
            // 1.5 x its time in a long run, and the floor, timed after the step, did not).
            const double warm_until = wall_now() + WARM_UP_S;
            do {
                std::copy(start.begin(), start.end(), pos.X.data());
                browdyn();
            } while (wall_now() < warm_until);
            auto time_step = [&] {
                std::copy(start.begin(), start.end(), pos.X.data());
                wake_workers(fd, th);
                timed(step[pass], [] { browdyn(); });
            };
            auto time_floors = [&] {
                for (int p = 0; p < 2; ++p) {
                    std::copy(fd.D.begin(), fd.D.end(), fd.A.begin());
                    fd.z = fd.z0;
                    wake_workers(fd, th);
                    timed(p == 0 ? bare[pass] : packed[pass], [&] { floor_block(fd, npadif, iorder, th, p == 1); });
                }
            };
            // The step and its floor in turn first, so that neither always follows the other.
            if (turn % 2 == 0) {
                time_step();
                time_floors();
            } else {
                time_floors();
                time_step();
            }
            // The library's idle workers spin for about 0.1 s before they sleep: the next
            // pass starts once they are asleep, so that none of it is counted there.
            rigid::keep_blas_threads(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        state.SetIterationTime(step[1].wall - all_before);
    }
    hydropar.NTHREADS = 0;
    const double it = static_cast<double>(state.iterations());
    const char* tag[2] = {"_1", "_all"};
    for (int pass = 0; pass < 2; ++pass) {
        state.counters[std::string("step") + tag[pass] + "_ms"] = 1e3 * step[pass].wall / it;
        state.counters[std::string("floor") + tag[pass] + "_ms"] = 1e3 * bare[pass].wall / it;
        state.counters[std::string("ratio") + tag[pass]] = step[pass].wall / bare[pass].wall;
        state.counters[std::string("packed_ratio") + tag[pass]] = step[pass].wall / packed[pass].wall;
        state.counters[std::string("cpu") + tag[pass]] = step[pass].cpu / step[pass].wall;
    }
    state.counters["all_over_1"] = step[1].wall / step[0].wall;
    // On one core the ratio of CPU times too, which a busy machine disturbs far less.
    state.counters["cpu_ratio_1"] = step[0].cpu / bare[0].cpu;
}

}  // namespace

BENCHMARK(BM_BrownianVsFloor)
    ->ArgsProduct({{300, 1000}, {10, 100}, {1, 2}})
    ->ArgNames({"N", "NPADIF", "IORDER"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- A refresh with fixed beads beside one without ---------------------------------------
//
// BM_BrownianRefreshFixed/N/FIXED times in turn, in the same loop, a block of one step (one
// refresh: the diffusion matrix, its factorisation, the deviates and the step) of the chain of
// N beads with no bead fixed and with FIXED beads fixed by special interactions of type 1
// (spread evenly along the chain, the first one bead 1), on one core (hydropar.NTHREADS = 1)
// and on every core of the machine. Counters: free_1_ms and fixed_1_ms, the two blocks on one
// core, ratio_1 the second over the first; the same with _all on every core; cpu_ratio_1, the
// ratio of the two blocks' process CPU times on one core, which a busy machine disturbs far less.
namespace {

void fix_beads(int n, int fixed) {
    intatom.NAT = fixed;
    for (int k = 1; k <= fixed; ++k) {
        intatom.IAT(k) = 1 + static_cast<int>(static_cast<long>(k - 1) * n / fixed);
        intatom.IATTYPE(k) = 1;
    }
}

void BM_BrownianRefreshFixed(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int fixed = static_cast<int>(state.range(1));
    chain(n);
    bddata.NPADIF = 1;
    bddata.NPASOS = 1;
    bddata.IORDER = 1;
    const std::vector<float> start(pos.X.data(), pos.X.data() + 3 * n);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    Timing free_block[2], fixed_block[2];
    int turn = 0;
    for (auto _ : state) {
        ++turn;
        const double all_before = fixed_block[1].wall;
        for (int pass = 0; pass < 2; ++pass) {
            hydropar.NTHREADS = pass == 0 ? 1 : cores;
            auto block = [&](int k, Timing& t) {
                fix_beads(n, k);
                // One untimed block first: the matrices of that order allocated, the caches
                // and the library's workers as in a run.
                std::copy(start.begin(), start.end(), pos.X.data());
                browdyn();
                std::copy(start.begin(), start.end(), pos.X.data());
                timed(t, [] { browdyn(); });
            };
            // Either order in turn, so that neither always follows the other.
            if (turn % 2 == 0) {
                block(0, free_block[pass]);
                block(fixed, fixed_block[pass]);
            } else {
                block(fixed, fixed_block[pass]);
                block(0, free_block[pass]);
            }
            rigid::keep_blas_threads(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
        state.SetIterationTime(fixed_block[1].wall - all_before);
    }
    hydropar.NTHREADS = 0;
    intatom.NAT = 0;
    const double it = static_cast<double>(state.iterations());
    const char* tag[2] = {"_1", "_all"};
    for (int pass = 0; pass < 2; ++pass) {
        state.counters[std::string("free") + tag[pass] + "_ms"] = 1e3 * free_block[pass].wall / it;
        state.counters[std::string("fixed") + tag[pass] + "_ms"] = 1e3 * fixed_block[pass].wall / it;
        state.counters[std::string("ratio") + tag[pass]] = fixed_block[pass].wall / free_block[pass].wall;
    }
    state.counters["cpu_ratio_1"] = fixed_block[0].cpu / free_block[0].cpu;
}

}  // namespace

BENCHMARK(BM_BrownianRefreshFixed)
    ->ArgsProduct({{1000}, {20, 200}})
    ->ArgNames({"N", "FIXED"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
