// Global records of the spring side lists. One instance each, zero at the start of the run.
#pragma once

#include <cstdint>

#include "records/run_records.hpp"

namespace vardolin {

// For each spring k, NCHILD(k) beads listed at LCHILD(k, 1..NCHILD(k)).
struct sidelist_t {
    FArray<std::int32_t, MAXBONDS> NCHILD;
    FArray2<std::int32_t, MAXBONDS, MAXBEADS> LCHILD;  // LCHILD(k, m)
};

inline sidelist_t bounceleft;   // the beads on the side of the spring's first bead
inline sidelist_t bounceright;  // every other bead but the spring's two

void reset_sidelist_records();

}  // namespace vardolin
