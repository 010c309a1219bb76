/*
 * Reports a bead count too large for the rigid-body work arrays, waits for a keypress, then ends
 * the run.
 */
#include "properties/bead_limit.hpp"

#include "properties/kernels.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

void bead_limit_stop(const char* first_line, int N) {
    fio::write_list(fio::SCREEN, first_line, N);
    // NDIMHYD is the bead limit of the work arrays that N exceeded.
    fio::write_list(fio::SCREEN, "EXCEEDS MAXIMUM DIMENSION=", NDIMHYD);
    pause("PRESS ANY KEY AND PROGRAM WILL STOP");
    stop_run();
}

}  // namespace vardolin
