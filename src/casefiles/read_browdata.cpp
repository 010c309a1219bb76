// The simulation data file reader: run lengths and stepping controls, their echo and copy,
// and the step, block, conformation and report counts derived from them.
#include <cmath>
#include <cstdint>
#include <string>

#include "casefiles/run_length.hpp"
#include "casefiles/reader_support.hpp"
#include "casefiles/readers.hpp"
#include "records/run_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

using fio::SCREEN;
using reader::Form;

Form simdata_input_form(int iin) {
    if (iin <= 0) return Form::none;
    if (iin == 9 && mode.extendedmode == 0) {
        return mode.workmode == 3 ? Form::none : Form::unformatted;
    }
    return Form::list;
}

Form simdata_copy_form(int itra) {
    if (itra <= 0) return Form::none;
    if (itra == 13) return Form::list;
    if (itra == 9) {
        if (mode.extendedmode == 1) return Form::list;
        return mode.workmode == 3 ? Form::none : Form::unformatted;
    }
    return mode.extendedmode == 1 ? Form::list : Form::none;
}

// One value of the file: where it is stored (an integer or a real), its echo on the screen and
// the log, and the test it must pass once echoed (nullptr: none).
struct SimValue {
    std::int32_t* i;
    float* r;
    const char* echo;
    void (*test)(int IOUT);
};

// Set while a Brownian case's simulation data file is read (work mode 2: the driver's read;
// work mode 1: the read of the physical-unit file and the driver's read of its reduced copy),
// whose counts no other input has tested: a run that would have nothing to do (no molecule, no
// stored conformation, no step) or counts that have no meaning are refused there, with one rule
// for both work modes, as the Monte Carlo case input refuses its own.
bool brownian_case = false;
// Set for the file of a case in reduced quantities (work mode 2), whose NCONF counts the
// starting conformation too.
bool reduced_case = false;

// Counts that must not be negative in a Brownian case.
void refuse_negative(int IOUT, const char* fmt, std::int64_t v) {
    if (!brownian_case || v >= 0) return;
    fio::write({SCREEN, IOUT}, fmt, v);
    stop_run();
}

void test_nmol(int IOUT) {
    refuse_negative(IOUT, "('***** ERROR: Number of molecules NMOL=', I11, /, 'must not be negative')",
                    morebddata.NMOL);
}

void test_nscreen(int IOUT) {
    refuse_negative(IOUT, "('***** ERROR: Number of notifications on screen NSCREEN=', I11, /, 'must not be negative')",
                    morebddata.NSCREEN);
}

// NCONF counts the starting conformation: 1 has its own message below.
void test_nconf(int IOUT) {
    if (!reduced_case || morebddata.NCONF > 0) return;
    fio::write({SCREEN, IOUT},
               "('***** ERROR: Number of conformations per molecule NCONF=', I11, /, "
               "'(the starting one included) must be at least 2')",
               morebddata.NCONF);
    stop_run();
}

// A heating time runs forward: 0 for none.
void test_tpre(int IOUT) {
    if (morebddata.tpre >= 0.0f) return;
    fio::write({SCREEN, IOUT},
               "('***** ERROR: Previous (heating) time tpre=', 1PE10.3, /, 'must not be negative (0 for none)')",
               morebddata.tpre);
    stop_run();
}

// Seeds are 0 or above.
void test_seed(int IOUT) {
    if (bddata.ISEED < 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Integer seed for random number generation ISEED=', I11, /, "
                   "'must not be negative')",
                   bddata.ISEED);
        stop_run();
    }
}

// The values before the steps per block, and those after the steps between refreshes.
const SimValue HEAD[] = {
    {&morebddata.NMOL, nullptr, "('   * Number of molecules = ', I5)", test_nmol},
    {nullptr, &morebddata.tpre, "('   * Previous simulation time= ', 1PE9.2)", test_tpre},
    {nullptr, &morebddata.TTRAJ, "('   * Simulation trajectory time= ', 1PE9.2)", nullptr},
    {&morebddata.NCONF, nullptr, "('   * Number of conformations per molecule = ', I7)", test_nconf},
    {&morebddata.NSCREEN, nullptr, "('   * No. of notifications of simulation advance = ', I4)", test_nscreen},
    {nullptr, &bddata.DELTAT, "('   * Deltat (brownian time step) = ', 1PE10.3)", nullptr},
};
const SimValue TAIL[] = {
    {&bddata.INTER, nullptr, "('   * Type of hydrodynamic interaction = ', I1)", nullptr},
    {&bddata.IORDER, nullptr, "('   * Order of Brownian dynamics algorithm = ', I1)", nullptr},
    {&bddata.ISEED, nullptr, "('   * Integer seed for random number generation = ', I9)", test_seed},
    {&bddata.ICDM, nullptr, "('   * Flag for reduction to CDM (0-no 1-yes) = ', I9)", nullptr},
};

