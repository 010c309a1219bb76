// Global records of the rigidbody subsystem. One instance each, zero at the start of the run.
#pragma once

#include <cstdint>

#include "records/run_records.hpp"

namespace vardolin {

void reset_rigidbody_records();

}  // namespace vardolin
