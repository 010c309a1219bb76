// The electric-field file reader: field type, time intervals with their end times and
// parameters, and for type 1 the charged beads; their echo, tests and copy. Nothing applies the
// field: the records serve the echo and the trajectory copy only.
#include <cstdint>

#include "dynamics/case_file_support.hpp"
#include "dynamics/case_files.hpp"
#include "records/dynamics_records.hpp"
#include "records/records.hpp"

namespace vardolin {

void readelecdata(int IOUT, int IIN, int ITRA) {
    using fio::SCREEN;
    using reader::Form;
    auto& f = elecfield;
    auto& q = elefield;
    // Every item read is copied in free format, one record per read.
    const Form in = Form::list;
    const Form out = ITRA >= 0 ? Form::list : Form::none;
    const std::string file = fio::file_name(IIN);
    const reader::Source src{"electric-field", file, IIN};

    fio::write({IOUT, SCREEN}, "('** Reading time-dependent electrical data')");

    reader::read_record(in, IIN, f.itypeelec);
    reader::copy_record(out, ITRA, f.itypeelec);
    fio::write({SCREEN, IOUT}, "('   * Type of electric interaction = ', I1)", f.itypeelec);

    std::int32_t nint = f.NINTELEC;
    reader::read_record(in, IIN, nint);
    bdfile::check_range(IOUT, "electric-field", file, "number of time intervals NINTELEC", nint, 0, MAXFLOWINT);
    f.NINTELEC = nint;
    reader::copy_record(out, ITRA, f.NINTELEC);
    fio::write({SCREEN, IOUT}, "('   * Number of time intervals for elect. inter. = ', I4)", f.NINTELEC);

    const std::int32_t npelec = f.itypeelec > 1 ? 1 : 0;
    for (std::int32_t j = 1; j <= nint; ++j) {
        reader::read_record(in, IIN, f.TELEC(j), fio::arr(&f.PELEC(1, j), npelec));
        reader::copy_record(out, ITRA, f.TELEC(j), fio::arr(&f.PELEC(1, j), npelec));
        reader::check_real(IOUT, src, "end time of interval", j, 0, f.TELEC(j), reader::Allowed::finite);
        for (int k = 1; k <= npelec; ++k)
            reader::check_real(IOUT, src, "parameter of interval", j, 0, f.PELEC(k, j), reader::Allowed::finite);
        fio::write({IOUT, SCREEN}, "(10X, 'Up to time', 1PE10.3, '  elec. parameters are:', 5(1PE10.3))", f.TELEC(j),
                   fio::arr(&f.PELEC(1, j), npelec));
        if (j >= 3 && !(f.TELEC(j) > f.TELEC(j - 1))) {
            fio::write({SCREEN, IOUT}, "('*** ERROR in order of time intervals', ' for electrical interactions')");
            stop_run();
        }
    }

    // The last interval ends with the trajectory; with no interval the last end time is 0.
    bdfile::check_last_end_time(IOUT, "electric-field", file, nint > 0 ? f.TELEC(nint) : 0.0f,
                                "('*** ERROR Last time interval for elect-inter. =', 1PE10.2, "
                                "' does not coincide with trajectory length =', 1PE10.2)");

    if (f.itypeelec != 1) return;
    std::int32_t nq = q.NQ;
    reader::read_record(in, IIN, nq);
    bdfile::check_range(IOUT, "electric-field", file, "number of charged beads NQ", nq, 0, MAXBEADS);
    q.NQ = nq;
    reader::copy_record(out, ITRA, q.NQ);
    fio::write({SCREEN, IOUT},
               "('   * For field type 1, there are', I3, '  charged beads', ' with the following charges:')", q.NQ);
    for (std::int32_t k = 1; k <= nq; ++k) {
        reader::read_record(in, IIN, q.IQ(k), q.QCH(k));
        reader::copy_record(out, ITRA, q.IQ(k), q.QCH(k));
        reader::check_real(IOUT, src, "charge of charged bead entry", k, 0, q.QCH(k), reader::Allowed::finite);
        fio::write({SCREEN, IOUT}, "(10X, I3, 2X, F6.0)", q.IQ(k), q.QCH(k));
        if (q.IQ(k) > pos.N) {
            fio::write({SCREEN, IOUT},
                       "('**** ERROR: Index of charge bearing bead:', I4, '  Larger than total number:', I4)", q.IQ(k),
                       pos.N);
            stop_run();
        }
    }
}

}  // namespace vardolin
