// Every global record of the program, and the reset that tests use between runs.
#pragma once

#include "records/run_records.hpp"
#include "records/sampling_records.hpp"
#include "records/sidelist_records.hpp"
#include "records/rigidbody_records.hpp"
#include "records/properties_records.hpp"
#include "records/dynamics_records.hpp"

namespace vardolin {

// Zeroes every global record, as at the start of a run.
void reset_records();

}  // namespace vardolin
