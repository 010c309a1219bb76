/*
 * Puts the global run, case-input and model records back to their start state: each is zeroed in
 * turn except the molecular title, which is set blank the way its declaration initialises it.
 */
#include "records/run_records.hpp"

namespace vardolin {

void reset_run_records() {
    zero_record(mode);
    zero_record(generafiles);
    zero_record(miscellanea);
    zero_record(browfiles);
    zero_record(moncarfiles);
    zero_record(clock_);
    zero_record(units);
    zero_record(soldata);
    zero_record(bddata);
    zero_record(morebddata);
    zero_record(codeprop);
    zero_record(beadmove);
    zero_record(pos);
    zero_record(intbond);
    zero_record(angles);
    zero_record(torsions);
    zero_record(nonbonded);
    zero_record(springsqmax);
    zero_record(potnum);
    zero_record(potenread);
    moltitle.TITLE = fstr<30>("");
    zero_record(caseinput);
    zero_record(driverkept);
}

}  // namespace vardolin
