// Work mode 1: a Brownian-dynamics case given in physical units (cm, erg, s, degrees Celsius,
// poise) is read through the ordinary readers, converted into reduced quantities and written
// into reduced scratch files that the driver then reads like the files of a reduced case.
//
// Units: the unit of energy is kT, the unit of length a power of ten near a tenth of three mean
// bead radii, the unit of time the time a bead of radius SIGMA(1) takes to diffuse over one
// unit of length squared (6 pi eta sigma L^2 / kT).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "casefiles/case_input.hpp"
#include "casefiles/case_names.hpp"
#include "casefiles/channels.hpp"
#include "casefiles/readers.hpp"
#include "dynamics/case_files.hpp"
#include "records/dynamics_records.hpp"
#include "records/records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {
namespace {

using fio::SCREEN;
using namespace channel;

constexpr int FLOW = 11;      // flow and special-forces files
constexpr int MOLPHYS = 20;   // physical-unit molecular file
constexpr int BROWPHYS = 23;  // physical-unit simulation data file
constexpr int INITPHYS = 27;  // physical-unit initial coordinates

// Writes the lines of a help text (separated by '\n') on the screen and the log, indented.
void write_help(const std::string& help) {
    fio::for_each_line(help, [](std::string_view line) { fio::write({SCREEN, LOG}, "('    ', A)", line); });
}

// A number where a physical-unit case names a file: the main input file may hold a Monte Carlo
// case, whose lines hold numbers there.
void hint_monte_carlo_case(const FString<30>& name) {
    if (reads_as_number(name.trimmed())) write_help(MONTE_CARLO_CASE_HINT);
}

// Stops the run when the named file does not exist; `what` names the file in the help.
void require_file(const FString<30>& name, std::string_view what) {
    if (!fio::exists(name.trimmed())) {
        fio::write({SCREEN, LOG}, "('*** FILE ', A30, ' DOES NOT EXIST')", name);
        write_help(missing_case_file_help(name.trimmed(), what));
        stop_run();
    }
}

// A value of a physical-unit file that single precision cannot hold even as read (it reads as 0,
// or as a subnormal number that the arithmetic flushes to 0), found once the file is read: the
// conversion would work with 0 in its place. At molecular scale the coefficients of pairs of
// type 1 (erg cm^12, erg cm^6) lie there.
void refuse_underflow(int ch, const FString<30>& name) {
    const fio::Underflow& u = fio::first_underflow(ch);
    if (u.record == 0) return;
    fio::write({SCREEN, LOG},
               "('*** ERROR in physical-unit file ', A, ', line', I8, ':', /, "
               "'    value', I3, ' of the read, ', A, ', is below the range of single precision', /, "
               "'    (it would be taken as 0 or lose its digits)')",
               name.trimmed(), static_cast<std::int64_t>(u.record), u.item, std::string_view(u.text));
    stop_run();
}

// A value that must be above zero for the units to be positive and finite.
void require_positive_physical(std::string_view file, std::string_view item, float value, std::string_view why) {
    if (!reader::allowed(value, reader::Allowed::positive)) {
        fio::write({SCREEN, LOG}, "('*** ERROR in physical-unit file ', A, ': ', A, '=', 1PE12.4, /, '    ', A)", file,
                   item, value, why);
        stop_run();
    }
}

// Block-count check of the trajectory in physical units: x blocks rounded to one significant
// digit (nb) must hold NCONF stored conformations a whole number of times. A trajectory of fewer
// than 0.1 blocks (or none at all) gives nb = 0.
void block_count_check() {
    const float x = morebddata.TTRAJ / (static_cast<float>(bddata.NPASOS) * bddata.DELTAT);
    std::int64_t nb = 0;
    if (x >= 0.1f && std::isfinite(x)) {
        const int e = static_cast<int>(std::log10(x));  // truncated toward zero
        std::int64_t p = 1;
        for (int k = 0; k < e; ++k) p *= 10;
        // x / p rounded once to the nearest integer, halves away from zero.
        nb = p * std::llround(static_cast<double>(x) / static_cast<double>(p));
    }
    const std::int64_t nconf = morebddata.NCONF;
    if (nconf > nb) {
        fio::write({SCREEN, LOG}, "('*** NCONF CANNOT BE BIGGER THAN    (TTRAJ/(10*DELTAT))')");
        stop_run();
    }
    if (nb % nconf != 0) {
        fio::write({SCREEN, LOG}, "('*** (TTRAJ/(10*DELTAT)) MUST BE AN INTEGER    MULTIPLE OF NCONF ')");
        stop_run();
    }
}

}  // namespace

