// Uniform random numbers in [0, 1) from a pool of NPOOL values, refilled from the 32-bit
// Mersenne Twister of record raset1. The generator is seeded once per run, at the first
// refill, from the seed of that call; later seeds are not used.
#pragma once

#include <cstdint>

namespace vardolin {

// Delivers N values (0 to NPOOL) into VALUES(1..N), VALUES pointing at the first of them.
// A request outside 0..NPOOL writes an error message and stops the run.
void ranuni(const std::int32_t& ISEED, const std::int32_t& N, float* VALUES);

}  // namespace vardolin
