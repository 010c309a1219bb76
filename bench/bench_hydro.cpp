// Cost of the rigid-body hydrodynamics of one conformation: a random-walk chain of touching
// beads at N = 100, 300 and 1000 through the volume-corrected method, beside the supermatrix
// inversion alone (the full-storage routines behind invsto_d and the packed routines
// SPPTRF + SPPTRI on the same matrix) and the supermatrix build; the direct method with
// Rotne-Prager-Yamakawa interaction and with none (no inversion: its own work alone), beside
// the bare LAPACK pair SPOTRF + SPOTRI on the same matrix in full storage; the translation-rotation
// method beside the same pair on its 6N x 6N matrix.
//
// BM_TrvVolVsLapack/N/T times, in the same loop and in turn, one conformation of trv_vol with a
// budget of T cores and the bare SPOTRF + SPOTRI of the same order with OpenBLAS on T threads,
// and reports both times and their ratio (counters trv_ms, lapack_ms, ratio). With one thread
// it also reports the same from the CPU time of the calling thread (cpu_ratio), which a busy
// machine disturbs far less than the elapsed time.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "records/records.hpp"
#include "rigidbody/lapack.hpp"
#include "rigidbody/linear_algebra.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/threads.hpp"

using namespace vardolin;

namespace {

constexpr int NDIM = 1000;
constexpr int NBDIM = 4501500;

struct Chain {
    FArray2<float, NDIM, 3> X;
    FArray<float, NDIM> E;
};

// Touching beads of radius 1, bond length 2, no two beads closer than 1.5.
const Chain& chain(int n) {
    static Chain c;
    static int built = 0;
    if (built == n) return c;
    std::mt19937 gen(1234u);
    std::normal_distribution<double> g;
    double p[3] = {0, 0, 0};
    int k = 0;
    while (k < n) {
        double q[3] = {p[0], p[1], p[2]};
        if (k > 0) {
            const double d[3] = {g(gen), g(gen), g(gen)};
            const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            for (int a = 0; a < 3; ++a) q[a] += 2.0 * d[a] / len;
            bool ok = true;
            for (int i = 1; i < k && ok; ++i) {
                double r2 = 0;
                for (int a = 0; a < 3; ++a) r2 += (q[a] - c.X(i, a + 1)) * (q[a] - c.X(i, a + 1));
                ok = r2 > 2.25;
            }
            if (!ok) continue;
        }
        ++k;
        for (int a = 0; a < 3; ++a) c.X(k, a + 1) = static_cast<float>(p[a] = q[a]);
        c.E(k) = 1.0f;
    }
    built = n;
    return c;
}

std::vector<float>& work() {
    static std::vector<float> B(NBDIM);
    return B;
}

void BM_TrvVol(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Chain c = chain(n);
    std::vector<float>& B = work();
    for (auto _ : state) {
        float facv = FACV_ESTIMATE;
        trv_vol(1.0f, 1.0f, facv, 0, NDIM, n, c.X.data(), c.E.data(), NBDIM, B.data());
        benchmark::DoNotOptimize(travis.VIS);
    }
}

void BM_BuildD(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const Chain& c = chain(n);
    std::vector<float>& B = work();
    for (auto _ : state) {
        build_d(B.data(), NBDIM, HI_RPY, NDIM, n, c.X.data(), c.E.data());
        benchmark::ClobberMemory();
    }
}

// The inversion alone, from a fresh copy of the mobility matrix each time (copy not timed).
template <bool packed>
void BM_Inversion(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int n3 = 3 * n;
    const std::size_t words = packed_size(n3);
    const Chain& c = chain(n);
    std::vector<float> mobility(words);
    build_d(mobility.data(), NBDIM, HI_RPY, NDIM, n, c.X.data(), c.E.data());
    std::vector<float>& B = work();
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(B.data(), mobility.data(), words * sizeof(float));
        state.ResumeTiming();
        int info1 = 0, info2 = 0;
        if (packed) {
            spptrf_("U", &n3, B.data(), &info1, 1);
            spptri_("U", &n3, B.data(), &info2, 1);
        } else {
            invsto_d(B.data(), NBDIM, n3, info1, info2);
        }
        if (info1 != 0 || info2 != 0) state.SkipWithError("inversion failed");
    }
}

