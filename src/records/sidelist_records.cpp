#include "records/sidelist_records.hpp"

namespace vardolin {

void reset_sidelist_records() {}

}  // namespace vardolin
