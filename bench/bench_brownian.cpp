// Cost of the Brownian step with Rotne-Prager-Yamakawa hydrodynamic interaction: steps per
// second for a Gaussian chain at N = 100 and 1000 beads, the diffusion matrix refreshed (and
// factorised) every 10 and every 100 steps, first and second order; beside the bare LAPACK
// factorisation (SPOTRF, full storage) of the same order 3N and the bare BLAS products of one
// step (STPMV and SSPMV on packed storage).
//
// BM_BrownianBlock/N/NPADIF/IORDER runs one block of NPADIF steps (one refresh) per
// iteration; the counter steps_per_s is what a user sees.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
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
// with the program's thread policy for that order.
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
        const rigid::BlasThreads threads(rigid::blas_threads_for_order(n3, rigid::thread_budget()));
        spotrf_("U", &n3, A.data(), &n3, &info, 1);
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
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareProducts)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
