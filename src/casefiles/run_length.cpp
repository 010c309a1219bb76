// The run length of a Monte Carlo case, from the case input's NSTEPS and DELTAMC as the
// simulation data file gives them back.
#include "casefiles/run_length.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

#include "casefiles/case_names.hpp"
#include "casefiles/channels.hpp"
#include "casefiles/reader_support.hpp"
#include "records/run_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

using namespace channel;
constexpr int SCREEN = fio::SCREEN;
const caseinput_t& w = caseinput;

// A value of the simulation data file as its reader gets it back: written in its field (four
// significant digits) and read again, through the scratch channel, which must be open.
float in_four_digits(float v) {
    read_back([v](int ch) { fio::write(ch, "(G10.4)", v); }, v);
    return v;
}

float as_in_simulation_data_file(float v) {
    fio::open(SCRATCH, "", fio::Status::scratch);
    v = in_four_digits(v);
    fio::close(SCRATCH);
    return v;
}

// The steps a molecule runs for an NSTEPS of the main input file (scratch channel open); -1
// where the count would not fit.
std::int64_t steps_run(std::int64_t nsteps) {
    const float ttraj = in_four_digits(static_cast<float>(nsteps) * w.DELTAMC);
    std::int64_t steps = -1;
    if (!reader::steps_in_time(ttraj, in_four_digits(w.DELTAMC), 1000, steps)) return -1;
    return steps;
}

// The NSTEPS nearest to the case's whose run takes exactly that many steps, a multiple of nconf
// (so of lcm(1000, nconf), the steps being thousands): tried by the derivation the run makes,
// nearest first, among at most 2000 candidates up to the largest NSTEPS the main input file
// holds; 0 when none of them works.
std::int64_t working_nsteps(std::int64_t nconf) {
    const std::int64_t step = std::lcm(std::int64_t{1000}, nconf);
    const std::int64_t top = std::numeric_limits<std::int32_t>::max() / step;
    std::int64_t below = std::clamp<std::int64_t>(w.NSTEPS / step, 0, top);
    std::int64_t above = below + 1;
    std::int64_t found = 0;
    fio::open(SCRATCH, "", fio::Status::scratch);
    for (int tries = 0; tries < 2000 && found == 0 && (below >= 1 || above <= top); ++tries) {
        const bool down = below >= 1 && (above > top || w.NSTEPS - below * step <= above * step - w.NSTEPS);
        const std::int64_t candidate = (down ? below-- : above++) * step;
        if (steps_run(candidate) == candidate) found = candidate;
    }
    fio::close(SCRATCH);
    return found;
}

}  // namespace

float trajectory_time() { return static_cast<float>(w.NSTEPS) * w.DELTAMC; }

// A molecule runs the trajectory time over the step amplitude, rounded half up to a multiple of
// 1000 steps, as the simulation data file gives them back. A case whose molecules would run no
// step stores no conformation, and its results would be empty: refused while it has molecules.
void refuse_run_without_conformations() {
    if (morebddata.NMOL < 1) return;
    const float ttraj = as_in_simulation_data_file(trajectory_time());
    const float deltat = as_in_simulation_data_file(w.DELTAMC);
    if (reader::half_up_multiples(ttraj, deltat, 1000) >= 1.0f) return;
    fio::write({SCREEN, LOG},
               "('ERROR! NSTEPS=', I12, ' ROUNDED TO A MULTIPLE OF 1000 GIVES NO STEP:', /, "
               "'   NONE OF THE NCONF=', I12, ' CONFORMATIONS OF THE NMOL=', I7, ' MOLECULES WOULD BE STORED')",
               w.NSTEPS, morebddata.NCONF, morebddata.NMOL);
    stop_run();
}

void explain_nconf(int IOUT) {
    if (w.NCONFLINE <= 0) return;
    const std::int64_t nconf = static_cast<std::int64_t>(morebddata.NCONF) - 1;
    for (int ch : {SCREEN, IOUT}) {
        reader::write_main_input_line(ch, w.NCONFLINE);
        fio::write(ch,
                   "('    NCONF =', I7, ', the conformations stored per molecule after the starting one,', "
                   "' must be 1 or more')",
                   nconf);
    }
}

void explain_steps_per_conformation(int IOUT, std::int64_t nsteps, std::int64_t nconf) {
    if (w.NSTEPSLINE <= 0 || nconf < 1) return;
    const float ttraj = as_in_simulation_data_file(trajectory_time());
    const std::int64_t works = working_nsteps(nconf);
    for (int ch : {SCREEN, IOUT}) {
        reader::write_main_input_line(ch, w.NSTEPSLINE);
        fio::write(ch,
                   "('    NSTEPS =', I11, ' gives', I11, ' Monte Carlo steps, not a multiple of NCONF =', I7, "
                   "' (line', I6, ')')",
                   w.NSTEPS, nsteps, nconf, static_cast<std::int64_t>(w.NCONFLINE));
        fio::write(ch,
                   "('    (the trajectory time NSTEPS x DELTAMC is kept to 4 significant digits,', 1PE10.3, "
                   "', and over', /, '    DELTAMC rounded to a multiple of 1000 steps)')",
                   ttraj);
        if (works > 0)
            fio::write(ch, "('    NSTEPS =', I11, ' works: its run takes that many steps, a multiple of NCONF')",
                       works);
        else
            fio::write(ch,
                       "('    no NSTEPS near it gives a multiple of NCONF with this DELTAMC: give an NCONF that', "
                       "' divides', I11)",
                       nsteps);
    }
}

}  // namespace vardolin
