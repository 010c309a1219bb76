#include "run/readers.hpp"

namespace vardolin {

void readbrowdata(int, int, int) {}

}  // namespace vardolin