// ---- real values of the file: each must be a finite number ----------------------------------
const char* sim_real_name(const float* r) {
    if (r == &morebddata.tpre) return "previous (heating) time tpre";
    if (r == &morebddata.TTRAJ) return "trajectory time TTRAJ";
    return "time step DELTAT";
}

void check_sim_real(int IOUT, int IIN, const float* r) {
    const std::string file = IIN > 0 ? fio::file_name(IIN) : browfiles.BROWFILE.str();
    reader::check_real(IOUT, {"simulation data", file, IIN}, sim_real_name(r), 0, 0, *r, reader::Allowed::finite);
}
// ---------------------------------------------------------------------------------------------

// Reads, copies (reals in free format as 1PE15.8) and echoes one value, then tests it.
void read_sim_value(const SimValue& v, int IOUT, Form in, int IIN, Form out, int ITRA) {
    if (v.i != nullptr) {
        reader::read_record(in, IIN, *v.i);
        reader::copy_record(out, ITRA, *v.i);
        fio::write({SCREEN, IOUT}, v.echo, *v.i);
    } else {
        reader::read_record(in, IIN, *v.r);
        if (out == Form::list) fio::write(ITRA, "(1PE15.8)", *v.r);
        if (out == Form::unformatted) fio::write_unformatted(ITRA, *v.r);
        fio::write({SCREEN, IOUT}, v.echo, *v.r);
        check_sim_real(IOUT, IIN, v.r);
    }
    if (v.test != nullptr) v.test(IOUT);
}

// The divisions that must come out whole.
const reader::ExactDivision STEPS_PER_BLOCK = {
    "('***** ERROR: Number of brownian steps in trajectory ', /, "
    "'is not an integer multiple of number of steps without', /, "
    "'recalculating supermatrix')",
    false};
const reader::ExactDivision BLOCKS_PER_CONFORMATION = {
    "('***** ERROR: Number of blocks of brownian steps in ', /, "
    "'trayectory is not an integer multiple of number', /, "
    "'of conformations minus 1')",
    true};
const reader::ExactDivision BLOCKS_PER_NOTIFICATION = {
    "('***** ERROR: Number of blocks of brownian steps in', /, "
    "'trayectory is not an integer multiple of number of ', /, "
    "'notifications on screen')",
    false};

}  // namespace

