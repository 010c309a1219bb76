// The outputs of the blocks of a molecule held back while the hydrodynamics of its stored
// conformations runs ahead on worker threads (properties/concurrent_hydro.hpp).
//
// After each block the caller hands over what the block does besides sampling: whether it
// stores a conformation and whether it reports progress. The state those outputs read (the
// coordinates, the periodic image counters, the energy, the block's time) is kept with them;
// when their turn comes, in block order, that state is put back and the caller's own output
// routine runs exactly as in the loop that takes the blocks one by one, so files, console and
// log receive the same records in the same order. The held-back blocks are bounded: at most
// the pool's capacity of conformations, and a few times that of blocks in all.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "properties/concurrent_hydro.hpp"

namespace vardolin {

class BlocksAhead {
  public:
    // outputs(iconf, store, report): the block's outputs with the block's state in place.
    BlocksAhead(int workers, std::function<void(std::int32_t, bool, bool)> outputs);

    // After the sampling of a block.
    void block(std::int32_t iconf, bool store, bool report);
    // Every block still held back, in order (also before an error of the sampling is passed
    // on: the blocks before it have their outputs first). After an output that failed, none.
    void finish();

  private:
    struct Held {
        std::int32_t iconf;
        bool store, report;
        float time, epot;
        std::vector<float> X;
        std::vector<std::int32_t> IMGB;
    };
    void release_oldest();

    HydroAhead hydro_;
    std::function<void(std::int32_t, bool, bool)> outputs_;
    std::deque<Held> held_;
};

}  // namespace vardolin
