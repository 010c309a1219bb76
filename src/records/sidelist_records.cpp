/*
 * Zeroes both spring side lists, their counts and bead indices alike.
 */
#include "records/sidelist_records.hpp"

namespace vardolin {

void reset_sidelist_records() {
    zero_record(bounceleft);
    zero_record(bounceright);
}

}  // namespace vardolin
