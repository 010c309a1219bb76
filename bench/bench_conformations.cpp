// Throughput of property mode 4 over many conformations: a whole Monte Carlo case (a chain of
// N beads, volume-corrected method for every stored conformation) run in-process with the
// hydrodynamics on one core (one by one, one BLAS thread) and on T cores (computed ahead on T
// worker threads), with S Monte Carlo steps between stored conformations (the sampling stays
// on the main thread). Counter conf_per_s: stored conformations per second of the whole run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/program_run.hpp"

using namespace vardolin;

namespace {

constexpr int NCONF = 40;

// A chain of n beads of radius 0.4 one unit apart along x, Gaussian springs, property mode 4;
// with a step amplitude of 0.02 about seven moves in ten are accepted (at 0.2 none was).
std::string case_text(int n, int steps_per_conf) {
    std::ostringstream s;
    s << "bench      generic name\nThroughput chain\n1      NMOL\n" << steps_per_conf * NCONF
      << "      NSTEPS\n" << NCONF << "      NCONF\n4711      ISEED\n1.0E-7\n4.1415E-14\n0.02\n"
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
    state.counters["conf_per_s"] =
        benchmark::Counter(static_cast<double>(NCONF) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_PropertyMode4Case)
    ->ArgsProduct({{300}, {1, 8}, {100, 1000}})
    ->ArgNames({"N", "threads", "S"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
