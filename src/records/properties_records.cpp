#include "records/properties_records.hpp"

namespace vardolin {

void reset_properties_records() {}

}  // namespace vardolin
