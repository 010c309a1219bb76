// The head of a case: its file names, the tests that they name distinct files of the run, and
// the files opened for it.
#include "run/case_head.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "casefiles/case_input.hpp"
#include "casefiles/case_names.hpp"
#include "casefiles/reader_support.hpp"
#include "dynamics/case_files.hpp"
#include "properties/hydrodynamics.hpp"
#include "properties/property_sets.hpp"
#include "records/dynamics_records.hpp"

namespace vardolin {

using namespace channel;
constexpr int SCREEN = fio::SCREEN;

const char* const BANNER_MC =
    "(/, /, 5X, 70('='), /, 25X, 'Program QUENTARISO', /, 9X, "
    "'ZORVENTIKA and QUENTARISO: Conformational search and', /, 12X, "
    "'Monte Carlo calculation of solution properties', /, 20X, "
    "'of rigid and flexible bead models', /, 5X, 70('='), /)";
const char* const BANNER_BD =
    "(/, /, 5X, 70('='), /, 25X, 'Program TESKAMOR', /, 9X, "
    "'VARDOLIN: Algorithms and Tools for Simulation of the', /, 9X, "
    "'Conformation and Dynamics of Flexible Molecules and', /, 18X, "
    "'Nanoparticles in Dilute Solution', /, 5X, 70('='), /)";

namespace {

FString<22>& GENERICFILENAME = driverkept.GENERICFILENAME;
FString<30>& WALLFILE = driverkept.WALLFILE;
FString<40>& FINALCOORDFILE = driverkept.FINALCOORDFILE;
FString<30>& FLOWFILE = flowfield.FLOWFILE;
FString<30>& ELECFILE = elecfield.ELECFILE;
FString<30>& SPECFILE = intatom.SPECFILE;

// The generic name followed by an 8-character suffix, written through the scratch channel 1
// as one free-format record and read back: the result ends at the first blank, comma or slash
// and keeps at most 30 characters.
void build_name(std::string_view suffix, FString<30>& name) {
    read_back([suffix](int ch) { fio::write_list(ch, GENERICFILENAME.trimmed(), suffix); }, name);
}

}  // namespace

// "finalcoor" followed by the main input file's name, built through the scratch channel 1.
void build_final_coordinates_name() {
    read_back([](int ch) { fio::write(ch, "(A9, A30)", std::string_view("finalcoor"), generafiles.INPUTFILE); },
              FINALCOORDFILE);
}

// Opens the log, trajectory, Monte Carlo trajectory, results and summary files of a Monte Carlo
// case, then converts the case body into the three case data files.
void mc_case_head() {
    // Every name first, so that a case whose files would overwrite one another (or the main
    // input file, its case data files or a file of an earlier case) is refused before any of
    // them is opened.
    fio::open(SCRATCH, "scratch.txt", fio::Status::scratch);
    if (mode.extendedmode == 1) {
        build_name("-log.txt", generafiles.LOGFILE);
        build_name("-tra.txt", browfiles.TRAJFILE);
    }
    build_name("-tmc.txt", moncarfiles.TMCFILE);
    build_name("-res.txt", moncarfiles.RESFILE);
    build_name("-val.txt", moncarfiles.VALFILE);
    build_final_coordinates_name();
    fio::close(SCRATCH);
    const bool ext = mode.extendedmode == 1;
    check_case_file_names(GENERICFILENAME.trimmed(),
                          {{"Monte Carlo trajectory file", moncarfiles.TMCFILE.trimmed()},
                           {"results file", moncarfiles.RESFILE.trimmed()},
                           {"summary file", moncarfiles.VALFILE.trimmed()},
                           {"final-coordinates file", FINALCOORDFILE.trimmed(), false, true},
                           {"log file", ext ? generafiles.LOGFILE.trimmed() : std::string_view()},
                           {"trajectory file", ext ? browfiles.TRAJFILE.trimmed() : std::string_view()}});

    if (mode.extendedmode == 1) {
        fio::open(LOG, generafiles.LOGFILE.trimmed(), fio::Status::unknown);
        fio::write(LOG, BANNER_MC);
        fio::write(SCREEN, "('Log/Results file is open: ', A30)", generafiles.LOGFILE);
        fio::write(LOG, "('Log/Results (THIS)   file: ', A30)", generafiles.LOGFILE);
        fio::write_list(LOG, "Work mode: Monte Carlo,physical units", mode.workmode);
        fio::write(SCREEN, "('NEW CASE ', 50('='))");
        fio::write(LOG, "('Main input data file is open: ', A30)", generafiles.INPUTFILE);
        fio::write({SCREEN, LOG}, "('Begin data reading in Monte Carlo mode')");
        fio::open(TRAJ, browfiles.TRAJFILE.trimmed(), fio::Status::unknown);
        fio::write({SCREEN, LOG},
                   "('Open trajectory file:', A30, /, "
                   "'   Write heading lines with names of the other files...')",
                   browfiles.TRAJFILE);
        fio::write_list(TRAJ, generafiles.INPUTFILE);
        fio::write_list(TRAJ, mode.workmode);
    } else {
        fio::open(LOG, "", fio::Status::scratch);
        fio::open(TRAJ, "", fio::Status::scratch, fio::Form::unformatted);
    }

    fio::open(TMC, moncarfiles.TMCFILE.trimmed(), fio::Status::unknown);
    fio::write({SCREEN, LOG}, "('Open Monte Carlo trajectory file:', A30)", moncarfiles.TMCFILE);

    fio::write({SCREEN, LOG}, "('Open Monte Carlo results file:', A30)", moncarfiles.RESFILE);
    fio::open(RES, moncarfiles.RESFILE.trimmed(), fio::Status::unknown);
    fio::write(RES, BANNER_MC);

    fio::write_list(TMC, moncarfiles.TMCFILE);
    fio::write_list(TMC, moncarfiles.RESFILE);
    fio::write(RES, "('Main results file (THIS FILE): ', A30, /, 'MonteCarlo trajectory file: ', A30)",
               moncarfiles.RESFILE, moncarfiles.TMCFILE);

    fio::write({SCREEN, LOG}, "('Open Monte Carlo summary file for multiexecution:', A30)", moncarfiles.VALFILE);
    fio::open(VAL, moncarfiles.VALFILE.trimmed(), fio::Status::unknown);

    quentarisoinput();

    FLOWFILE = "-";
    ELECFILE = "-";
    WALLFILE = "-";
    SPECFILE = "-";
    units.UNITT = 1.0f;
}

// The seven file names of a case, in the order the main input file and the trajectory file give
// them.
std::array<FString<30>*, 7> case_files() {
    return {&browfiles.moleculefile, &browfiles.INITFILE, &FLOWFILE, &ELECFILE, &WALLFILE, &SPECFILE,
            &browfiles.BROWFILE};
}

// What the seven file names of a case name, in the order of case_files().
const char* const CASE_FILE_KINDS[7] = {
    "molecular file", "initial-coordinates file", "flow file",           "electric-field file",
    "wall file",      "special-forces file",      "simulation data file"};

namespace {

// The hydrodynamic listing, when the case's property set writes one (the default file of
// channel 2 in the working folder); "" when it writes none.
std::string listing_of_case() { return property_set_lists() ? hydro_listing_file() : std::string(); }

// The log, trajectory and final-coordinates files of a Brownian case (and the hydrodynamic
// listing of its property set) must not overwrite an input file of the run (the main input
// file, a file this case or an earlier one names) nor each other or an output file of an
// earlier case: refused before any of them is opened.
// `inputs` are the seven names the case head gives ("-" for none).
void check_bd_output_names(const std::array<FString<30>, 7>& inputs) {
    fio::open(SCRATCH, "", fio::Status::scratch);
    build_final_coordinates_name();
    fio::close(SCRATCH);
    std::vector<CaseFile> files;
    for (int k = 0; k < 7; ++k)
        if (inputs[k].first() != '-') files.push_back({CASE_FILE_KINDS[k], inputs[k].trimmed(), true});
    files.push_back({"log file", generafiles.LOGFILE.trimmed()});
    files.push_back({"trajectory file", browfiles.TRAJFILE.trimmed()});
    files.push_back({"final-coordinates file", FINALCOORDFILE.trimmed(), false, true});
    const std::string listing = listing_of_case();
    files.push_back({"hydrodynamic listing", listing, false, true});
    check_run_files("Log file", generafiles.LOGFILE.trimmed(), files,
                    "AN OUTPUT FILE MUST NOT OVERWRITE AN INPUT FILE OF THE RUN OR ANOTHER OUTPUT FILE");
}

// A blank line where a Brownian case names its log or trajectory file (the line just read from
// the main input file) is refused, naming the line: read as a name it would shift every name
// after it by one line.
void refuse_blank_name(const FString<30>& name, std::string_view what) {
    if (!name.trimmed().empty()) return;
    reader::write_main_input_line(SCREEN, fio::record_number(MAIN));
    fio::write(SCREEN,
               "('    the ', A, ' file name is blank; a Brownian case names its log file on its first line and', /, "
               "'    its trajectory file on the next, each in the first 30 columns')",
               what);
    stop_run();
}

}  // namespace

// Work modes 1 and 2: the names of the case head, the log and trajectory files (blanks inside
// the names belong to them) and the seven file names of the case (in work mode 1 those of the
// physical-unit files, read ahead here and read again by the conversion), checked before any
// file of the case is opened.
void bd_case_names() {
    refuse_blank_name(generafiles.LOGFILE, "log");
    fio::read(MAIN, "(A30)", browfiles.TRAJFILE);
    refuse_blank_name(browfiles.TRAJFILE, "trajectory");
    std::array<FString<30>, 7> inputs;
    const long long at = fio::record_number(MAIN);
    for (FString<30>& name : inputs) fio::read_list(MAIN, name);
    if (mode.workmode == 2) {
        const auto names = case_files();
        for (int k = 0; k < 7; ++k) *names[k] = inputs[k];
    } else {
        while (fio::record_number(MAIN) > at) fio::backspace(MAIN);
    }
    check_bd_output_names(inputs);
}

// Work modes 1 and 2: the log and trajectory files, written as scratch files until every input
// file of the case has been read (name_bd_outputs); then, in work mode 2, the reduced
// constants, or, in work mode 1, the conversion of a physical-unit case into reduced files.
void bd_case_head() {
    fio::open(LOG, "", fio::Status::scratch);
    fio::write(LOG, BANNER_BD);
    fio::write(SCREEN, "('Log/Results file is open: ', A30)", generafiles.LOGFILE);
    fio::write(LOG, "('Log/Results (THIS)   file: ', A30)", generafiles.LOGFILE);
    if (mode.workmode == 1)
        fio::write_list(LOG, "Work mode: Brownian dynamics, physical units", mode.workmode);
    else
        fio::write_list(LOG, "Work mode: Brownian dynamics, reduced     quantities", mode.workmode);
    fio::write(SCREEN, "('NEW CASE ', 50('='))");
    fio::write(LOG, "('Main input data file is open: ', A30)", generafiles.INPUTFILE);

    fio::open(TRAJ, "", fio::Status::scratch, mode.extendedmode == 1 ? fio::Form::formatted : fio::Form::unformatted);
    fio::write({SCREEN, LOG},
               "('Open trajectory file:', A30, /, "
               "'   Write heading lines with names of the other files...')",
               browfiles.TRAJFILE);
    traj_record(generafiles.INPUTFILE);
    traj_record(mode.workmode);

    if (mode.workmode == 2) {
        fio::write_list(SCREEN, "Filenames:");
        for (const FString<30>* name : case_files()) fio::write_list(SCREEN, *name);
        // Reduced quantities: lengths, energies and times in the case's own units, kT = 1.
        units.UNITL = 1.0f;
        units.UNITE = 1.0f;
        units.UNITT = 1.0f;
        soldata.TEMP = 7.243752e15f;  // TEMP x 1.3805e-16 = 1
        soldata.VISC = 0.05305152f;
        soldata.MOLW = 6.023e23f;
    } else {
        fio::write({SCREEN, LOG}, "(/, /, 'Begin data reading for Brownian dynamics', ' in physical units')");
        browdynphys();
        ELECFILE = "-";
        WALLFILE = "-";
    }
}

// A Monte Carlo case whose property set writes the hydrodynamic listing is refused when that
// file is an input file of the run or another of its output files, once the case input has
// given its calculation type and before any conformation is stored.
void check_mc_listing_name() {
    const std::string listing = listing_of_case();
    if (listing.empty() || morebddata.NMOL <= 0) return;
    check_run_files("Generic name", GENERICFILENAME.trimmed(), {{"hydrodynamic listing", listing, false, true}},
                    "THE HYDRODYNAMIC LISTING IS WRITTEN TO " + listing +
                        " IN THE WORKING FOLDER: NO INPUT OR OTHER OUTPUT FILE OF THE RUN MAY BE THAT FILE",
                    false);
}

// The log and trajectory files of a Brownian case take their names once every input file of
// the case has been read. A case stopped before (a refusal of its input) leaves its log, with
// the message, and no trajectory file.
void name_bd_outputs() {
    fio::name_scratch(LOG, generafiles.LOGFILE.trimmed());
    fio::name_scratch(TRAJ, browfiles.TRAJFILE.trimmed());
}
void keep_log_of_stopped_case() {
    try {
        fio::name_scratch(LOG, generafiles.LOGFILE.trimmed());
    } catch (const fio::IoError&) {
        // The stop that brought the run here is the one reported.
    }
}

// The help after an input file of a Brownian case in reduced quantities that does not exist (the
// physical-unit conversion tests its files before it opens them). The file is known by the
// channel that failed, not by its name, which may stand on more lines of the case head: the
// simulation data, molecular and initial-coordinates files have channels of their own; the
// optional files (flow, electric field, wall, special forces; "-" for none) share one and are
// opened in that order, so the first of them with the name is the one.
std::string missing_case_file(const fio::IoError& e) {
    if (mode.workmode != 2 || std::string_view(e.what()) != "file not found") return {};
    const auto names = case_files();
    const auto help = [&](int k) {
        return names[k]->trimmed() == e.file ? missing_case_file_help(e.file, CASE_FILE_KINDS[k]) : std::string();
    };
    switch (e.channel) {
        case MOLEC: return help(0);
        case INITC: return help(1);
        case BROWN: return help(6);
        case OPTIONAL:
            for (int k = 2; k < 6; ++k)
                if (names[k]->first() != '-' && names[k]->trimmed() == e.file) return help(k);
            return {};
        default: return {};
    }
}

// Reads the next case head; false at the end marker.
bool read_case_head() {
    char first;
    if (mode.workmode == 3) {
        fio::read_list(MAIN, GENERICFILENAME);
        first = GENERICFILENAME.first();
    } else {
        fio::read(MAIN, "(A30)", generafiles.LOGFILE);
        first = generafiles.LOGFILE.first();
    }
    return first != '*';
}

}  // namespace vardolin
