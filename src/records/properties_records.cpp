/*
 * Returns every properties record to its start-of-run state.
 */
#include "records/properties_records.hpp"

namespace vardolin {

void reset_properties_records() {
    zero_record(props);
    zero_record(steav);
    zero_record(data);
    zero_record(properties);
    // The correction factors restart at 1.0, meaning no correction, rather than zero.
    dobsumfacs = {1.0f, 1.0f, 1.0f};
    zero_record(hydrolisting);
    zero_record(matriz);
    zero_record(forsp);
    zero_record(propkernels);
    zero_record(instprokept);
}

}  // namespace vardolin
