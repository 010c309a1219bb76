#include "records/rigidbody_records.hpp"

namespace vardolin {

void reset_rigidbody_records() {}

}  // namespace vardolin