void BM_TrvVolVsLapack(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const int n3 = 3 * n;
    Chain c = chain(n);
    std::vector<float>& B = work();
    // The mobility matrix in full storage (upper triangle), the bare pair's input.
    // Both on huge pages where granted, as the method's own work matrix.
    const std::size_t nn = static_cast<std::size_t>(n3) * n3;
    rigid::WorkArray mobility_store, A_store;
    float* const mobility = mobility_store.get(nn);
    float* const A = A_store.get(nn);
    build_d(B.data(), NBDIM, HI_RPY, NDIM, n, c.X.data(), c.E.data());
    rigid::unpack_upper(B.data(), n3, mobility);
    hydropar.NTHREADS = threads;
    rigid::quiet_blas();
    double trv = 0.0, lapack = 0.0, trv_cpu = 0.0, lapack_cpu = 0.0;
    using clock = std::chrono::steady_clock;
    auto cpu_now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
    };
    for (auto _ : state) {
        std::memcpy(A, mobility, nn * sizeof(float));
        double c0 = cpu_now();
        auto t0 = clock::now();
        int info1 = 0, info2 = 0;
        {
            // The library on `threads` threads for the pair, as the method's inversion has it.
            const rigid::BlasThreads pool(threads);
            spotrf_("U", &n3, A, &n3, &info1, 1);
            spotri_("U", &n3, A, &n3, &info2, 1);
        }
        const double bare = std::chrono::duration<double>(clock::now() - t0).count();
        lapack_cpu += cpu_now() - c0;
        if (info1 != 0 || info2 != 0) state.SkipWithError("inversion failed");

        float facv = FACV_ESTIMATE;
        c0 = cpu_now();
        t0 = clock::now();
        trv_vol(1.0f, 1.0f, facv, 0, NDIM, n, c.X.data(), c.E.data(), NBDIM, B.data());
        const double method = std::chrono::duration<double>(clock::now() - t0).count();
        trv_cpu += cpu_now() - c0;
        benchmark::DoNotOptimize(travis.VIS);
        state.SetIterationTime(method);
        trv += method;
        lapack += bare;
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["trv_ms"] = 1e3 * trv / it;
    state.counters["lapack_ms"] = 1e3 * lapack / it;
    state.counters["ratio"] = trv / lapack;
    if (threads == 1) state.counters["cpu_ratio"] = trv_cpu / lapack_cpu;
    hydropar.NTHREADS = 0;
}

void BM_TrvD(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int ind = static_cast<int>(state.range(1));
    const Chain& c = chain(n);
    std::vector<float>& B = work();
    for (auto _ : state) {
        trv_d(1, 1, 1, ind, 0, NDIM, n, c.X.data(), c.E.data(), NBDIM, B.data());
        benchmark::DoNotOptimize(travis.VIS);
    }
}

// The chain of bench beads stretched by half: no two beads closer than 2.25, so that the 6N x 6N
// supermatrix of the translation-rotation method (non-overlapping forms) is positive definite.
const Chain& stretched_chain(int n) {
    static Chain c;
    static int built = 0;
    if (built != n) {
        c = chain(n);
        for (int a = 1; a <= 3; ++a)
            for (int i = 1; i <= n; ++i) c.X(i, a) *= 1.5f;
        built = n;
    }
    return c;
}

// The translation-rotation method (method code 7) on the stretched chain.
void BM_TrvAdv(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Chain c = stretched_chain(n);
    std::vector<float>& B = work();
    for (auto _ : state) {
        int ind = 7, nn = n;
        trv_adv(1, ind, 0, NDIM, nn, c.X.data(), c.E.data(), NBDIM, B.data());
        benchmark::DoNotOptimize(travis.DT);
    }
}

// SPOTRF + SPOTRI on the unpacked mobility matrix (the copy is not timed): order 3N of the
// direct methods (ORDER 3, the chain) or 6N of the translation-rotation method (ORDER 6, the
// stretched chain).
template <int ORDER>
void BM_SpotrfSpotri(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int nd = ORDER * n;
    std::vector<float> mobility(packed_size(nd));
    if (ORDER == 3) {
        const Chain& c = chain(n);
        build_d(mobility.data(), NBDIM, HI_RPY, NDIM, n, c.X.data(), c.E.data());
    } else {
        const Chain& c = stretched_chain(n);
        bld3rd(mobility.data(), NBDIM, NDIM, n, c.X.data(), c.E.data());
    }
    const std::size_t nn = static_cast<std::size_t>(nd) * static_cast<std::size_t>(nd);
    std::vector<float> full(nn, 0.0f), A(nn);
    rigid::unpack_upper(mobility.data(), nd, full.data());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(A.data(), full.data(), nn * sizeof(float));
        state.ResumeTiming();
        int info1 = 0, info2 = 0;
        spotrf_("U", &nd, A.data(), &nd, &info1, 1);
        spotri_("U", &nd, A.data(), &nd, &info2, 1);
        if (info1 != 0 || info2 != 0) state.SkipWithError("inversion failed");
    }
}

}  // namespace

BENCHMARK(BM_TrvVolVsLapack)
    ->ArgsProduct({{100, 300, 1000}, {1, 8}})
    ->ArgNames({"N", "threads"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrvVol)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildD)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inversion<false>)->Name("BM_InvstoD")->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inversion<true>)
    ->Name("BM_PackedSpptrfSpptri")
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrvD)
    ->ArgNames({"N", "IND"})
    ->ArgsProduct({{100, 300, 1000}, {HI_RPY, HI_NONE}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpotrfSpotri<3>)->Name("BM_SpotrfSpotri")->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrvAdv)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpotrfSpotri<6>)->Name("BM_SpotrfSpotri6N")->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
