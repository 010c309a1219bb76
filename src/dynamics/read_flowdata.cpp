// The flow file reader: flow type, time intervals with their end times and rates, their echo,
// their test against the trajectory time and their copy.
#include <cstdint>

#include "dynamics/case_file_support.hpp"
#include "dynamics/case_files.hpp"
#include "records/dynamics_records.hpp"
#include "records/records.hpp"

namespace vardolin {
namespace {

using fio::SCREEN;
using reader::Form;

// The copy: free format to the reduced flow file (channel 11), the trajectory form to channel 9,
// free format elsewhere with the extended options only.
Form flow_copy_form(int itra) {
    if (itra < 0) return Form::none;
    if (itra == 11) return Form::list;
    if (itra == 9) return bdfile::trajectory_form();
    return mode.extendedmode == 1 ? Form::list : Form::none;
}

}  // namespace

void readflowdata(int IOUT, int IIN, int ITRA) {
    auto& f = flowfield;
    const Form in = bdfile::text_input(IIN);
    const Form out = flow_copy_form(ITRA);
    const std::string file = bdfile::refused_file(IIN, f.FLOWFILE);
    const reader::Source src{"flow", file, IIN};

    fio::write({IOUT, SCREEN}, "('** Reading time-dependent flow data')");

    reader::read_record(in, IIN, f.ITYPEFLOW);
    reader::copy_record(out, ITRA, f.ITYPEFLOW);
    fio::write({SCREEN, IOUT}, "('   * Type of flow = ', I1)", f.ITYPEFLOW);
    if (f.ITYPEFLOW < 1 || f.ITYPEFLOW > 3) {
        fio::write(SCREEN, "(' ERROR: ITYPEFLOW=', I3, '  IS NOT VALID')", f.ITYPEFLOW);
        stop_run();
    }
    flowdata.NPFLOW = 1;
    if (ITRA == 9) reader::copy_record(out, ITRA, flowdata.NPFLOW);
    fio::write({SCREEN, IOUT}, "('   * Number of flow parameters = ', I2)", flowdata.NPFLOW);

    // The interval count, refused before anything is stored beyond the table.
    std::int32_t nint = f.NINTFLOW;
    reader::read_record(in, IIN, nint);
    bdfile::check_range(IOUT, "flow", file, "number of time intervals NINTFLOW", nint, 1, MAXFLOWINT);
    f.NINTFLOW = nint;
    reader::copy_record(out, ITRA, f.NINTFLOW);
    fio::write({SCREEN, IOUT}, "('   * Number of time intervals for flow = ', I4)", f.NINTFLOW);

    const std::int32_t np = flowdata.NPFLOW;
    for (std::int32_t j = 1; j <= nint; ++j) {
        reader::read_record(in, IIN, f.TFLOW(j), fio::arr(&f.PFLOW(1, j), np));
        reader::copy_record(out, ITRA, f.TFLOW(j), fio::arr(&f.PFLOW(1, j), np));
        reader::check_real(IOUT, src, "end time of interval", j, 0, f.TFLOW(j), reader::Allowed::finite);
        for (int k = 1; k <= np; ++k)
            reader::check_real(IOUT, src, "rate of interval", j, 0, f.PFLOW(k, j), reader::Allowed::finite);
        // The second end time is not compared with the first.
        if (j >= 3 && !(f.TFLOW(j) > f.TFLOW(j - 1))) {
            fio::write({SCREEN, IOUT}, "('*** ERROR in order of time intervals for flow')");
            stop_run();
        }
    }

    // The last interval ends with the trajectory.
    bdfile::check_last_end_time(IOUT, "flow", file, f.TFLOW(nint),
                                "('*** ERROR Last time interval for flow =', 1PE10.2, "
                                "' does not coincide with trajectory length =', 1PE10.2)");

    for (std::int32_t j = 1; j <= nint; ++j) {
        fio::write({SCREEN, IOUT}, "('     flow interval', I2, ' up to time', 1PE10.2, ' parameters:', 10(1PE10.2))", j,
                   f.TFLOW(j), fio::arr(&f.PFLOW(1, j), np));
    }
}

}  // namespace vardolin
