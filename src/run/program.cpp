#include "run/program.hpp"

#include "records/records.hpp"
#include "rigidbody/threads.hpp"
#include "run/driver.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

int run_program(int workmode, int extendedmode, int propsmode) {
    set_fp_environment();
    // BLAS on one thread and its idle workers stopped until an inversion asks for more.
    rigid::quiet_blas();
    return run_guarded([&] {
        mode.workmode = workmode;
        mode.extendedmode = extendedmode;
        // Only the Monte Carlo case input reads a property mode; the Brownian work modes take
        // the one the main program sets.
        if (workmode == 1 || workmode == 2) mode.propsmode = propsmode;
        fio::write_list(fio::SCREEN, "Give name of main input file:");
        fio::read_list(fio::KEYBOARD, generafiles.INPUTFILE);
        vardolin();
    });
}

}  // namespace vardolin
