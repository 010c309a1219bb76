// Spring side lists: for every spring, the beads on the side of its first bead and the rest.
#pragma once

#include <cstdint>

namespace vardolin {

// Builds bounceleft and bounceright for every spring of the model and stops the run when the
// two lists and the spring's two beads do not add up to N (a spring joining a bead to itself).
void bouncelist();

// FLAG = 1 when some spring joins beads I and J (in either order), else 0.
void childrenbead(std::int32_t I, std::int32_t J, std::int32_t& FLAG);

}  // namespace vardolin
