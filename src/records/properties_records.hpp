// Global records of the properties subsystem. One instance each, zero at the start of the run.
#pragma once

#include <cstdint>

#include "records/run_records.hpp"

namespace vardolin {

void reset_properties_records();

}  // namespace vardolin
