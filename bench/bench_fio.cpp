// Formatted and free-format output of a trajectory record with 3000 reals, and reading it back.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/fio.hpp"

using namespace vardolin;

namespace {

// Each value is 1.2345*i - 1000/(1+i), so signs and sizes vary along the record: i = 0 gives
// -1000, i = 1 gives about -498.77, i = 2999 about 3701.93.
std::vector<float> values() {
    std::vector<float> v(3000);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = 1.2345f * static_cast<float>(i) - 1000.0f / (1.0f + static_cast<float>(i));
    return v;
}

void BM_FormattedRecord3000(benchmark::State& state) {
    const std::vector<float> v = values();
    // Every benchmark opens unit 41 as a scratch file with no name and closes it at its end, so
    // they can reuse the same unit number one after another.
    fio::open(41, "", fio::Status::scratch);
    for (auto _ : state) {
        fio::write(41, "(3(1PE16.6))", fio::arr(v.data(), 3000));
        // The rewind sends each write back to the start of the file, so the file stays one record
        // long instead of growing with the iteration count.
        fio::rewind(41);
    }
    fio::close(41);
    // Items are counted as reals written, so the reported rate is values per second.
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_FormattedRecord3000);

void BM_GRecord3000(benchmark::State& state) {
    const std::vector<float> v = values();
    fio::open(41, "", fio::Status::scratch);
    for (auto _ : state) {
        fio::write(41, "(3(G17.4, ','))", fio::arr(v.data(), 3000));
        fio::rewind(41);
    }
    fio::close(41);
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_GRecord3000);

void BM_FreeFormatRecord3000(benchmark::State& state) {
    const std::vector<float> v = values();
    fio::open(41, "", fio::Status::scratch);
    for (auto _ : state) {
        fio::write_list(41, fio::arr(v.data(), 3000));
        fio::rewind(41);
    }
    fio::close(41);
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_FreeFormatRecord3000);

void BM_FreeFormatRead3000(benchmark::State& state) {
    std::vector<float> v = values();
    fio::open(41, "", fio::Status::scratch);
    // The record is written once, outside the timed loop; each iteration rewinds and reads the
    // same 3000 values back into v.
    fio::write_list(41, fio::arr(v.data(), 3000));
    for (auto _ : state) {
        fio::rewind(41);
        fio::read_list(41, fio::arr(v.data(), 3000));
    }
    fio::close(41);
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_FreeFormatRead3000);

void BM_UnformattedRecord3000(benchmark::State& state) {
    const std::vector<float> v = values();
    fio::open(41, "", fio::Status::scratch, fio::Form::unformatted);
    for (auto _ : state) {
        fio::write_unformatted(41, 1, 2, fio::arr(v.data(), 3000));
        fio::rewind(41);
    }
    fio::close(41);
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_UnformattedRecord3000);

}  // namespace
