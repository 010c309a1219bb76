#include "records/properties_records.hpp"

#include "properties/property_sets.hpp"

namespace vardolin {

void reset_properties_records() {
    zero_record(props);
    zero_record(steav);
    zero_record(data);
    zero_record(properties);
    dobsumfacs = {1.0f, 1.0f, 1.0f};
    zero_record(hydrolisting);
    zero_record(matriz);
    zero_record(forsp);
    zero_record(propkernels);
    reset_property_state();
}

}  // namespace vardolin