void browdynphys() {
    auto& [MOLECULEPHYSFILE, INITPHYSFILE, FLOWPHYSFILE, ELECPHYSFILE, WALLPHYSFILE, SPECPHYSFILE, BROWPHYSFILE,
           WALLFILE] = physfiles;

    // 1. The seven names.
    fio::read_list(MAIN, MOLECULEPHYSFILE);
    fio::write({SCREEN, LOG}, "('moleculephysfile: ', A30)", MOLECULEPHYSFILE);
    fio::read_list(MAIN, INITPHYSFILE);
    fio::write({SCREEN, LOG}, "('initphysfile: ', A30)", INITPHYSFILE);
    fio::read_list(MAIN, FLOWPHYSFILE);
    fio::write({SCREEN, LOG}, "('flowphysfile: ', A30)", FLOWPHYSFILE);
    const bool has_flow = FLOWPHYSFILE.first() != '-';
    if (!has_flow) fio::write({SCREEN, LOG}, "('There is no flow in this case')");
    fio::read_list(MAIN, ELECPHYSFILE);
    fio::write({SCREEN, LOG}, "('elecphysfile: ', A30)", ELECPHYSFILE);
    if (ELECPHYSFILE.first() != '-') {
        fio::write_list(SCREEN, "*** Electrical file not active in this version");
        fio::write_list(SCREEN, "File name must be \"-\" ");
        hint_monte_carlo_case(ELECPHYSFILE);
        stop_run();
    }
    fio::read_list(MAIN, WALLPHYSFILE);
    fio::write({SCREEN, LOG}, "('wallphysfile: ', A30)", WALLPHYSFILE);
    if (WALLPHYSFILE.first() != '-') {
        fio::write_list(SCREEN, "*** Wall file not active in this version");
        fio::write_list(SCREEN, "File name must be \"-\" ");
        hint_monte_carlo_case(WALLPHYSFILE);
        stop_run();
    }
    fio::read_list(MAIN, SPECPHYSFILE);
    fio::write({SCREEN, LOG}, "('specphysfile: ', A30)", SPECPHYSFILE);
    const bool has_spec = SPECPHYSFILE.first() != '-';
    if (!has_spec) fio::write({SCREEN, LOG}, "('There is no special forces in this case')");
    fio::read_list(MAIN, BROWPHYSFILE);
    fio::write({SCREEN, LOG}, "('browphysfile: ', A30)", BROWPHYSFILE);

    // 2. Simulation data in physical units.
    require_file(BROWPHYSFILE, "simulation data file");
    fio::open(BROWPHYS, BROWPHYSFILE.trimmed(), fio::Status::old);
    fio::write({SCREEN, LOG}, "(/, ' Reading the Brownian simulation data file... ', /)");
    readbrowdata(LOG, BROWPHYS, -1);
    refuse_underflow(BROWPHYS, BROWPHYSFILE);
    fio::close(BROWPHYS);
    // The file counts the stored conformations only; its reader divides by NCONF - 1 and the
    // block-count check by NCONF.
    if (morebddata.NCONF < 2) {
        fio::write({SCREEN, LOG},
                   "('*** ERROR in physical-unit simulation data file ', A, ': NCONF=', I7, /, "
                   "'    must be at least 2')",
                   BROWPHYSFILE.trimmed(), morebddata.NCONF);
        stop_run();
    }

    // 3. Molecular model in physical units, after temperature, viscosity and molecular weight.
    require_file(MOLECULEPHYSFILE, "molecular file");
    fio::open(MOLPHYS, MOLECULEPHYSFILE.trimmed(), fio::Status::old);
    fio::write({SCREEN, LOG}, "(/, ' Reading the molecular data file... ', /)");
    fio::read_value(MOLPHYS, soldata.TEMP);
    fio::write({SCREEN, LOG}, "('   * Temperature = ', F9.3, ' C')", soldata.TEMP);
    fio::read_value(MOLPHYS, soldata.VISC);
    fio::write({SCREEN, LOG}, "('   * Solvent viscosity = ', F9.3, ' poise')", soldata.VISC);
    fio::read_value(MOLPHYS, soldata.MOLW);
    fio::write({SCREEN, LOG}, "('   * Molecular weight = ', F9.1, ' Da')", soldata.MOLW);
    const reader::Source molsrc{"physical-unit molecular", MOLECULEPHYSFILE.trimmed(), MOLPHYS};
    if (uses_solvent(mode.propsmode))
        reader::check_real(LOG, molsrc, "molecular weight", 0, 0, soldata.MOLW, molecular_weight_allowed());
    readmechdata(LOG, MOLPHYS, -1);
    refuse_underflow(MOLPHYS, MOLECULEPHYSFILE);
    fio::close(MOLPHYS);

    // 4. Flow in physical units.
    if (has_flow) {
        require_file(FLOWPHYSFILE, "flow file");
        fio::open(FLOW, FLOWPHYSFILE.trimmed(), fio::Status::old);
        fio::write({LOG, SCREEN}, "('** Reading time-dependent flow data')");
        readflowdata(LOG, FLOW, -1);
        refuse_underflow(FLOW, FLOWPHYSFILE);
        fio::close(FLOW);
    }

    // 5. Special forces in physical units.
    if (has_spec) {
        require_file(SPECPHYSFILE, "special-forces file");
        fio::open(FLOW, SPECPHYSFILE.trimmed(), fio::Status::old);
        fio::write({LOG, SCREEN}, "('** Special forces data')");
        readspecdata(LOG, FLOW, -1);
        refuse_underflow(FLOW, SPECPHYSFILE);
        fio::close(FLOW);
    }

    // 6. Units. The temperature, the mean radius, the first radius and the viscosity must give
    // positive, finite units.
    const std::string_view molfile = MOLECULEPHYSFILE.trimmed();
    fio::write({SCREEN, LOG},
               "('   * Determine some units to transform physical', /, "
               "'     quantities into dimensionless quantities')");
    require_positive_physical(molfile, "TEMP+273", 273.0f + soldata.TEMP, "the absolute temperature must be above 0");
    units.UNITE = (273.0f + soldata.TEMP) * 1.38e-16f;
    fio::write({SCREEN, LOG}, "('   Energy unit = ', E9.3, ' erg')", units.UNITE);

    float sum = 0.0f;
    for (std::int32_t i = 1; i <= pos.N; ++i) sum += pos.SIGMA(i);
    const float m = 3.0f * sum / static_cast<float>(pos.N);
    require_positive_physical(molfile, "mean bead radius", m / 3.0f, "bead radii must give a positive mean");
    require_positive_physical(molfile, "SIGMA(1)", pos.SIGMA(1), "the radius of bead 1 sets the unit of time");
    require_positive_physical(molfile, "VISC", soldata.VISC, "the solvent viscosity must be above 0");
    const int e = static_cast<int>(std::log10(m));  // truncated toward zero
    units.UNITL = std::pow(10.0f, static_cast<float>(e) - 1.0f);
    fio::write({SCREEN, LOG}, "('   Lenght unit = ', E9.3, ' cm')", units.UNITL);

    units.UNITT = 18.8496f * soldata.VISC * pos.SIGMA(1) * units.UNITL * units.UNITL / units.UNITE;
    fio::write({SCREEN, LOG}, "('   Time Unit = ', E9.3, ' s')", units.UNITT);
    require_positive_physical(molfile, "unit of time", units.UNITT,
                              "radius, viscosity and temperature give no time unit");

    // From here on the temperature is absolute, as every user of TEMP takes it; the echo above
    // showed it in degrees Celsius as given.
    soldata.TEMP = 273.0f + soldata.TEMP;

    fio::write({SCREEN, LOG}, "(/, '   * Time step in internal, reduced units will be ', 1PE12.6)",
               bddata.DELTAT / units.UNITT);
    fio::write({SCREEN, LOG},
               "('   * If you do not  agree  (see User Guide for advice) ', /, "
               "'     then you should now abort the program and change the ', /, "
               "'     time step that you selected')");

    // 7. Count the case; an optional pause for the first one.
    miscellanea.NCASE = miscellanea.NCASE + 1;
    if (pausa.IPAUSA == 1 && miscellanea.NCASE == 1) pause();

    // 8. Blocks against stored conformations, in physical units.
    block_count_check();

    // 9. Names of the reduced files: prefix, three case digits and the main input file's name.
    case_file_names(miscellanea.NCASE, {{"molec", &browfiles.moleculefile},
                                        {"initc", &browfiles.INITFILE},
                                        {"flows", &flowfield.FLOWFILE},
                                        {"elec ", &elecfield.ELECFILE},
                                        {"walls", &WALLFILE},
                                        {"speci", &intatom.SPECFILE},
                                        {"brown", &browfiles.BROWFILE}});
    if (!has_flow) flowfield.FLOWFILE = "-";
    elecfield.ELECFILE = "-";
    WALLFILE = "-";
    if (!has_spec) intatom.SPECFILE = "-";
    fio::write({SCREEN, LOG},
               "('Creating files for Brow.Dyn in physical mode. Case:', I3, /, "
               "'   Files in this case:', 7(/, 6X, A30))",
               miscellanea.NCASE, browfiles.moleculefile, browfiles.INITFILE, flowfield.FLOWFILE, elecfield.ELECFILE,
               WALLFILE, intatom.SPECFILE, browfiles.BROWFILE);

    // 10. Conversion into reduced quantities.
    phystored();

    // 11. The simulation data file counts the initial conformation too.
    const std::int32_t nconf_old = morebddata.NCONF;
    morebddata.NCONF = morebddata.NCONF + 1;
    fio::write({SCREEN, LOG}, "('   * Number of conformations changed from', I6, '  to', I6)", nconf_old,
               morebddata.NCONF);

    // 12. Reduced files, written by the readers from the converted records.
    fio::open(BROWN, browfiles.BROWFILE.trimmed(), fio::Status::scratch);
    fio::write({SCREEN, LOG}, "(/, ' WRITING Brownian data FILE : ', A30)", browfiles.BROWFILE);
    readbrowdata(LOG, -1, BROWN);
    fio::rewind(BROWN);

    fio::open(MOLEC, browfiles.moleculefile.trimmed(), fio::Status::scratch);
    fio::write({SCREEN, LOG}, "(/, ' WRITING molecule data FILE : ', A30)", browfiles.moleculefile);
    readmechdata(LOG, -1, MOLEC);
    fio::rewind(MOLEC);

    if (has_flow) {
        fio::open(FLOW, flowfield.FLOWFILE.trimmed(), fio::Status::scratch);
        fio::write({LOG, SCREEN}, "(/, ' WRITING flow data FILE : ', A30)", flowfield.FLOWFILE);
        fio::write({LOG, SCREEN}, "('** Writing time-dependent flow data')");
        readflowdata(LOG, -1, FLOW);
        fio::rewind(FLOW);
    }
    if (has_spec) {
        const int ch = has_flow ? SPECIAL_WITH_FLOW : FLOW;
        fio::open(ch, intatom.SPECFILE.trimmed(), fio::Status::scratch);
        fio::write({LOG, SCREEN}, "(/, ' WRITING special forces data FILE : ', A30)", intatom.SPECFILE);
        fio::write({LOG, SCREEN}, "('** Writing special forces data')");
        readspecdata(LOG, -1, ch);
        fio::rewind(ch);
    }

    // 13. Initial coordinates, every record of the physical-unit file, in units of length.
    require_file(INITPHYSFILE, "initial-coordinates file");
    fio::open(INITPHYS, INITPHYSFILE.trimmed(), fio::Status::old);
    fio::write({SCREEN, LOG}, "(/, ' READING FROM THE INITIAL COORDINATES FILE ', /)");
    fio::open(INITC, browfiles.INITFILE.trimmed(), fio::Status::scratch);
    fio::write({SCREEN, LOG}, "(/, ' WRITING initial configurations FILE : ', A30, /)", browfiles.INITFILE);
    float XINI[3];
    const reader::Source initsrc{"physical-unit initial-coordinates", INITPHYSFILE.trimmed(), INITPHYS};
    while (fio::read_list_eof(INITPHYS, XINI[0], XINI[1], XINI[2])) {
        for (float v : XINI) reader::check_real(LOG, initsrc, "coordinate", 0, 0, v, reader::Allowed::finite);
        fio::write_list(INITC, XINI[0] / units.UNITL, XINI[1] / units.UNITL, XINI[2] / units.UNITL);
    }
    refuse_underflow(INITPHYS, INITPHYSFILE);
    fio::close(INITPHYS);
    fio::rewind(INITC);
}

}  // namespace vardolin
