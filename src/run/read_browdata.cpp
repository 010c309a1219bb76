// The simulation data file reader: run lengths and stepping controls, their echo and copy,
// and the step, block, conformation and report counts derived from them.
#include <cstdint>

#include "records/run_records.hpp"
#include "run/readers.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

using fio::SCREEN;

// How the values are read from the input channel.
enum class In { none, list, unformatted };
// How the values are copied to the output channel.
enum class Out { none, list, unformatted };

// Chooses the read mode from the channel: 0 or below reads nothing, so each field keeps the value
// it held before the call. Channel 9 without the extended options is unformatted, except in work
// mode 3, where nothing is read. Any other channel is list-directed; for example IIN=9,
// extendedmode 0, workmode 1 gives unformatted.
In input_form(int iin) {
    if (iin <= 0) return In::none;
    if (iin == 9 && mode.extendedmode == 0) {
        return mode.workmode == 3 ? In::none : In::unformatted;
    }
    return In::list;
}

// Chooses the copy mode: channel 13 is always copied list-directed. Channel 9 is list-directed
// with the extended options, otherwise unformatted, or not copied in work mode 3. Any other
// positive channel is copied only with the extended options, list-directed.
Out output_form(int itra) {
    if (itra <= 0) return Out::none;
    if (itra == 13) return Out::list;
    if (itra == 9) {
        if (mode.extendedmode == 1) return Out::list;
        return mode.workmode == 3 ? Out::none : Out::unformatted;
    }
    return mode.extendedmode == 1 ? Out::list : Out::none;
}

// With In::none, v is left untouched. An unformatted read that meets the end of the file throws
// IoError naming the channel and its file instead of returning a partial record.
template <class T>
void read_value(In form, int ch, T& v) {
    if (form == In::list) {
        fio::read_list(ch, v);
    } else if (form == In::unformatted) {
        if (!fio::read_unformatted_eof(ch, v)) {
            throw fio::IoError("end of file", ch, fio::file_name(ch));
        }
    }
}

void copy_int(Out form, int ch, const std::int32_t& v) {
    if (form == Out::list) fio::write_list(ch, v);
    if (form == Out::unformatted) fio::write_unformatted(ch, v);
}

// Reals go to a list copy through the explicit 1PE15.8 edit descriptor, while integers use plain
// list output.
void copy_real(Out form, int ch, const float& v) {
    if (form == Out::list) fio::write(ch, "(1PE15.8)", v);
    if (form == Out::unformatted) fio::write_unformatted(ch, v);
}

}  // namespace

