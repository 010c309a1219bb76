// Parameter counts of the non-bonded types, the same for the case input and the molecular file
// reader; -1 for a type that neither accepts.
#pragma once

#include <cstdint>

namespace vardolin {

inline int pair_params(std::int32_t type) {
    switch (type) {
        case 1: case 2: case 3: case 4: case 5: case 8: case 9: return 3;
        case 6: case 7: return 2;
        default: return -1;
    }
}

}  // namespace vardolin
