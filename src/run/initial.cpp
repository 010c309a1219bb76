#include "run/initial.hpp"

namespace vardolin {

void initial(int, std::int32_t& IFLAG) { IFLAG = 1; }

}  // namespace vardolin
