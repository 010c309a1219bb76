#include "run/blocks_ahead.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "records/run_records.hpp"
#include "records/sampling_records.hpp"

namespace vardolin {

namespace {

// Swaps the block state of the run with the held copy.
void swap_state(std::vector<float>& X, std::vector<std::int32_t>& IMGB, float& time, float& epot) {
    std::swap_ranges(X.begin(), X.end(), pos.X.data());
    std::swap_ranges(IMGB.begin(), IMGB.end(), periodic.IMGB.data());
    std::swap(time, clock_.TIME);
    std::swap(epot, moncar.EPOT);
}

}  // namespace

BlocksAhead::BlocksAhead(int workers, std::function<void(std::int32_t, bool, bool)> outputs)
    : hydro_(workers), outputs_(std::move(outputs)) {}

void BlocksAhead::block(std::int32_t iconf, bool store, bool report) {
    if (!store && !report) return;
    const std::size_t limit = 4 * static_cast<std::size_t>(hydro_.capacity());
    while (held_.size() >= limit || (store && hydro_.pending() >= hydro_.capacity())) release_oldest();
    const std::size_t n = 3 * static_cast<std::size_t>(pos.N);
    // The image counters with the coordinates: the extended trajectory writes them, and the
    // properties of a molecule in a periodic box unfold it with them.
    Held h{iconf,
           store,
           report,
           clock_.TIME,
           moncar.EPOT,
           std::vector<float>(pos.X.data(), pos.X.data() + n),
           std::vector<std::int32_t>(periodic.IMGB.data(), periodic.IMGB.data() + n)};
    if (store) hydro_.submit();
    held_.push_back(std::move(h));
}

void BlocksAhead::release_oldest() {
    Held h = std::move(held_.front());
    held_.pop_front();
    std::optional<HydroAhead::Turn> turn;
    if (h.store) turn.emplace(hydro_.next());
    swap_state(h.X, h.IMGB, h.time, h.epot);
    try {
        outputs_(h.iconf, h.store, h.report);
    } catch (...) {
        // The run stops at this block, as the one-by-one loop would: the blocks sampled after
        // it have no outputs.
        held_.clear();
        throw;
    }
    swap_state(h.X, h.IMGB, h.time, h.epot);
}

void BlocksAhead::finish() {
    while (!held_.empty()) release_oldest();
}

}  // namespace vardolin
