/*
 * Zeroes the rigid-body hydrodynamics records, as at the start of a run.
 */
#include "records/rigidbody_records.hpp"

namespace vardolin {

void reset_rigidbody_records() {
    // Thread-local records such as other are zeroed only in the calling thread's copy.
    zero_record(other);
    zero_record(tens);
    zero_record(travis);
    zero_record(rot);
    zero_record(facvol);
    zero_record(estimfvolv);
    zero_record(iter);
    zero_record(ivolcorr);
    zero_record(modehyd);
    zero_record(modeind);
    zero_record(rigidforces);
    zero_record(modepub);
    zero_record(invinfo);
    zero_record(jonfuncs);
    zero_record(hydropar);
}

}  // namespace vardolin
