// The head of a case: its file names read from the main input file or built from the generic
// name, the tests that they name distinct files of the run, and the log, trajectory and
// Monte Carlo files opened for it; in work mode 3 the conversion of the case body into the case
// data files, in work mode 1 that of the physical-unit case.
#pragma once

#include <array>
#include <string>

#include "casefiles/channels.hpp"
#include "records/records.hpp"
#include "runtime/fio.hpp"
#include "runtime/fstring.hpp"

namespace vardolin {

extern const char* const BANNER_MC;
extern const char* const BANNER_BD;

// One record of the trajectory file: unformatted, or free format with the extended options.
template <class... Ts>
void traj_record(const Ts&... v) {
    if (mode.extendedmode == 1)
        fio::write_list(channel::TRAJ, v...);
    else
        fio::write_unformatted(channel::TRAJ, v...);
}

// "finalcoor" followed by the main input file's name, built through the scratch channel 1
// (connected), into driverkept.FINALCOORDFILE.
void build_final_coordinates_name();

// The seven file names of a case, in the order the main input file and the trajectory file give
// them, and what each names.
std::array<FString<30>*, 7> case_files();
extern const char* const CASE_FILE_KINDS[7];

// Reads the next case head from the main input file; false at the end marker.
bool read_case_head();

// Monte Carlo: every output name checked, the log, trajectory, Monte Carlo trajectory, results
// and summary files opened, the case body converted into the three case data files.
void mc_case_head();

// Work modes 1 and 2: the names of the case head checked before any file of the case is opened
// (bd_case_names), then the log and trajectory files as scratch files and the reduced constants
// or the physical-unit conversion (bd_case_head). name_bd_outputs gives the scratch files their
// names once every input file of the case has been read; keep_log_of_stopped_case names the log
// of a case stopped before.
void bd_case_names();
void bd_case_head();
void name_bd_outputs();
void keep_log_of_stopped_case();

// A Monte Carlo case whose property set writes the hydrodynamic listing is refused when that file
// is an input file of the run or another of its output files.
void check_mc_listing_name();

// The help after an input file of a Brownian case in reduced quantities that does not exist.
std::string missing_case_file(const fio::IoError& e);

}  // namespace vardolin
