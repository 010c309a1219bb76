#include "records/sampling_records.hpp"

namespace vardolin {

void reset_sampling_records() {}

}  // namespace vardolin
