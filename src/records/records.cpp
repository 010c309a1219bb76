/*
 * Calls each subsystem's record reset in turn, returning all globals to their start-of-run state.
 */
#include "records/records.hpp"

namespace vardolin {

void reset_records() {
    reset_run_records();
    reset_sampling_records();
    reset_sidelist_records();
    reset_rigidbody_records();
    reset_properties_records();
    reset_dynamics_records();
}

}  // namespace vardolin
