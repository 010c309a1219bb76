#include "records/properties_records.hpp"

#include "properties/property_sets.hpp"

namespace vardolin {

void reset_properties_records() {
    zero_record(props);
    zero_record(steav);
    reset_property_state();
}

}  // namespace vardolin
