// Global records of the spring side lists. One instance each, zero at the start of the run.
#pragma once

#include <cstdint>

#include "records/run_records.hpp"

namespace vardolin {

void reset_sidelist_records();

}  // namespace vardolin