void readbrowdata(int IOUT, int IIN, int ITRA) {
    auto& md = morebddata;
    auto& bd = bddata;
    const Form in = simdata_input_form(IIN);
    const Form out = simdata_copy_form(ITRA);
    const bool ext = mode.extendedmode == 1;
    brownian_case = mode.workmode != 3 && in != Form::none;
    reduced_case = mode.workmode == 2 && in != Form::none;

    if (IIN > 0) fio::write({IOUT, SCREEN}, "('   *** Reading simulation data...')");
    if (ITRA > 0) fio::write({IOUT, SCREEN}, "('   *** Writing simulation data...')");

    for (const SimValue& v : HEAD) read_sim_value(v, IOUT, in, IIN, out, ITRA);

    // Steps per block: in the file with the extended options or in an unformatted trajectory;
    // otherwise as many as the steps between refreshes.
    const bool npasos_in_file = ext || in == Form::unformatted;
    // A file written for the programs without the extended options lacks the NPASOS line: its
    // last value is then missing.
    const auto without_npasos_line = [&](const fio::IoError& e) -> std::string {
        if (!(ext && in == Form::list && e.end_of_file())) return {};
        return "the programs with the extended options (vardolin-bd-ext, vardolin-bdphys-ext) read NPASOS,\n"
               "the steps per block, on the line after the time step DELTAT: the simulation data file has one\n"
               "line more than for vardolin-bd and vardolin-bdphys";
    };
    fio::with_io_help(
        [&] {
            if (npasos_in_file) reader::read_record(in, IIN, bd.NPASOS);
            reader::read_record(in, IIN, bd.NPADIF);
        },
        without_npasos_line);
    if (!npasos_in_file && in != Form::none) bd.NPASOS = bd.NPADIF;
    // The copy carries the steps per block only where a reader of the copy expects them.
    if (out == Form::unformatted) {
        fio::write_unformatted(ITRA, bd.NPASOS);
    } else if (out == Form::list && ext && (ITRA == 13 || ITRA == 9)) {
        fio::write_list(ITRA, bd.NPASOS);
    }
    if (ext) {
        fio::write({SCREEN, IOUT}, "('   * Number of consecutive steps = ', I5)", bd.NPASOS);
    }
    reader::copy_record(out, ITRA, bd.NPADIF);
    fio::write({SCREEN, IOUT}, "('   * Steps without recalc. supermatrix= ', I3)", bd.NPADIF);

    fio::with_io_help([&] { for (const SimValue& v : TAIL) read_sim_value(v, IOUT, in, IIN, out, ITRA); },
                      without_npasos_line);

    // Without the extended options NPASOS is NPADIF: the message names the value of the file.
    refuse_negative(IOUT, "('***** ERROR: Steps without recalc. supermatrix NPADIF=', I11, /, 'must not be negative')",
                    bd.NPADIF);
    refuse_negative(IOUT, "('***** ERROR: Number of consecutive steps NPASOS=', I11, /, 'must not be negative')",
                    bd.NPASOS);

    // Steps per block must be a whole multiple of the steps between refreshes.
    if (bd.NPADIF == 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Steps without recalc. supermatrix NPADIF=', I3, /, "
                   "'must not be 0')",
                   bd.NPADIF);
        stop_run();
    }
    if (bd.INTER != 9 && bd.NPADIF != -1 && bd.NPASOS % bd.NPADIF != 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Number of consecutive steps is not an', /, "
                   "'integer multiple of number of steps without ', /, 'recalc. supermatrix')");
        stop_run();
    }

    // Number of steps: the trajectory time over the time step, rounded half up to a multiple
    // of 1000, in single precision.
    if (!(bd.DELTAT > 0.0f)) {
        fio::write({SCREEN, IOUT}, "('***** ERROR: Time step (Deltat) =', 1PE10.3, /, 'must be greater than 0')",
                   bd.DELTAT);
        stop_run();
    }
    std::int64_t nsteps = 0;
    if (!reader::steps_in_time(md.TTRAJ, bd.DELTAT, 1000, nsteps)) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Number of simulation steps in trajectory out of range:', /, "
                   "'trajectory time=', 1PE10.3, ' time step=', 1PE10.3)",
                   md.TTRAJ, bd.DELTAT);
        stop_run();
    }
    // The trajectory time keeps the rounding of its passage through thousands of steps.
    md.TTRAJ = md.TTRAJ / 1000.0f * 1000.0f;
    fio::write({SCREEN, IOUT}, "('   * Number of simulation steps in trajectory = ', I10)", nsteps);
    if (brownian_case && md.NMOL > 0 && nsteps <= 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Trajectory time TTRAJ=', 1PE10.3, ' over time step Deltat=', 1PE10.3, /, "
                   "'gives', I12, ' steps (rounded to a multiple of 1000): no conformation of the NMOL=', I7, "
                   "' molecules would be stored', /, 'TTRAJ must be at least 500 time steps')",
                   md.TTRAJ, bd.DELTAT, nsteps, md.NMOL);
        stop_run();
    }

    // Blocks of consecutive steps.
    if (bd.NPASOS == 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Number of consecutive steps NPASOS=', I5, /, "
                   "'must not be 0')",
                   bd.NPASOS);
        stop_run();
    }
    md.nblocks = reader::exact_quotient(IOUT, nsteps, bd.NPASOS, STEPS_PER_BLOCK);
    fio::write({SCREEN, IOUT}, "('   * Number of blocks of consecutive brownian steps = ', I10)", md.nblocks);

    // Blocks between stored conformations. A Monte Carlo case's file holds NCONF + 1 of its main
    // input file, where any NCONF below 1 leaves no conformation to store (a negative one would
    // give a negative count of blocks between them); the refusal then names NCONF there.
    const bool mc_case = mode.workmode == 3 && in != Form::none;
    if (md.NCONF == 1 || (mc_case && md.NCONF < 1)) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Number of conformations per molecule NCONF=', I7, /, "
                   "'(the starting one included) leaves no conformation to store')",
                   md.NCONF);
        if (mc_case) explain_nconf(IOUT);
        stop_run();
    }
    // Tested only where the conformations are copied out.
    md.nblkconf =
        reader::exact_quotient(IOUT, md.nblocks, static_cast<std::int64_t>(md.NCONF) - 1, BLOCKS_PER_CONFORMATION,
                               ITRA > 0, mc_case ? explain_steps_per_conformation : nullptr);
    fio::write({SCREEN, IOUT}, "('   * Number of blocks for a new conformation = ', I8)", md.nblkconf);

    // Blocks between screen reports.
    if (md.NSCREEN == 0) {
        fio::write({SCREEN, IOUT},
                   "('***** ERROR: Number of notifications on screen NSCREEN=', I4, /, "
                   "'must not be 0')",
                   md.NSCREEN);
        stop_run();
    }
    md.nblknotif = reader::exact_quotient(IOUT, md.nblocks, md.NSCREEN, BLOCKS_PER_NOTIFICATION);
    fio::write({SCREEN, IOUT}, "('   * Number of blocks for a new notification on ', 'screen = ', I8)", md.nblknotif);
}

}  // namespace vardolin
