// The instantaneous property set of the current conformation, by property mode.
#pragma once

#include "records/properties_records.hpp"

namespace vardolin {

// Property set of the conformation in pos for mode.propsmode: NPROPS gets the count of the
// mode (7, 7, 2 or 4) and PP(1..NPROPS) the values, which are also copied to props.PROPS.
// Any other property mode stops the run with "ERRONEOUS propsmode=".
void instpro(int& NPROPS, FArray<float, MAXPROPS>& PP);

// Writes the numbered property list of a property mode to channel ch, one property per line
// ("1, Square 1-N distance", ...). Writes nothing for a mode outside 1..4.
void write_property_list(int ch, int propsmode);

}  // namespace vardolin
