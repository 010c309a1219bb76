/*
 * Zeroes every Brownian-dynamics record (forces, packed matrices, flows, fields, special beads and
 * propagator state) as at a run's start.
 */
#include "records/dynamics_records.hpp"

namespace vardolin {

void reset_dynamics_records() {
    zero_record(sig);
    zero_record(parfue);
    zero_record(moldyn);
    zero_record(pausa);
    zero_record(physfiles);
    zero_record(flowfield);
    zero_record(flowdata);
    zero_record(elecfield);
    zero_record(elefield);
    zero_record(intatom);
    zero_record(dynamicsstate);
}

}  // namespace vardolin
