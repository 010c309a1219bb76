#include "records/sampling_records.hpp"

namespace vardolin {

void reset_sampling_records() {
    zero_record(moncar);
    zero_record(raset1);
    zero_record(walldata);
    zero_record(periodic);
    zero_record(samplingstate);
    samplingstate.IPOOL = NPOOL;  // the first call of the run refills (and seeds)
}

}  // namespace vardolin
