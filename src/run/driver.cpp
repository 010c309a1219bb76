// The run driver `vardolin`: case loop, case data files, run summary, molecule and block loops,
// rejection statistics, results block and final coordinates (the case heads are in case_head.cpp).
#include "run/driver.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casefiles/case_names.hpp"
#include "casefiles/channels.hpp"
#include "casefiles/reader_support.hpp"
#include "casefiles/readers.hpp"
#include "dynamics/case_files.hpp"
#include "dynamics/dynamics.hpp"
#include "properties/averages.hpp"
#include "properties/concurrent_hydro.hpp"
#include "properties/property_sets.hpp"
#include "records/dynamics_records.hpp"
#include "records/records.hpp"
#include "run/blocks_ahead.hpp"
#include "run/case_head.hpp"
#include "run/dispatcher.hpp"
#include "run/initial.hpp"
#include "runtime/fio.hpp"
#include "runtime/work_budget.hpp"
#include "sampling/energy.hpp"
#include "sampling/interactions.hpp"
#include "sampling/metropolis.hpp"
#include "sampling/recentre.hpp"
#include "sampling/vectors.hpp"
#include "sampling/sidelists.hpp"

namespace vardolin {
namespace {

// Most molecules (subsamples) a case may have: the averaging table holds 2040 columns.
constexpr std::int32_t MAXMOL = 2038;

// Channels: the fixed file channels of a case.
constexpr int SCREEN = fio::SCREEN;
using namespace channel;

// Values the driver keeps between its own steps, for the whole run (record driverkept), and
// the names of the flow, electric-field and special-forces files of the case ("-" for none),
// kept in the records of those files.
FString<22>& GENERICFILENAME = driverkept.GENERICFILENAME;
FString<30>& WALLFILE = driverkept.WALLFILE;
FString<40>& FINALCOORDFILE = driverkept.FINALCOORDFILE;
std::int32_t& NBLOCKSPREV = driverkept.NBLOCKSPREV;
std::int32_t& IFLAGINI = driverkept.IFLAGINI;
FString<30>& FLOWFILE = flowfield.FLOWFILE;
FString<30>& ELECFILE = elecfield.ELECFILE;
FString<30>& SPECFILE = intatom.SPECFILE;

// Where the run is, for the report of a run stopped by SIGINT or SIGTERM: the case (its number
// in the run and its name, the generic name or the log file's), the molecule (0 before the
// first, -1 after the last) and the conformations it has stored so far.
struct RunPosition {
    std::int32_t icase = 0;
    std::string name;
    std::int32_t imol = 0;
    std::int32_t iconf = 0;
    bool heating = false;
};
RunPosition position;

std::string position_text() {
    if (position.icase == 0) return "before the first case";
    std::string s = "in case " + std::to_string(position.icase) + " (" + position.name + ")";
    if (position.imol == 0) return s + ", before its first molecule";
    if (position.imol < 0) return s + ", after its last molecule";
    s += ", molecule " + std::to_string(position.imol);
    if (position.heating) return s + ", heating";
    return s + ", conformation " + std::to_string(position.iconf);
}

const char* const FMT_AVERAGES = "(I2, ' Averages  :', 7(1PE9.2))";
const char* const FMT_ERRORS = "(I2, ' Std.Errors:', 7(1PE9.2))";

// ib is a multiple of count when the division leaves no remainder (also for a negative count).
bool is_multiple(std::int32_t ib, std::int32_t count) { return count != 0 && ib % count == 0; }

// ---- case data files and run summary --------------------------------------------------------

void units_block() {
    fio::write({SCREEN, LOG},
               "(/, 'Unit of length=', 1PE10.3, ' cm', /, 'Unit of energy=', 1PE10.3, ' erg', /, "
               "'Unit of time=', 1PE10.3, ' s', /)",
               units.UNITL, units.UNITE, units.UNITT);
}

// Reads the simulation data file and the molecular file back through their readers, builds
// the spring side lists and opens the initial-coordinates file for the molecule loop.
// In work mode 1 the reduced files are already connected and rewound on their channels.
void read_case_data() {
    const bool reduced_files_open = mode.workmode == 1;
    if (!reduced_files_open) {
        fio::open(BROWN, browfiles.BROWFILE.trimmed(), fio::Status::old);
        fio::write({SCREEN, LOG}, "('* Simulation data file is open: ', A30)", browfiles.BROWFILE);
    }
    readbrowdata(LOG, BROWN, TRAJ);
    fio::close(BROWN);

    if (morebddata.NMOL > MAXMOL) {
        fio::write({SCREEN, LOG}, "('ERROR:', /, 'number of molec or subtraj=', I6, ' must be less or equal than', I6)",
                   morebddata.NMOL, MAXMOL);
        stop_run(1);
    }

    if (!reduced_files_open) {
        fio::open(MOLEC, browfiles.moleculefile.trimmed(), fio::Status::old);
        fio::write({SCREEN, LOG}, "('* Molecular (mechanical) file is open: ', A30)", browfiles.moleculefile);
    }
    readmechdata(LOG, MOLEC, TRAJ);
    fio::close(MOLEC);
    bouncelist();

    if (!reduced_files_open) {
        fio::open(INITC, browfiles.INITFILE.trimmed(), fio::Status::old);
        fio::write({SCREEN, LOG}, "('** Initial coordinates file is open: ', A30)", browfiles.INITFILE);
    }
}

// After the refusal of a file that only the programs with the extended options read: the program
// that runs the case. In physical units (work mode 1) the case conversion refuses these files
// before the driver meets them, in every program.
void name_extended_program(std::string_view file) {
    if (mode.workmode == 2)
        fio::write({SCREEN, LOG},
                   "('    a case with ', A, ' runs with vardolin-bd-ext, the program with the extended options')",
                   file);
    else
        fio::write({SCREEN, LOG},
                   "('    no program takes ', A, ' in physical units: a case in reduced quantities with one runs', "
                   "' with vardolin-bd-ext')",
                   file);
}

// The optional flow, electric-field, wall and special-forces files of the case. A case that
// names none of a kind has none of it, whatever an earlier case read. In work mode 1 the reduced
// flow and special-forces files are already connected (the special-forces file on a channel of
// its own when the case has a flow too).
void optional_files() {
    const bool physical = mode.workmode == 1;
    if (FLOWFILE.first() == '-') {
        fio::write({SCREEN, LOG}, "('** There is no flow field (itypeflow=0)')");
        flowfield.ITYPEFLOW = 0;
    } else {
        if (!physical) fio::open(OPTIONAL, FLOWFILE.trimmed(), fio::Status::old);
        fio::write({SCREEN, LOG}, "('** Time-dependent flow file is open: ', A30)", FLOWFILE);
        readflowdata(LOG, OPTIONAL, TRAJ);
        fio::close(OPTIONAL);
    }

    if (ELECFILE.first() == '-') {
        fio::write({SCREEN, LOG}, "('** There is no electric field (itypeelec=0)')");
        elecfield.itypeelec = 0;
    } else if (mode.extendedmode == 0) {
        fio::write({SCREEN, LOG}, "('Elecfile not available in this version. Supply a - ')");
        name_extended_program("an electric-field file");
        stop_run(1);
    } else {
        fio::open(OPTIONAL, ELECFILE.trimmed(), fio::Status::old);
        fio::write({SCREEN, LOG}, "('** Time-dependent electric file is open: ', A30)", ELECFILE);
        readelecdata(LOG, OPTIONAL, TRAJ);
        fio::close(OPTIONAL);
    }

    if (WALLFILE.first() == '-') {
        fio::write({SCREEN, LOG}, "('** There are no interaction with walls (itypewall=0)')");
        no_walls();
    } else if (mode.extendedmode == 0) {
        fio::write({SCREEN, LOG}, "('Wallfile not available in this version. Supply a - ')");
        name_extended_program("a wall file");
        stop_run(1);
    } else {
        fio::open(OPTIONAL, WALLFILE.trimmed(), fio::Status::old);
        fio::write({SCREEN, LOG}, "('** Walls, confinement file is open: ', A30)", WALLFILE);
        readwalldata(LOG, OPTIONAL, TRAJ);
        fio::close(OPTIONAL);
    }

    if (SPECFILE.first() == '-') {
        fio::write({SCREEN, LOG}, "('** There are no special data')");
        intatom.NAT = 0;
    } else {
        const int ch = physical && FLOWFILE.first() != '-' ? SPECIAL_WITH_FLOW : OPTIONAL;
        if (!physical) fio::open(ch, SPECFILE.trimmed(), fio::Status::old);
        fio::write({SCREEN, LOG}, "('** Special data file is open: ', A30)", SPECFILE);
        readspecdata(LOG, ch, TRAJ);
        fio::close(ch);
    }
}

void monitored_properties() {
    const std::int32_t pm = mode.propsmode;
    if (pm < 1 || pm > 4) {
        fio::write_list(SCREEN, "*** ERROR: NOT VALID propsmode=", pm);
        return;
    }
    for (int ch : {SCREEN, LOG}) {
        if (pm == 1)
            fio::write(ch, "('Monitored properties are:')");
        else
            fio::write(ch, "(' Monitored properties are:')");
        write_property_list(ch, pm);
    }
}

void run_summary() {
    optional_files();

    fio::write({SCREEN, LOG}, "('Unit of length =', 1PE10.3)", units.UNITL);
    traj_record(units.UNITL);
    fio::write({SCREEN, LOG}, "('Unit of energy =', 1PE10.3)", units.UNITE);
    traj_record(units.UNITE);
    fio::write({SCREEN, LOG}, "('Unit of time =', 1PE10.3)", units.UNITT);
    traj_record(units.UNITT);

    // In work mode 1 the case gives degrees Celsius and the conversion has already stored the
    // absolute temperature, so the value printed is the given one plus 273.
    fio::write({SCREEN, LOG}, "('Temperature (Kelvin) taken as', 1PE10.3)", soldata.TEMP);
    traj_record(soldata.TEMP);
    fio::write({SCREEN, LOG}, "('Solvent viscosity (poise) taken as', 1PE10.3)", soldata.VISC);
    traj_record(soldata.VISC);
    fio::write({SCREEN, LOG}, "('Molecular weight taken as', 1PE10.3)", soldata.MOLW);
    traj_record(soldata.MOLW);

    fio::write({SCREEN, LOG}, "('** Other variables')");
    const float deltatconf = morebddata.TTRAJ / static_cast<float>(morebddata.NCONF - 1);
    fio::write({SCREEN, LOG}, "('   * Deltatconf (time between conformations)=', 1PE11.4)", deltatconf);
    const float deltatblock = static_cast<float>(bddata.NPASOS) * bddata.DELTAT;
    fio::write({SCREEN, LOG}, "('   * Deltatblock (time for each block of steps)=', 1PE11.4)", deltatblock);

    if (morebddata.tpre != 0.0f) {
        // The heating blocks are counted in 32 bits, as the trajectory's are: a count beyond
        // them is refused with the steps (the times as the case gave them, in work mode 1 in s).
        std::int64_t nstepspre = 0;
        const bool steps_fit = reader::steps_in_time(morebddata.tpre, bddata.DELTAT, 100, nstepspre);
        const std::int64_t blocks = bddata.NPASOS > 0 ? nstepspre / bddata.NPASOS : 0;
        const float tpre_phys = units.UNITT * morebddata.tpre;
        if (!steps_fit || blocks > INT32_MAX) {
            fio::write({SCREEN, LOG},
                       "('***** ERROR: Number of heating steps out of range:', /, "
                       "'previous (heating) time=', 1PE10.3, ' time step=', 1PE10.3, /, "
                       "'(at most', I11, ' blocks of ', I6, ' steps)')",
                       tpre_phys, units.UNITT * bddata.DELTAT, std::int64_t{INT32_MAX}, bddata.NPASOS);
            stop_run(1);
        }
        NBLOCKSPREV = static_cast<std::int32_t>(blocks);
        fio::write({SCREEN, LOG},
                   "('   * Previous heating time =', E10.3, '  each molecule', /, '        ', I9, "
                   "' steps in', I9, ' blocks of ', I6, ' steps')",
                   tpre_phys, nstepspre, NBLOCKSPREV, bddata.NPASOS);
    }

    monitored_properties();
}

// ---- molecule and block loops ---------------------------------------------------------------

// The coordinates of beads 1 and N, in this order (x, y, z each).
struct EndBeads {
    float v[6];
};
EndBeads end_beads() {
    const std::int32_t n = pos.N;
    return {{pos.X(1, 1), pos.X(2, 1), pos.X(3, 1), pos.X(1, n), pos.X(2, n), pos.X(3, n)}};
}

// Conformation iconf of molecule imol to the trajectory file and the Monte Carlo trajectory file.
// With the extended options the trajectory record also carries the beads' periodic image
// counters.
void store_conformation(std::int32_t imol, std::int32_t iconf, float time) {
    const auto x = fio::arr(pos.X.data(), 3 * pos.N);
    if (mode.extendedmode == 1)
        fio::write_list(TRAJ, imol, iconf, time, x, fio::arr(periodic.IMGB.data(), 3 * pos.N));
    else
        fio::write_unformatted(TRAJ, imol, iconf, time, x);
    if (mode.workmode == 3) fio::write_list(TMC, imol, iconf, x);
}

std::int32_t property_count() { return std::clamp(steav.NPROPS, 0, 200); }

void progress_report(std::int32_t imol, std::int32_t iconf) {
    if (mode.workmode == 3)
        fio::write({SCREEN, LOG}, "('Molecule:', I3, ' conformation:', I6, '  Pot.Energy=', 1PE10.3)", imol, iconf,
                   moncar.EPOT);
    else
        fio::write({SCREEN, LOG}, "('Molecule:', I3, ' conformation:', I6, ' time:', 1PE10.2)", imol, iconf,
                   units.UNITT * clock_.TIME);
    const EndBeads b = end_beads();
    const std::int32_t np = property_count();
    for (int ch : {SCREEN, LOG}) {
        fio::write(ch, "('   Coords bead 1:', 3(1PE10.3), /, '   Coords bead n:', 3(1PE10.3))", fio::arr(b.v, 6));
        fio::write(ch, "(I2, ' Properties:', 7(1PE9.2))", steav.NPROPS, fio::arr(props.PROPS.data(), np));
    }
}

// A molecule whose every Metropolis step was rejected never left its starting conformation:
// its averages are those of one conformation and its errors are zero, which is no sample.
void warn_no_move(std::int32_t imol) {
    fio::write({SCREEN, LOG, RES},
               "('WARNING! Molecule:', I5, ' accepted no Monte Carlo move (', I10, ' steps rejected):', /, "
               "'   its conformations are all its starting one, not a sample')",
               imol, moncar.NREJ);
}

// What block ib does besides sampling: store conformation iconf (trajectory files, then its
// property set into the averages) and report progress.
void block_outputs(std::int32_t imol, std::int32_t iconf, bool store, bool report) {
    if (store) {
        store_conformation(imol, iconf, clock_.TIME);
        charge_work(static_cast<std::int64_t>(pos.N) * pos.N * (mode.propsmode == 4 ? pos.N / 8 + 1 : 1));
        steaver(1);
    }
    if (report) progress_report(imol, iconf);
}

// The shortest spring of the last conformation whose coordinates were all finite numbers: the
// blow-up message names it (a spring near length 0 points to beads that overlap, a long one to
// a step too large for its force). One pass over the springs per block.
struct ShortestSpring {
    std::int32_t k = 0;  // 0: no spring
    float length = 0.0f;
    std::int64_t step = 0;
    bool heating = false;
};
ShortestSpring shortest_spring;

void note_shortest_spring(std::int64_t step, bool heating) {
    shortest_spring = {0, 0.0f, step, heating};
    for (std::int32_t k = 1; k <= intbond.NBOND; ++k) {
        float q = 0.0f;
        FArray<float, 3> u;
        distijbond(k, intbond.IB1(k), intbond.IB2(k), q, u);
        if (shortest_spring.k == 0 || q < shortest_spring.length) {
            shortest_spring.k = k;
            shortest_spring.length = q;
        }
    }
}

// A Brownian or molecular-dynamics block whose step leaves a coordinate that is not a finite
// number has blown up (a time step too large for the forces, a flow that stretches the chain
// without bound, overlapping beads at the start): the run stops before that conformation
// reaches the trajectory, the screen report or the final coordinates. One pass over 3N values
// per block, against at least the forces on every bead in each of its steps.
void refuse_blown_up_block(std::int32_t imol, std::int64_t step, float time, bool heating) {
    if (mode.workmode == 3) return;
    for (std::int32_t i = 1; i <= pos.N; ++i) {
        if (std::isfinite(pos.X(1, i)) && std::isfinite(pos.X(2, i)) && std::isfinite(pos.X(3, i))) continue;
        fio::write({SCREEN, LOG},
                   "('*** ERROR: THE RUN HAS BLOWN UP: a coordinate of bead', I5, ' is not a finite number', /, "
                   "'    Molecule:', I5, A, ' step:', I12, ' time:', 1PE10.3, /, "
                   "'    USE A SMALLER TIME STEP (DELTAT)')",
                   i, imol, std::string_view(heating ? " heating" : ""), step, time);
        const ShortestSpring& s = shortest_spring;
        if (s.k > 0) {
            fio::write({SCREEN, LOG},
                       "('    Shortest spring at the last conformation before it (', A, 'step', I12, '):', /, "
                       "'    spring', I6, ', beads', I6, I6, ', length', 1PE10.3)",
                       std::string_view(s.heating ? "heating " : ""), s.step, s.k, intbond.IB1(s.k),
                       intbond.IB2(s.k), s.length * units.UNITL);
        }
        fio::write({SCREEN, LOG},
                   "('    A spring near length 0 means overlapping beads (a model without a repulsive core);', /, "
                   "'    see \"Choosing the time step\" in docs/brownian-user-guide.md')");
        stop_run(1);
    }
    note_shortest_spring(step, heating);
}

// A starting conformation whose energy is not a finite number (a parameter or a coordinate so
// large that a term overflows single precision, coincident beads) leaves the Metropolis rule
// nothing to compare: every move would be rejected and every report would show that energy.
// The run stops naming the case, the molecule and the term at which the energy stops being
// finite.
void refuse_nonfinite_start(std::int32_t imol) {
    if (std::isfinite(moncar.EPOT)) return;
    static constexpr std::array<std::string_view, 5> KINDS = {"", "spring", "valence angle", "dihedral angle",
                                                              "non-bonded pair"};
    const EnergyTerm t = first_nonfinite_term();
    for (int ch : {SCREEN, LOG}) {
        fio::write(ch,
                   "('*** ERROR: THE ENERGY OF THE STARTING CONFORMATION IS NOT A FINITE NUMBER', /, "
                   "'    Case:', I4, ' (', A, ')  molecule:', I5, '  Pot.Energy=', 1PE10.3)",
                   miscellanea.NCASE, GENERICFILENAME.trimmed(), imol, moncar.EPOT);
        if (t.kind != EnergyTerm::none)
            fio::write(ch, "('    the energy stops being finite at ', A, I8, ' (its energy', 1PE11.3, '), beads:', 4I6)",
                       KINDS[t.kind], t.index, t.value, fio::arr(t.beads.data(), t.nbeads));
        else
            fio::write(ch, "('    the sum of the terms, converted into kT, leaves the range of single precision')");
        fio::write(ch, "('    CHECK THE COORDINATES AND THE INTERACTION PARAMETERS OF THE CASE')");
    }
    stop_run(1);
}

// The energy marks a spring stretched beyond the limiting length of its type with the value
// STRETCHED: the same test decides here whether spring k at length q is beyond it.
bool beyond_limit(std::int32_t k, float q) {
    const interactions::SpringType* row = interactions::spring_type(intbond.IBOTYPE(k));
    return row != nullptr && row->limit > 0 && row->energy != nullptr &&
           row->energy(q, interactions::Params(intbond.PARBO, k)) == interactions::STRETCHED;
}

// A starting conformation with a spring beyond its limiting length has the energy of a stretched
// spring, which no move lowers to a finite difference: every move would be rejected and the
// averages would be those of the start. The run stops naming the case, the molecule and the first
// such spring. The case data files keep 4 significant digits of every coordinate, so a spring
// within its limit in the main input file can start beyond it far from the origin: the first
// molecule starts from those coordinates, and the message says so when they put it within.
void refuse_stretched_start(std::int32_t imol) {
    for (std::int32_t k = 1; k <= intbond.NBOND; ++k) {
        const std::int32_t i = intbond.IB1(k), j = intbond.IB2(k);
        float q = 0.0f;
        FArray<float, 3> u;
        distijbond(k, i, j, q, u);
        if (!beyond_limit(k, q)) continue;
        const interactions::SpringType& row = *interactions::spring_type(intbond.IBOTYPE(k));
        float d[3];
        for (int a = 1; a <= 3; ++a) d[a - 1] = caseinput.XREAD(a, j) - caseinput.XREAD(a, i);
        const float q_main = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        const bool rounding_moved_it = imol == 1 && IFLAGINI == 1 && !beyond_limit(k, q_main);
        for (int ch : {SCREEN, LOG}) {
            fio::write(ch,
                       "('*** ERROR: A SPRING OF THE STARTING CONFORMATION IS STRETCHED BEYOND ITS', "
                       "' LIMITING LENGTH', /, '    Case:', I4, ' (', A, ')  molecule:', I5, "
                       "': every Monte Carlo move would be rejected', /, '    spring', I6, ' (type', I3, "
                       "'), beads', I6, I6, ': length', 1PE12.5, ', limiting length', 1PE12.5)",
                       miscellanea.NCASE, GENERICFILENAME.trimmed(), imol, k, intbond.IBOTYPE(k), i, j, q,
                       intbond.PARBO(k, row.limit));
            if (rounding_moved_it)
                fio::write(ch,
                           "('    the main input file puts it at length', 1PE12.5, ', within its limit: the', "
                           "' case data files keep', /, '    4 significant digits of every coordinate', "
                           "' (z = 1000.4 becomes 1000.), which moved its beads:', /, "
                           "'    GIVE THE COORDINATES NEAR THE ORIGIN (the first bead at 0, 0, 0)')",
                           q_main);
            else
                fio::write(ch, "('    CHECK THE COORDINATES AND THE INTERACTION PARAMETERS OF THE CASE')");
        }
        stop_run(1);
    }
}

void molecule_loop() {
    const std::int32_t nmol = morebddata.NMOL;
    const float deltatblock = static_cast<float>(bddata.NPASOS) * bddata.DELTAT;

    for (std::int32_t imol = 1; imol <= nmol; ++imol) {
        position.imol = imol;
        position.iconf = 0;
        check_interrupt();
        steav.isub = imol;
        initial(LOG, IFLAGINI, imol == 1);
        if (mode.workmode == 3) {
            monini();
            refuse_stretched_start(imol);
            refuse_nonfinite_start(imol);
        } else
            start_dynamics_molecule(IFLAGINI == 1);
        if (mode.workmode != 3) note_shortest_spring(0, IFLAGINI == 1 && morebddata.tpre != 0.0f);
        if (nmol <= 100) {
            const EndBeads b = end_beads();
            fio::write({SCREEN, LOG},
                       "('Molecule:', I3, '   Initial coords. of bead no. 1 ', 'and n are:', /, 10X, "
                       "6(1PE10.3))",
                       imol, fio::arr(b.v, 6));
        }

        if (IFLAGINI == 1 && morebddata.tpre != 0.0f) {
            if (nmol <= 100) {
                const float tpre_phys = units.UNITT * morebddata.tpre;
                fio::write({SCREEN, LOG}, "('Molecule:', I3, '   Previous time:', 1PE10.3)", imol, tpre_phys);
            }
            position.heating = true;
            for (std::int64_t ib = 1; ib <= NBLOCKSPREV; ++ib) {
                check_interrupt();
                moving();
                if (bddata.ICDM == 1) reducecdm();
                refuse_blown_up_block(imol, ib * bddata.NPASOS,
                                      units.UNITT * static_cast<float>(ib) * deltatblock, true);
            }
        }

        position.heating = false;
        clock_.TIME = 0.0f;
        store_conformation(imol, 0, 0.0f);

        // With concurrent hydrodynamics the blocks' outputs are held back until the property
        // sets of their conformations are in, and then come out in block order.
        std::optional<BlocksAhead> ahead;
        const int workers = concurrent_hydro_workers();
        dynamicsstate.HYDROWORKERS = workers;
        if (workers > 0)
            ahead.emplace(workers, [imol](std::int32_t iconf, bool store, bool report) {
                block_outputs(imol, iconf, store, report);
            });
        std::int32_t iconf = 0;
        try {
            for (std::int32_t ib = 1; ib <= morebddata.nblocks; ++ib) {
                position.iconf = iconf;
                check_interrupt();
                clock_.TIME = static_cast<float>(ib) * deltatblock;
                moving();
                if (bddata.ICDM == 1) reducecdm();
                refuse_blown_up_block(imol, ib * bddata.NPASOS, units.UNITT * clock_.TIME,
                                      false);
                const bool store = is_multiple(ib, morebddata.nblkconf);
                if (store) ++iconf;
                const bool report = is_multiple(ib, morebddata.nblknotif);
                if (ahead)
                    ahead->block(iconf, store, report);
                else
                    block_outputs(imol, iconf, store, report);
            }
        } catch (...) {
            if (ahead) ahead->finish();
            throw;
        }
        if (ahead) ahead->finish();
        steav.NTOT = iconf * nmol;
        if (mode.workmode == 3 && moncar.NACC == 0) warn_no_move(imol);

        if (nmol <= 100) {
            const EndBeads b = end_beads();
            fio::write({SCREEN, LOG},
                       "('Molecule:', I3, '   Final coords. of bead no. 1 and n are:', /, 1X, 6(1PE10.3))", imol,
                       fio::arr(b.v, 6));
        }
        report_pullbacks(LOG, imol);
    }
    position.imol = -1;
}

// ---- results --------------------------------------------------------------------------------

void rejection_statistics() {
    const std::int32_t steps = moncar.NREJ + moncar.NACC;
    // With no step taken there is nothing rejected: the percentage is printed as 0.00.
    const float percent = steps != 0 ? 100.0f * static_cast<float>(moncar.NREJ) / static_cast<float>(steps) : 0.0f;
    fio::write({SCREEN, LOG, RES},
               "(/, '* Monte Carlo rejection statistics', /, "
               "'    Rejected conformations (last molecule) :', I9, /, "
               "'    Accepted conformations (last molecule) :', I9, /, "
               "'    Percent of rejected :', F5.2)",
               moncar.NREJ, moncar.NACC, percent);
}

// After the standard errors, one line for each property that lacks a value in some
// conformations or for some molecules (none when every value is there): how many of how many,
// so that an average over fewer molecules than the case ran, or the mark -8.8, does not pass for
// the whole case's.
void missing_values_lines(int ch) {
    for (std::int32_t ip = 1; ip <= property_count(); ++ip) {
        const MissingValues m = missing_values(ip);
        if (m.conformations == 0 && m.molecules == 0) continue;
        fio::write(ch,
                   "(' No value: property', I3, ' in', I9, ' of', I9, ' conformations;', I7, ' of', I7, "
                   "' molecules left out of its average')",
                   ip, m.conformations, steav.NTOT, m.molecules, steav.NSUB);
    }
}

void results_block() {
    const std::int32_t pm = mode.propsmode;
    if (pm < 1 || pm > 4) return;
    for (int ch : {SCREEN, LOG, RES}) {
        if (ch == RES && mode.workmode != 3) continue;
        if (pm == 2)
            fio::write(ch, "(' Calculated properties', ' (incl. volume corrections for rotation/viscosity) are:')");
        else
            fio::write(ch, "(/, ' Calculated properties are:')");
        write_property_list(ch, pm);
    }

    const std::int32_t np = property_count();
    const auto averages = fio::arr(steav.A.data(), np);
    const auto errors = fio::arr(steav.A.data() + np, np);
    for (int ch : {SCREEN, LOG}) {
        fio::write(ch, FMT_AVERAGES, steav.NPROPS, averages);
        fio::write(ch, FMT_ERRORS, steav.NPROPS, errors);
        missing_values_lines(ch);
    }
    if (mode.workmode != 3) return;  // the results and summary files are Monte Carlo files
    fio::write(RES, FMT_AVERAGES, steav.NPROPS, averages);
    for (std::int32_t ip = 1; ip <= np; ++ip) {
        fio::write_list(VAL, steav.A(ip));
        fio::write_list(VAL, steav.A(np + ip));
    }
    fio::write(RES, FMT_ERRORS, steav.NPROPS, errors);
    missing_values_lines(RES);
}

// A coordinate in cm: the single-precision product with the unit of length, or, where that
// product leaves the range of single precision (a unit of length near the top of the range), the
// product formed in double precision, so that the file holds the number and not Infinity.
double in_cm(float x) {
    const float cm = x * units.UNITL;
    if (std::isfinite(cm) || !std::isfinite(x)) return cm;
    return static_cast<double>(x) * static_cast<double>(units.UNITL);
}

// The name "finalcoor" followed by the main input file's name, built through channel 1, which
// stays connected; then the last conformation, in cm, one line per bead.
void final_coordinates() {
    fio::open(SCRATCH, "", fio::Status::scratch);
    build_final_coordinates_name();
    fio::write_list(SCREEN, "\tWrite finalcoords");
    fio::write_list(LOG, "\tWrite finalcoords");

    fio::open(FINAL, FINALCOORDFILE.trimmed(), fio::Status::unknown);
    for (std::int32_t i = 1; i <= pos.N; ++i) {
        fio::write(FINAL, "(3(1PE16.6))", in_cm(pos.X(1, i)), in_cm(pos.X(2, i)), in_cm(pos.X(3, i)));
    }
    fio::close(FINAL);
}

void run_case() {
    const bool bd = mode.workmode != 3;
    if (bd)
        bd_case_names();
    else
        mc_case_head();

    try {
        if (bd) bd_case_head();
        for (const FString<30>* name : case_files()) traj_record(*name);
        units_block();
        read_case_data();
        run_summary();
        if (!bd) check_mc_listing_name();
    } catch (...) {
        if (bd) keep_log_of_stopped_case();
        throw;
    }
    if (bd) name_bd_outputs();

    steav.NSUB = morebddata.NMOL;
    steaver(0);

    molecule_loop();

    if (morebddata.NMOL == 0) {
        // The case was converted and nothing was sampled: no statistics, no averages.
        const char* const nothing =
            "(/, '* No molecule was run (NMOL = 0): nothing was sampled and no property averaged')";
        fio::write({SCREEN, LOG}, nothing);
        if (mode.workmode == 3) fio::write(RES, nothing);
    } else {
        if (mode.workmode == 3) rejection_statistics();
        steaver(2);
        results_block();
    }

    final_coordinates();
    fio::close(LOG);
    fio::close(TRAJ);
    if (mode.workmode == 3) fio::close(VAL);
}

}  // namespace

void vardolin() {
    miscellanea.NCASE = 0;
    start_run_files(generafiles.INPUTFILE.trimmed());
    fio::open(MAIN, generafiles.INPUTFILE.trimmed(), fio::Status::old);
    fio::write(SCREEN, "('Main input data file is open: ', A30, /)", generafiles.INPUTFILE);

    const std::int32_t workmode = mode.workmode;
    if (mode.extendedmode == 1) {
        if (workmode == 1)
            fio::write_list(SCREEN, "  Work mode: Brownian dynamics, physical units", workmode);
        else if (workmode == 2)
            fio::write_list(SCREEN, "  Work mode: Brownian dynamics, reduced quantities", workmode);
        else if (workmode == 3)
            fio::write_list(SCREEN, "  Work mode: Monte Carlo, physical units", workmode);
    }
    if (workmode < 1 || workmode > 3) {
        fio::write_list(SCREEN, "ERROR workmode flag not valid:", workmode);
        stop_run(1);
    }
    fio::write(SCREEN, workmode == 3 ? BANNER_MC : BANNER_BD);

    position = {};
    try {
        while (read_case_head()) {
            position = {position.icase + 1, std::string(mode.workmode == 3 ? GENERICFILENAME.trimmed()
                                                                            : generafiles.LOGFILE.trimmed())};
            check_interrupt();
            fio::with_io_help(run_case, missing_case_file);
        }
    } catch (Interrupted& i) {
        i.where = position_text();
        throw;
    } catch (...) {
        // A stop or an input/output error that SIGINT or SIGTERM caused (a wait it broke off).
        if (const int signal_number = interrupt_signal()) throw Interrupted{signal_number, position_text()};
        throw;
    }
    fio::write_list(SCREEN, "**** END OF INPUTFILE. END OF CALCULATIONS");
    fio::close(MAIN);
}

}  // namespace vardolin
