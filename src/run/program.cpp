#include "run/program.hpp"

namespace vardolin {

int run_program(int /*workmode*/, int /*extendedmode*/) { return 0; }

}  // namespace vardolin