// Values are read in their file order: NMOL, tpre, TTRAJ, NCONF, NSCREEN, DELTAT, NPASOS when
// present, NPADIF, INTER, IORDER, ISEED, ICDM. Each one is echoed to screen and log even when
// nothing was read. The derived counts below need NPADIF, NPASOS and DELTAT, so every step and
// block check comes after all reads.
void readbrowdata(int IOUT, int IIN, int ITRA) {
    auto& md = morebddata;
    auto& bd = bddata;
    const In in = input_form(IIN);
    const Out out = output_form(ITRA);
    const bool ext = mode.extendedmode == 1;

    if (IIN > 0) fio::write({IOUT, SCREEN}, "('   *** Reading simulation data...')");
    if (ITRA > 0) fio::write({IOUT, SCREEN}, "('   *** Writing simulation data...')");

    read_value(in, IIN, md.NMOL);
    copy_int(out, ITRA, md.NMOL);
    fio::write({SCREEN, IOUT}, "('   * Number of molecules = ', I5)", md.NMOL);

    read_value(in, IIN, md.tpre);
    copy_real(out, ITRA, md.tpre);
    fio::write({SCREEN, IOUT}, "('   * Previous simulation time= ', 1PE9.2)", md.tpre);

    read_value(in, IIN, md.TTRAJ);
    copy_real(out, ITRA, md.TTRAJ);
    fio::write({SCREEN, IOUT}, "('   * Simulation trajectory time= ', 1PE9.2)", md.TTRAJ);

    read_value(in, IIN, md.NCONF);
    copy_int(out, ITRA, md.NCONF);
    fio::write({SCREEN, IOUT}, "('   * Number of conformations per molecule = ', I7)", md.NCONF);

    read_value(in, IIN, md.NSCREEN);
    copy_int(out, ITRA, md.NSCREEN);
    fio::write({SCREEN, IOUT}, "('   * No. of notifications of simulation advance = ', I4)",
               md.NSCREEN);

    read_value(in, IIN, bd.DELTAT);
    copy_real(out, ITRA, bd.DELTAT);
    fio::write({SCREEN, IOUT}, "('   * Deltat (brownian time step) = ', 1PE10.3)", bd.DELTAT);

    // Steps per block: in the file with the extended options or in an unformatted trajectory;
    // otherwise as many as the steps between refreshes.
    const bool npasos_in_file = ext || in == In::unformatted;
    // NPASOS comes before NPADIF in the file, so this read must precede the next one.
    if (npasos_in_file) read_value(in, IIN, bd.NPASOS);
    read_value(in, IIN, bd.NPADIF);
    // When nothing is read, NPASOS keeps its earlier value rather than being tied to NPADIF.
    if (!npasos_in_file && in != In::none) bd.NPASOS = bd.NPADIF;
    // The copy carries the steps per block only where a reader of the copy expects them.
    if (out == Out::unformatted) {
        fio::write_unformatted(ITRA, bd.NPASOS);
    } else if (out == Out::list && ext && (ITRA == 13 || ITRA == 9)) {
        // A list copy carries NPASOS only with the extended options, matching input_form, which
        // reads it back only then or from an unformatted file.
        fio::write_list(ITRA, bd.NPASOS);
    }
    if (ext) {
        fio::write({SCREEN, IOUT}, "('   * Number of consecutive steps = ', I5)", bd.NPASOS);
    }
    copy_int(out, ITRA, bd.NPADIF);
    fio::write({SCREEN, IOUT}, "('   * Steps without recalc. supermatrix= ', I3)", bd.NPADIF);

    read_value(in, IIN, bd.INTER);
    copy_int(out, ITRA, bd.INTER);
    fio::write({SCREEN, IOUT}, "('   * Type of hydrodynamic interaction = ', I1)", bd.INTER);

    read_value(in, IIN, bd.IORDER);
    copy_int(out, ITRA, bd.IORDER);
    fio::write({SCREEN, IOUT}, "('   * Order of Brownian dynamics algorithm = ', I1)", bd.IORDER);

    read_value(in, IIN, bd.ISEED);
    copy_int(out, ITRA, bd.ISEED);
    fio::write({SCREEN, IOUT}, "('   * Integer seed for random number generation = ', I9)",
               bd.ISEED);
    // Seeds are 0 or above.
    if (bd.ISEED < 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Integer seed for random number generation ISEED=', I11, /, "
                   "'must not be negative')",
                   bd.ISEED);
        stop_run();
    }

    read_value(in, IIN, bd.ICDM);
    copy_int(out, ITRA, bd.ICDM);
    fio::write({SCREEN, IOUT}, "('   * Flag for reduction to CDM (0-no 1-yes) = ', I9)", bd.ICDM);

    // Steps per block must be a whole multiple of the steps between refreshes.
    if (bd.NPADIF == 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Steps without recalc. supermatrix NPADIF=', I3, /, "
                   "'must not be 0')",
                   bd.NPADIF);
        stop_run();
    }
    // INTER 9 and NPADIF -1 skip this check. NPADIF 0 was rejected just above, so the modulo
    // cannot divide by zero. Example: NPASOS 10, NPADIF 4 leaves 2 and stops the run.
    if (bd.INTER != 9 && bd.NPADIF != -1 && bd.NPASOS % bd.NPADIF != 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Number of consecutive steps is not an', /, "
                   "'integer multiple of number of steps without ', /, 'recalc. supermatrix')");
        stop_run();
    }

    // Number of steps: the trajectory time over the time step, rounded half up to a multiple
    // of 1000, in single precision.
    if (!(bd.DELTAT > 0.0f)) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Time step (Deltat) =', 1PE10.3, /, 'must be greater than 0')",
                   bd.DELTAT);
        stop_run();
    }
    const float t = md.TTRAJ / 1000.0f;
    // Adding 0.5 before the truncating cast rounds half up for positive values. Example: TTRAJ
    // 1.0, DELTAT 1e-6 gives t 1e-3 and x about 1000.5, so k 1000 and 1,000,000 steps.
    const float x = t / bd.DELTAT + 0.5f;
    // 1000 k must fit a signed 64-bit integer.
    constexpr float kmax = 9.2233720e15f;
    // A NaN fails both comparisons and stops the run here too.
    if (!(x < kmax && x > -kmax)) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Number of simulation steps in trajectory out of range:', /, "
                   "'trajectory time=', 1PE10.3, ' time step=', 1PE10.3)",
                   md.TTRAJ, bd.DELTAT);
        stop_run();
    }
    const std::int64_t nsteps = 1000 * static_cast<std::int64_t>(x);
    // The stored time is t times 1000, TTRAJ again up to float rounding, not nsteps times DELTAT.
    md.TTRAJ = t * 1000.0f;
    fio::write({SCREEN, IOUT}, "('   * Number of simulation steps in trajectory = ', I10)", nsteps);

    // Blocks of consecutive steps.
    if (bd.NPASOS == 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Number of consecutive steps NPASOS=', I5, /, "
                   "'must not be 0')",
                   bd.NPASOS);
        stop_run();
    }
    {
        // NPASOS -1 gives nblocks = -nsteps, and the product check holds since -nsteps times -1 is
        // nsteps. The multiply-back test catches both a remainder and a count cut to 32 bits.
        // Example: 1,000,000 steps with NPASOS 3 gives 333,333 blocks, back 999,999, and the run
        // stops.
        const std::int64_t q = (bd.NPASOS == -1) ? -nsteps : nsteps / bd.NPASOS;
        md.nblocks = static_cast<std::int32_t>(q);  // low 32 bits
        std::int64_t back = 0;
        if (__builtin_mul_overflow(static_cast<std::int64_t>(md.nblocks), bd.NPASOS, &back) ||
            back != nsteps) {
            fio::write({SCREEN, IOUT},
                       "('***** ERROR: Number of brownian steps in trajectory ', /, "
                       "'is not an integer multiple of number of steps without', /, "
                       "'recalculating supermatrix')");
            stop_run();
        }
    }
    fio::write({SCREEN, IOUT}, "('   * Number of blocks of consecutive brownian steps = ', I10)",
               md.nblocks);

    // Blocks between stored conformations.
    if (md.NCONF == 1) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Number of conformations per molecule NCONF=', I7, /, "
                   "'(the starting one included) leaves no conformation to store')",
                   md.NCONF);
        stop_run();
    }
    {
        const std::int64_t nconf1 = static_cast<std::int64_t>(md.NCONF) - 1;
        md.nblkconf = static_cast<std::int32_t>(md.nblocks / nconf1);  // low 32 bits
        // Divisibility is enforced only when a copy is written (ITRA > 0). Without one, nblkconf
        // is the truncated quotient. Example: 100,000 blocks with NCONF 11 give 10,000 blocks per
        // stored conformation.
        if (ITRA > 0 && static_cast<std::int64_t>(md.nblkconf) * nconf1 != md.nblocks) {
            fio::write({SCREEN, IOUT},
                       "('***** ERROR: Number of blocks of brownian steps in ', /, "
                       "'trayectory is not an integer multiple of number', /, "
                       "'of conformations minus 1')");
            // The two counts go only to the screen, list-directed, after the message.
            fio::write_list(SCREEN, md.nblocks, nconf1);
            stop_run();
        }
    }
    fio::write({SCREEN, IOUT}, "('   * Number of blocks for a new conformation = ', I8)",
               md.nblkconf);

    // Blocks between screen reports.
    if (md.NSCREEN == 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Number of notifications on screen NSCREEN=', I4, /, "
                   "'must not be 0')",
                   md.NSCREEN);
        stop_run();
    }
    {
        // This check applies whatever ITRA is. Example: 100,000 blocks with NSCREEN 10 give a
        // report every 10,000 blocks; NSCREEN 3 leaves a remainder and stops.
        const std::int64_t q = static_cast<std::int64_t>(md.nblocks) / md.NSCREEN;
        md.nblknotif = static_cast<std::int32_t>(q);
        if (static_cast<std::int64_t>(md.nblknotif) * md.NSCREEN != md.nblocks) {
            fio::write({SCREEN, IOUT},
                       "('***** ERROR: Number of blocks of brownian steps in', /, "
                       "'trayectory is not an integer multiple of number of ', /, "
                       "'notifications on screen')");
            stop_run();
        }
    }
    fio::write({SCREEN, IOUT},
               "('   * Number of blocks for a new notification on ', 'screen = ', I8)",
               md.nblknotif);
}

}  // namespace vardolin
