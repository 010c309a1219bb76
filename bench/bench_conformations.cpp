// Throughput of property mode 4 over many conformations: a whole Monte Carlo case (a chain of
// N beads, volume-corrected method for every stored conformation) run in-process with the
// hydrodynamics on one core (one by one, one BLAS thread) and on T cores (computed ahead on T
// worker threads), with S Monte Carlo steps between stored conformations (the sampling stays
// on the main thread). Counter conf_per_s: stored conformations per second of the whole run.
// Beside it, BM_BarePairsSideBySide/N/T runs the bare SPOTRF + SPOTRI of order 3N on T threads
// at once, each on one BLAS thread and a matrix of its own, as the case's workers run their
// inversions: counter pairs_per_s, the most conformations per second such a case could reach
// if the method were nothing but its inversion.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_run.hpp"
#include "records/records.hpp"
#include "rigidbody/lapack.hpp"
#include "rigidbody/linear_algebra.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/threads.hpp"

using namespace vardolin;

namespace {

constexpr int NCONF = 40;

// A chain of n beads of radius 0.4 one unit apart along x, Gaussian springs, property mode 4;
// with a step amplitude of 0.02 about seven moves in ten are accepted (at 0.2 none is).
std::string case_text(int n, int steps_per_conf) {
    std::ostringstream s;
    s << "bench      generic name\nThroughput chain\n1      NMOL\n"
      << steps_per_conf * NCONF << "      NSTEPS\n"
      << NCONF << "      NCONF\n4711      ISEED\n1.0E-7\n4.1415E-14\n0.02\n"
      << n << "\n";
    for (int i = 0; i < n; ++i) s << i << ".0 0.0 0.0 0.4\n";
    s << n - 1 << "\n";
    for (int i = 1; i < n; ++i) s << i << " " << i + 1 << " 2 3.0\n";
    s << "0\n0\n0\n300.0\n4      property mode\n0.01\n1.0E5\n*\n";
    return s.str();
}

void BM_PropertyMode4Case(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const int steps_per_conf = static_cast<int>(state.range(2));
    char tmpl[] = "/tmp/vardolin-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(tmpl);
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ofstream("case.dat") << case_text(n, steps_per_conf);
    for (auto _ : state) {
        if (testing::run_in_process("case.dat\n", 3, 0, 3, threads).status != 0)
            state.SkipWithError("the case did not run to its end");
    }
    state.counters["conf_per_s"] = benchmark::Counter(
        static_cast<double>(NCONF) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

// The mobility supermatrix (upper triangle, full storage) of the case's straight chain.
std::vector<float> chain_mobility(int n) {
    const int n3 = 3 * n;
    std::vector<float> X(3 * static_cast<std::size_t>(n)), E(static_cast<std::size_t>(n), 0.4f);
    for (int i = 0; i < n; ++i) X[static_cast<std::size_t>(i)] = static_cast<float>(i);
    std::vector<float> B(packed_size(n3)), A(static_cast<std::size_t>(n3) * n3, 0.0f);
    build_d(B.data(), static_cast<int>(B.size()), HI_RPY, n, n, X.data(), E.data());
    rigid::unpack_upper(B.data(), n3, A.data());
    return A;
}

// Each thread runs its pairs one after the other for about half a second, with no barrier
// between them (the case's workers wait for none either); its rate is its pairs over the time
// its last pair ended, and the counter is the sum of the rates.
void BM_BarePairsSideBySide(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int threads = static_cast<int>(state.range(1));
    const int n3 = 3 * n;
    const std::vector<float> mobility = chain_mobility(n);
    rigid::quiet_blas();
    std::vector<rigid::WorkArray> work(static_cast<std::size_t>(threads));
    using clock = std::chrono::steady_clock;
    double rates = 0.0;
    bool failed = false;
    for (auto _ : state) {
        std::vector<double> rate(static_cast<std::size_t>(threads), 0.0);
        std::vector<int> infos(static_cast<std::size_t>(threads), 0);
        std::vector<std::thread> pairs;
        const clock::time_point start = clock::now();
        for (int t = 0; t < threads; ++t)
            pairs.emplace_back([&, t] {
                float* A = work[static_cast<std::size_t>(t)].get(mobility.size());
                int done = 0;
                double last = 0.0;
                while (last < 0.5) {
                    std::memcpy(A, mobility.data(), mobility.size() * sizeof(float));
                    const char U = 'U';
                    int info1 = 0, info2 = 0;
                    spotrf_(&U, &n3, A, &n3, &info1, 1);
                    if (info1 == 0) spotri_(&U, &n3, A, &n3, &info2, 1);
                    infos[static_cast<std::size_t>(t)] |= info1 | info2;
                    ++done;
                    last = std::chrono::duration<double>(clock::now() - start).count();
                }
                rate[static_cast<std::size_t>(t)] = done / last;
            });
        for (std::thread& p : pairs) p.join();
        state.SetIterationTime(std::chrono::duration<double>(clock::now() - start).count());
        for (int t = 0; t < threads; ++t) {
            rates += rate[static_cast<std::size_t>(t)];
            failed = failed || infos[static_cast<std::size_t>(t)] != 0;
        }
    }
    if (failed) state.SkipWithError("the inversion failed");
    state.counters["pairs_per_s"] = rates / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_BarePairsSideBySide)
    ->ArgsProduct({{300}, {1, 8}})
    ->ArgNames({"N", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

BENCHMARK(BM_PropertyMode4Case)
    ->ArgsProduct({{300}, {1, 8}, {100, 1000}})
    ->ArgNames({"N", "threads", "S"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
