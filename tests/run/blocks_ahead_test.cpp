// Outputs held back while hydrodynamics is computed ahead come out in block order, each with
// its own block's state; after an output fails, nothing more comes out, as in the run that
// takes the blocks one by one and stops at that block.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "records/records.hpp"
#include "run/blocks_ahead.hpp"

using namespace vardolin;

namespace {

struct Seen {
    std::int32_t iconf;
    float x, time;
    std::int32_t image;
};

// The driver's loop over blocks: sampling moves bead 1 to x = ib, its image counter along x to
// -ib (the properties of a molecule in a periodic box read them, in every mode), then the block
// is handed over; an error passes on after the blocks before it have had their outputs. Returns the
// outputs seen, in order; `failed` tells whether an error came out.
std::vector<Seen> run_blocks(int nblocks, std::int32_t failing, bool& failed) {
    reset_records();
    pos.N = 1;
    std::vector<Seen> seen;
    failed = false;
    BlocksAhead ahead(1, [&](std::int32_t iconf, bool, bool) {
        seen.push_back({iconf, pos.X(1, 1), clock_.TIME, periodic.IMGB(1, 1)});
        if (iconf == failing) throw std::runtime_error("output failed");
    });
    try {
        try {
            for (int ib = 1; ib <= nblocks; ++ib) {
                pos.X(1, 1) = static_cast<float>(ib);
                periodic.IMGB(1, 1) = -ib;
                clock_.TIME = 0.5f * static_cast<float>(ib);
                ahead.block(ib, false, true);
            }
        } catch (...) {
            ahead.finish();
            throw;
        }
        ahead.finish();
    } catch (const std::runtime_error&) {
        failed = true;
    }
    return seen;
}

}  // namespace

TEST(BlocksAhead, OutputsInOrderWithTheirOwnStateAndNoneAfterAFailedOne) {
    bool failed = false;
    const std::vector<Seen> all = run_blocks(20, 0, failed);
    EXPECT_FALSE(failed);
    ASSERT_EQ(all.size(), 20u);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(all[k].iconf, k + 1);
        EXPECT_EQ(all[k].x, float(k + 1));
        EXPECT_EQ(all[k].time, 0.5f * float(k + 1));
        EXPECT_EQ(all[k].image, -(k + 1));
    }
    EXPECT_EQ(pos.X(1, 1), 20.0f);  // the state of the last block is back in place

    // Block 2 fails while later blocks are already sampled and held: the one-by-one run
    // writes blocks 1 and 2 and then stops.
    const std::vector<Seen> seen = run_blocks(20, 2, failed);
    EXPECT_TRUE(failed);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].iconf, 2);
    EXPECT_EQ(seen[1].x, 2.0f);
}
