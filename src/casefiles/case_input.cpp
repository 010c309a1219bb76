// Monte Carlo case input: main input file -> simulation data, molecular and initial-coordinates
// files, with the echo of every item.
//
// Channels: 4 main input, 6 screen, 8 log, 17 Monte Carlo trajectory, 18 results; 1 the
// name-building scratch file and then "nomove.txt"; 2 the bead-list scratch file; 7, 10 and 13
// the initial-coordinates, molecular and simulation data files.
#include "casefiles/case_input.hpp"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "casefiles/case_names.hpp"
#include "casefiles/channels.hpp"
#include "casefiles/run_length.hpp"
#include "records/run_records.hpp"
#include "runtime/fio.hpp"
#include "sampling/interactions.hpp"
#include "sampling/pair_types.hpp"

namespace vardolin {

namespace {

using fio::Item;

constexpr int SCREEN = fio::SCREEN;
using namespace channel;

// The routine's own working values, kept from one case to the next in the record caseinput.
using CaseWork = caseinput_t;
CaseWork& w = caseinput;

// ---- interaction entries ----------------------------------------------------------------
// Springs, valence angles, dihedral angles and non-bonded pairs share one reading scheme; a
// kind names its record members, its accepted types and its layouts.
struct EntryKind {
    const char* name;                        // in messages
    int nbeads;                              // bead indices per entry
    std::int32_t& (*bead)(int u, int slot);  // slot 1..nbeads
    std::int32_t& (*type)(int u);
    float& (*par)(int u, int j);
    std::int32_t* count;                 // the record's entry count
    std::int32_t CaseWork::*work_count;  // the count as read
    std::int32_t limit;                  // table size of the record
    int (*nparam)(std::int32_t type);    // parameter count, -1 for a refused type
    const char* count_echo;              // screen, log, results
    const char* count_negative;          // screen, log
    const char* count_limit;             // screen, log
    const char* type_refused;            // screen: entry number, beads, type
    const char* molec_record;            // beads, type, parameters
    const char* echo;                    // beads, type, parameter count, parameters
    const char* tmc_record;              // nullptr: one free-format record
    const char* entry;                   // in help lines: "spring", ...
    const char* count_name;              // in help lines: "NBOND", ...
    std::string (*types)();              // the types the case input takes, for help lines
};

// The parameter count of a type in the table ROWS, -1 for a type the case input refuses.
template <const auto& ROWS>
int mc_input_params(std::int32_t type) {
    return interactions::accepted_params(interactions::find(ROWS, type), interactions::CASE_INPUT,
                                         mode.extendedmode == 1);
}

template <const auto& ROWS>
std::string mc_input_types() {
    return interactions::accepted_types<ROWS>(interactions::CASE_INPUT, mode.extendedmode == 1);
}

const EntryKind SPRINGS = {
    "Bond",
    2,
    [](int k, int s) -> std::int32_t& { return s == 1 ? intbond.IB1(k) : intbond.IB2(k); },
    [](int k) -> std::int32_t& { return intbond.IBOTYPE(k); },
    [](int k, int j) -> float& { return intbond.PARBO(k, j); },
    &intbond.NBOND,
    &CaseWork::NBOND,
    MAXBONDS,
    mc_input_params<interactions::SPRINGS>,
    "('Number of bonds, NBOND:', I4)",
    "('ERROR! NBOND=', I5, '; BONDS MUST BE A NON NEGATIVE INTEGER')",
    "('ERROR! NBOND=', I10, '; BONDS MUST NOT BE MORE THAN', I5)",
    "(' ERROR: Bond:', I3, '  beads:', I3, 1X, I3, ' ... ITYPE=', I3, '  IS NOT VALID')",
    "(I5, ',', I5, ',', I3, ',', 3(G12.4, ','))",
    "(4I5, 3(1PE10.3))",
    nullptr,
    "spring",
    "NBOND",
    mc_input_types<interactions::SPRINGS>,
};

const EntryKind ANGLES = {
    "Angle",
    3,
    [](int j, int s) -> std::int32_t& { return s == 1   ? angles.IA1(j)
                                               : s == 2 ? angles.IA2(j)
                                                        : angles.IA3(j); },
    [](int j) -> std::int32_t& { return angles.ITYPEANG(j); },
    [](int j, int i) -> float& { return angles.PARANG(j, i); },
    &angles.NANGLES,
    &CaseWork::NANGLES,
    MAXANGLES,
    mc_input_params<interactions::ANGLES>,
    "('Number of angles, NANGLES:', I4)",
    "('ERROR! NANGLES=', I5, '; ANGLES MUST BE A NON NEGATIVE INTEGER')",
    "('ERROR! NANGLES=', I10, '; ANGLES MUST NOT BE MORE THAN', I5)",
    "(' ERROR: Angle:', I3, '  beads:', 3I4, ' ... ITYPE=', I3, 'IS NOT VALID')",
    "(I5, ',', I5, ',', I5, ',', I3, ',', F12.7, ',', G12.4, ',')",
    "(5I5, 2(1PE10.3))",
    "(4(I4, 2X), 2(2X, 1PE15.8))",
    "valence angle",
    "NANGLES",
    mc_input_types<interactions::ANGLES>,
};

const EntryKind TORSIONS = {
    "Torsion",
    4,
    [](int u, int s) -> std::int32_t& {
        return s == 1 ? torsions.IT1(u) : s == 2 ? torsions.IT2(u) : s == 3 ? torsions.IT3(u) : torsions.IT4(u);
    },
    [](int u) -> std::int32_t& { return torsions.ITYPETOR(u); },
    [](int u, int i) -> float& { return torsions.PARTOR(u, i); },
    &torsions.NTORS,
    &CaseWork::NTORS,
    MAXTORS,
    mc_input_params<interactions::TORSIONS>,
    "('Number of dihedral angles, NTORS:', I4)",
    "('ERROR! NTORS=', I5, '; DIHEDRAL ANGLES MUST BE A NON NEGATIVE INTEGER')",
    "('ERROR! NTORS=', I10, '; DIHEDRAL ANGLES MUST NOT BE MORE THAN', I5)",
    "(' ERROR: Torsion:', I3, '  beads:', 4I4, ' ... ITYPE=', I3, 'IS NOT VALID')",
    "(I5, ',', I5, ',', I5, ',', I5, ',', I3, ',', 6(G12.4, ','))",
    "(6I5, 6(1PE10.3))",
    "(5(I4, 2X), 6(2X, 1PE15.8))",
    "dihedral angle",
    "NTORS",
    mc_input_types<interactions::TORSIONS>,
};

const EntryKind PAIRS = {
    "Nonbonded pair",
    2,
    [](int u, int s) -> std::int32_t& { return s == 1 ? nonbonded.INB(u) : nonbonded.JNB(u); },
    [](int u) -> std::int32_t& { return nonbonded.ITYPENB(u); },
    [](int u, int i) -> float& { return nonbonded.PARNB(u, i); },
    &nonbonded.NNONBON,
    &CaseWork::NNONBON,
    MAXNONBON,
    mc_input_params<interactions::PAIRS>,
    "('Number of nonbonded (EV) interactions, NNONBON:', I6)",
    "('ERROR! NNONOBON=', I6, '; NONBONDED INTERACTIONS MUST BE A NON-NEGATIVE INTEGER')",
    "('ERROR! NNONBON=', I10, '; NONBONDED INTERACTIONS MUST NOT BE MORE THAN', I8)",
    "(' ERROR: Nonbonded pair:', I5, ' beads:', I3, 1X, I3, ' ... ITYPE=', I3, ' IS NOT VALID')",
    "(I5, ',', I5, ',', I3, ',', 3(G12.4, ','))",
    "(4I5, 8(1PE10.3))",
    nullptr,
    "non-bonded pair",
    "NNONBON",
    mc_input_types<interactions::PAIRS>,
};

// The main input file as the source of a refused item, with the line last read from it.
reader::Source main_input_source() { return {"main input", generafiles.INPUTFILE.trimmed(), MAIN}; }

void write_to(std::initializer_list<int> chs, const char* fmt, const Item* items, int n) {
    for (int ch : chs) fio::write_items(ch, fmt, items, n);
}

// ---- values the case data files cannot carry, or that make no physical sense ---------------
// Each is refused when it is read, before it reaches a file of the case: the message names the
// item, its value and what is allowed, and the run stops.

bool finite(float v) { return reader::allowed(v, reader::Allowed::finite); }
bool finite_positive(float v) { return reader::allowed(v, reader::Allowed::positive); }

void require_input(const char* item, float v, reader::Allowed a) {
    if (reader::allowed(v, a)) return;
    const std::string_view must = reader::allowed_text(a);
    std::string upper(must);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fio::write({SCREEN, LOG}, "('ERROR! ', A, '=', 1PE12.4, '; MUST BE ', A)", std::string_view(item), v,
               std::string_view(upper));
    stop_run();
}

void require_positive_input(const char* item, float v) { require_input(item, v, reader::Allowed::positive); }

// An integer of the simulation data file, written in six columns.
void require_width(const char* item, std::int64_t v) {
    constexpr std::int64_t lo = -99999, hi = 999999;
    if (v >= lo && v <= hi) return;
    fio::write({SCREEN, LOG}, "('ERROR! ', A, '=', I11, '; THE SIMULATION DATA FILE HOLDS VALUES FROM', I7, ' TO', I7)",
               std::string_view(item), v, lo, hi);
    stop_run();
}

// Echoes values on the screen and the log, tests them, and only then writes them to the
// results file: a refused value never reaches it.
template <class Test, class... Ts>
void echo_tested(const char* fmt, Test test, const Ts&... v) {
    fio::write({SCREEN, LOG}, fmt, v...);
    test();
    fio::write(RES, fmt, v...);
}

void check_bead(std::int64_t i, bool nomove) {
    const std::string_view from = nomove ? " of nomove.txt" : "";
    if (!(finite(w.XCOO) && finite(w.YCOO) && finite(w.ZCOO))) {
        fio::write({SCREEN, LOG}, "('ERROR! Bead', I5, A, ': coordinates=', 3(1PE12.4), '; MUST BE FINITE NUMBERS')", i,
                   from, w.XCOO, w.YCOO, w.ZCOO);
        stop_run();
    }
    if (!finite_positive(w.SIGMA)) {
        fio::write({SCREEN, LOG},
                   "('ERROR! Bead', I5, A, ': radius=', 1PE12.4, '; MUST BE A FINITE NUMBER GREATER THAN 0')", i, from,
                   w.SIGMA);
        stop_run();
    }
}

// The bead indices of an entry go to the molecular file in five columns.
void check_entry_beads(const EntryKind& e, std::int32_t u) {
    constexpr std::int32_t lo = -9999, hi = 99999;
    for (int s = 1; s <= e.nbeads; ++s) {
        const std::int32_t b = e.bead(u, s);
        if (b >= lo && b <= hi) continue;
        fio::write({SCREEN, LOG},
                   "('ERROR! ', A, ':', I5, ' bead index=', I11, '; THE MOLECULAR FILE HOLDS INDICES FROM', I6, "
                   "' TO', I6)",
                   std::string_view(e.name), u, b, lo, hi);
        stop_run();
    }
}

// Every bead of an entry is one of the model's N beads (those of "nomove.txt" included). The
// molecular file reader would refuse the entry as well, but naming the line of the file written
// from the main input: refused here, the message names the main input file's line.
void check_entry_in_model(const EntryKind& e, std::int32_t u) {
    std::int32_t beads[4];
    bool inside = true;
    for (int s = 1; s <= e.nbeads; ++s) {
        beads[s - 1] = e.bead(u, s);
        inside = inside && beads[s - 1] >= 1 && beads[s - 1] <= pos.N;
    }
    if (inside) return;
    for (int ch : {SCREEN, LOG}) {
        reader::write_source(ch, main_input_source());
        reader::explain_bead_indices(ch, e.entry, u, beads, e.nbeads, pos.N);
    }
    stop_run();
}

// Parameters must be finite numbers; the equilibrium angle of a valence angle goes to the
// molecular file with seven decimals in twelve columns.
void check_entry_params(const EntryKind& e, std::int32_t u, const float* par, int nparam) {
    for (int j = 1; j <= nparam; ++j) {
        if (finite(par[j - 1])) continue;
        fio::write({SCREEN, LOG},
                   "('ERROR! ', A, ':', I5, ' parameter', I2, '=', 1PE12.4, '; MUST BE A FINITE NUMBER')",
                   std::string_view(e.name), u, j, par[j - 1]);
        stop_run();
    }
    if (&e == &ANGLES && nparam >= 1 && !(par[0] > -1000.0f && par[0] < 10000.0f)) {
        fio::write({SCREEN, LOG},
                   "('ERROR! Angle:', I5, ' equilibrium angle=', 1PE12.4, "
                   "'; THE MOLECULAR FILE HOLDS VALUES ABOVE -1000 AND BELOW 10000')",
                   u, par[0]);
        stop_run();
    }
}

// Reads entry u in two passes over its line: bead indices and type, then, after stepping back,
// bead indices, type and the type's parameters (which may go on to further lines).
void read_entry(const EntryKind& e, std::int32_t u, std::int32_t count) {
    Item ids[6];
    for (int s = 1; s <= e.nbeads; ++s) ids[s - 1] = fio::target(e.bead(u, s));
    ids[e.nbeads] = fio::target(e.type(u));
    const int nids = e.nbeads + 1;
    fio::read_list_items(MAIN, ids, nids, false);

    std::int32_t nparam = e.nparam(e.type(u));
    if (nparam < 0) {
        Item msg[7];
        msg[0] = fio::item(u);
        for (int i = 0; i < nids; ++i) msg[i + 1] = ids[i];
        fio::write_items(SCREEN, e.type_refused, msg, nids + 1);
        reader::explain_refused_type(SCREEN, main_input_source(), e.entry, e.count_name, u, count, e.type(u),
                                     e.types());
        stop_run();
    }
    check_entry_beads(e, u);
    check_entry_in_model(e, u);

    // The parameters pass through a contiguous row; it starts from what the record holds, so
    // a read that ends early leaves the remaining parameters as they were.
    float par[10];
    for (int j = 1; j <= nparam; ++j) par[j - 1] = e.par(u, j);
    fio::backspace(MAIN);
    Item full[7];
    for (int i = 0; i < nids; ++i) full[i] = ids[i];
    int nfull = nids;
    if (nparam > 0) full[nfull++] = fio::target(fio::arr(par, nparam));
    fio::read_list_items(MAIN, full, nfull, false);
    for (int j = 1; j <= nparam; ++j) e.par(u, j) = par[j - 1];
    check_entry_params(e, u, par, nparam);

    // The molecular file and the Monte Carlo trajectory file take beads, type and parameters.
    fio::write_items(MOLEC, e.molec_record, full, nfull);
    // Screen and log: the first and the last entry, with the parameter count.
    if (u == 1 || u == count) {
        Item echo[8];
        for (int i = 0; i < nids; ++i) echo[i] = ids[i];
        echo[nids] = fio::item(nparam);
        int necho = nids + 1;
        if (nparam > 0) echo[necho++] = fio::item(fio::arr(par, nparam));
        write_to({SCREEN, LOG}, e.echo, echo, necho);
    }
    if (e.tmc_record != nullptr)
        fio::write_items(TMC, e.tmc_record, full, nfull);
    else
        fio::write_list_items(TMC, full, nfull);
}

// The count of a kind, then its entries. A count is echoed on the screen and the log before
// its tests, and reaches the record, the results, the trajectory and the molecular file only
// after them.
void read_entries(const EntryKind& e) {
    std::int32_t& count = w.*e.work_count;
    fio::read_value(MAIN, count);
    fio::write({SCREEN, LOG}, e.count_echo, count);
    if (count < 0) {
        fio::write({SCREEN, LOG}, e.count_negative, count);
        stop_run();
    }
    if (count > e.limit) {
        fio::write({SCREEN, LOG}, e.count_limit, count, e.limit);
        stop_run();
    }
    *e.count = count;
    fio::write(RES, e.count_echo, count);
    fio::write_list(TMC, count);
    fio::write(MOLEC, "(I14, ',')", count);
    for (std::int32_t u = 1; u <= count; ++u)
        reader::read_entry_line(MAIN, e.entry, e.count_name, [&] { read_entry(e, u, count); });
}

// The help after an NMOL that cannot be read. A blank line after the generic name is read as the
// title, and the title as NMOL; a Brownian-dynamics main input file names its molecular file on
// the line of NMOL.
std::string nmol_help(const fio::IoError& e, long long title_line) {
    if (e.end_of_file()) return {};
    if (w.TITLE.trimmed().empty())
        return "line " + std::to_string(title_line) +
               " of the main input file, the title of the case, is blank, so NMOL was read from the line\n"
               "after it: the line after the generic name holds the title (its first 30 columns) and the next\n"
               "one NMOL, the number of molecules: remove the blank line";
    return "the third line of a Monte Carlo case is NMOL, the number of molecules; a case that\n"
           "names its files there (molecular file, initial coordinates, ...) is a Brownian-dynamics\n"
           "case: run it with vardolin-bd (reduced quantities) or vardolin-bdphys (physical units)";
}

// ---- case data file names -----------------------------------------------------------------

void build_case_file_names() {
    case_data_file_names(miscellanea.NCASE, browfiles.INITFILE, browfiles.moleculefile, browfiles.BROWFILE);
}

[[noreturn]] void refuse_bead_count(std::int64_t total) {
    fio::write({SCREEN, LOG}, "('ERROR! N=', I10, '; BEADS (MOVING + NON-MOVING) MUST NOT BE MORE THAN', I5)", total,
               MAXBEADS);
    stop_run();
}

// One bead line: x, y, z, radius. A count above the number of bead lines makes the line after
// them be read as a bead: the help names the count.
void read_bead_line(int ch, const char* count_name) {
    reader::read_entry_line(ch, "bead", count_name, [ch] { fio::read_list(ch, w.XCOO, w.YCOO, w.ZCOO, w.SIGMA); });
}

// Bead i, as read, to the bead list and to the coordinates kept for later messages.
void keep_bead(std::int32_t i) {
    fio::write_list(BEADLIST, w.XCOO, w.YCOO, w.ZCOO, w.SIGMA);
    w.XREAD(1, i) = w.XCOO;
    w.XREAD(2, i) = w.YCOO;
    w.XREAD(3, i) = w.ZCOO;
}

// Appends the beads of "nomove.txt", when it exists, to the bead list; they never move.
void read_nonmoving_beads() {
    w.NNMOV = 0;
    if (!fio::exists("nomove.txt")) return;
    fio::open(NOMOVE, "nomove.txt", fio::Status::old);
    fio::read_value(NOMOVE, w.NNMOV);
    // A negative count would silently leave out the last beads of the main input file, and
    // with them the entries that name them.
    if (w.NNMOV < 0) {
        for (int ch : {SCREEN, LOG}) {
            reader::write_source(ch, {"non-moving beads", "nomove.txt", NOMOVE});
            fio::write(ch, "('    number of non-moving beads NNMOV =', I11, '; must be 0 or more')", w.NNMOV);
        }
        stop_run();
    }
    const std::int64_t total = static_cast<std::int64_t>(pos.N) + w.NNMOV;
    fio::write(SCREEN,
               "('A second input file is open: nomove.txt', /, 'Number of non-moving beads, Nnmov:', I6, /,"
               " 'Total number of (moving + non-moving) beads, N:', I6, /,"
               " 'If you agree with the above information, press enter')",
               w.NNMOV, total);
    // The flags of the non-moving beads follow bead N: they need N >= 0 and room in the table.
    if (w.NNMOV > 0 && pos.N < 0) {
        fio::write({SCREEN, LOG}, "('ERROR! N=', I11, ' WITH NON-MOVING BEADS IN nomove.txt; N MUST NOT BE NEGATIVE')",
                   pos.N);
        stop_run();
    }
    if (total > MAXBEADS) refuse_bead_count(total);
    pause();
    for (std::int64_t i = pos.N + 1; i <= total; ++i) {
        beadmove.IMOVE(static_cast<int>(i)) = 9;
        read_bead_line(NOMOVE, "NNMOV");
        check_bead(i, true);
        keep_bead(static_cast<std::int32_t>(i));
    }
    fio::close(NOMOVE);
}

// Beads of the main input file and of "nomove.txt" go through the bead-list scratch file; read
// back, they become the initial-coordinates file and the radii of the molecular file.
void read_beads() {
    fio::open(BEADLIST, "scratch.txt", fio::Status::scratch);
    fio::read_value(MAIN, pos.N);
    if (pos.N > MAXBEADS) refuse_bead_count(pos.N);
    for (std::int32_t i = 1; i <= pos.N; ++i) {
        beadmove.IMOVE(i) = 0;
        read_bead_line(MAIN, "N");
        check_bead(i, false);
        keep_bead(i);
    }

    read_nonmoving_beads();

    // A sum below the integer range (a negative N in the main input file) is held at its
    // lowest value, which the test below refuses.
    const std::int64_t total = static_cast<std::int64_t>(pos.N) + w.NNMOV;
    pos.N = total < std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::min()
                                                             : static_cast<std::int32_t>(total);
    fio::write({SCREEN, LOG}, "('Number of beads, N:', I6)", pos.N);
    if (pos.N < 1) {
        fio::write({SCREEN, LOG}, "('ERROR! N=', I5, '; BEADS MUST BE GREATER THAN 0')", pos.N);
        stop_run();
    }
    fio::write(RES, "('Number of beads, N:', I6)", pos.N);
    fio::write_list(TMC, pos.N);
    fio::write(MOLEC, "(I14, ',')", pos.N);

    fio::write({SCREEN, LOG}, "('First and last')");
    fio::rewind(BEADLIST);
    for (std::int32_t i = 1; i <= pos.N; ++i) {
        fio::read_list(BEADLIST, w.XCOO, w.YCOO, w.ZCOO, w.SIGMA);
        fio::write(INITC, "(3(G17.4, ','))", w.XCOO, w.YCOO, w.ZCOO);
        fio::write(MOLEC, "(G17.4, ',')", w.SIGMA);
        if (i == 1 || i == pos.N) {
            fio::write_list(SCREEN, w.XCOO, w.YCOO, w.ZCOO, w.SIGMA);
            fio::write_list(LOG, w.XCOO, w.YCOO, w.ZCOO, w.SIGMA);
        }
        fio::write_list(TMC, w.XCOO, w.YCOO, w.ZCOO, w.SIGMA);
    }
    fio::close(BEADLIST);
}

// The simulation data file, one value per record, with the echo of each value.
void write_simulation_data() {
    fio::write({SCREEN, LOG}, "('Writing simulation data file: ', A30)", browfiles.BROWFILE);

    fio::write(BROWN, "(I6)", morebddata.NMOL);
    fio::write({SCREEN, LOG, RES}, "('Number of molecules or subsamples, NMOL:', I12)", morebddata.NMOL);

    const float tpre = 0.0f;
    fio::write(BROWN, "(G10.4)", tpre);
    fio::write({SCREEN, LOG}, "('tpre=nstepspre*deltamc:', G10.4)", tpre);

    morebddata.TTRAJ = trajectory_time();
    fio::write(BROWN, "(G10.4)", morebddata.TTRAJ);
    fio::write({SCREEN, LOG}, "('ttraj=nsteps*deltamc:', G10.4)", morebddata.TTRAJ);

    morebddata.NCONF = static_cast<std::int32_t>(static_cast<std::int64_t>(morebddata.NCONF) + 1);
    fio::write(BROWN, "(I6)", morebddata.NCONF);
    // The log takes this line twice.
    fio::write({SCREEN, LOG, LOG}, "('Number of conform. (per molec.) in trajectory file, NCONF+1:', I12)",
               morebddata.NCONF);

    fio::write(BROWN, "(I6)", morebddata.NSCREEN);
    fio::write({SCREEN, LOG}, "('Number of tracking reports on screen, NSCREEN:', I5)", morebddata.NSCREEN);

    fio::write(BROWN, "(G10.4)", w.DELTAMC);
    if (mode.extendedmode == 1) fio::write(BROWN, "(I6)", bddata.NPASOS);
    fio::write({SCREEN, LOG}, "('Number of consecutive algorithm steps (not used in Monte Carlo), NPASOS:', I2)",
               bddata.NPASOS);

    fio::write(BROWN, "(I6)", bddata.NPADIF);
    fio::write({SCREEN, LOG}, "('Number of steps without refreshing HI (not used in Monte Carlo), NPADIF:', I2)",
               bddata.NPADIF);

    fio::write(BROWN, "(I6)", bddata.INTER);
    fio::write(BROWN, "(I6)", bddata.IORDER);
    fio::write({SCREEN, LOG}, "('INTER: ', I2, ' IORDER: ', I2, '(INTER=9, IORDER=1 for Monte Carlo)')", bddata.INTER,
               bddata.IORDER);

    fio::write(BROWN, "(I6)", bddata.ISEED);
    fio::write(BROWN, "(I6)", bddata.ICDM);
    fio::write({SCREEN, LOG}, "('Lab reference coordinate system, ICDM:', I2)", bddata.ICDM);
}

// Temperature, property mode and, where the property mode needs them, viscosity and
// molecular weight.
void read_solution() {
    fio::read_value(MAIN, soldata.TEMP);
    echo_tested(
        "('Temperature (Kelvin):', F6.1)", [] { require_positive_input("Temperature (Kelvin)", soldata.TEMP); },
        soldata.TEMP);
    fio::write_list(TMC, soldata.TEMP);

    fio::read_value(MAIN, mode.propsmode);
    if (mode.extendedmode == 1)
        fio::write({SCREEN, LOG},
                   "('Mode for calc. of props. (1-Dims.+angles, 2-RBMC extended 3-Dims. only, 4-RBMC) :', I2)",
                   mode.propsmode);
    else
        fio::write({SCREEN, LOG}, "('Mode for calc. of props. (3-Dims. only 4-RBMC) :', I2)", mode.propsmode);
    fio::write(TMC, "(I9)", mode.propsmode);

    const std::int32_t pm = mode.propsmode;
    bool with_solvent;
    if (mode.extendedmode == 1)
        with_solvent = pm >= 1 && pm <= 4;
    else
        with_solvent = pm == 4;
    const bool valid = with_solvent || (mode.extendedmode != 1 && pm == 3);
    if (!valid) {
        fio::write(SCREEN, "('ERROR: propsmode NOT VALID')");
        stop_run();
    }
    if (with_solvent) {
        fio::read_value(MAIN, soldata.VISC);
        // Text after the viscosity on its line is a comment: a molecular weight written there is
        // not read, and the read below takes the line after it.
        fio::with_io_help([] { fio::read_value(MAIN, soldata.MOLW); },
                       [](const fio::IoError&) -> std::string {
                           return "the molecular weight is read from the line after the viscosity: the viscosity\n"
                                  "and the molecular weight go on two lines, one value each";
                       });
        echo_tested(
            "('Molecular weight:', 1PE10.2, /, 'Solvent viscosity:', F7.4)",
            [] {
                if (!uses_solvent(mode.propsmode)) return;
                require_positive_input("Solvent viscosity (poise)", soldata.VISC);
                require_input("Molecular weight", soldata.MOLW, molecular_weight_allowed());
            },
            soldata.MOLW, soldata.VISC);
        fio::write_list(TMC, soldata.VISC);
        fio::write_list(TMC, soldata.MOLW);
    }
}

}  // namespace

bool uses_solvent(std::int32_t propsmode) { return propsmode == 2 || propsmode == 4; }

reader::Allowed molecular_weight_allowed() {
    return mode.extendedmode == 1 ? reader::Allowed::nonzero : reader::Allowed::positive;
}

void quentarisoinput() {
    miscellanea.NCASE += 1;
    build_case_file_names();
    fio::write({SCREEN, LOG},
               "('Additional data reading in Monte Carlo mode. Case:', I3, /, '   Build files:', 3(/, 6X, A30))",
               miscellanea.NCASE, browfiles.moleculefile, browfiles.INITFILE, browfiles.BROWFILE);

    fio::open(BROWN, browfiles.BROWFILE.trimmed(), fio::Status::unknown);
    fio::open(MOLEC, browfiles.moleculefile.trimmed(), fio::Status::unknown);
    fio::open(INITC, browfiles.INITFILE.trimmed(), fio::Status::unknown);

    morebddata.NSCREEN = 20;
    bddata.IORDER = 1;
    bddata.INTER = 9;
    bddata.NPASOS = 1;
    bddata.NPADIF = 1;
    bddata.ICDM = 0;

    // Title and run lengths.
    fio::read(MAIN, "(A30)", w.TITLE);
    fio::write({SCREEN, LOG, RES}, "('Title of the case: ', A30)", w.TITLE);
    fio::write_list(TMC, w.TITLE);

    const long long title_line = fio::record_number(MAIN);
    fio::with_io_help([] { fio::read_value(MAIN, morebddata.NMOL); },
                      [title_line](const fio::IoError& e) { return nmol_help(e, title_line); });
    fio::write({SCREEN, LOG}, "('Number of molecules or subsamples, nmol:', I6)", morebddata.NMOL);
    if (morebddata.NMOL < 0) {
        fio::write({SCREEN, LOG}, "('ERROR! NMOL=', I11, '; MOLECULES MUST BE A NON NEGATIVE INTEGER')",
                   morebddata.NMOL);
        stop_run();
    }
    require_width("NMOL", morebddata.NMOL);
    fio::write(RES, "('Number of molecules or subsamples, nmol:', I6)", morebddata.NMOL);
    fio::write_list(TMC, morebddata.NMOL);

    fio::read_value(MAIN, w.NSTEPS);
    w.NSTEPSLINE = fio::record_number(MAIN);
    fio::write({SCREEN, LOG, RES}, "('Number of Monte Carlo steps, NSTEPS:', I12)", w.NSTEPS);
    fio::write_list(TMC, w.NSTEPS);

    fio::read_value(MAIN, morebddata.NCONF);
    w.NCONFLINE = fio::record_number(MAIN);
    echo_tested(
        "('Number of conformations (-1, round number), NCONF:', I12)",
        [] { require_width("NCONF+1", static_cast<std::int64_t>(morebddata.NCONF) + 1); }, morebddata.NCONF);
    fio::write_list(TMC, morebddata.NCONF);

    if (mode.extendedmode == 1) {
        fio::read_value(MAIN, codeprop.ICODE(22));
        fio::write({SCREEN, LOG, RES}, "('Type of HI calculation of hydrod. properties, ICASE:', I12)",
                   codeprop.ICODE(22));
        fio::write_list(TMC, codeprop.ICODE(22));
    } else {
        codeprop.ICODE(22) = 12;
    }

    // Seed, units and step amplitude; the molecular file's title record goes between them.
    fio::read_value(MAIN, bddata.ISEED);
    echo_tested(
        "('Integer seed for random numbers generator, ISEED:', I12)", [] { require_width("ISEED", bddata.ISEED); },
        bddata.ISEED);
    fio::write_list(TMC, bddata.ISEED);

    fio::read_value(MAIN, units.UNITL);
    fio::read_value(MAIN, units.UNITE);
    echo_tested(
        "('Unit of length:', 1PE10.3, '  cm', /, 'Unit of energy:', 1PE10.3, '  erg')",
        [] {
            require_positive_input("Unit of length (cm)", units.UNITL);
            require_positive_input("Unit of energy (erg)", units.UNITE);
        },
        units.UNITL, units.UNITE);
    fio::write_list(TMC, units.UNITL);
    fio::write_list(TMC, units.UNITE);

    fio::write(MOLEC, "(A30, '  ! Title')", w.TITLE);
    fio::write(SCREEN, "('Writing initial configuration file: ', A30)", browfiles.INITFILE);
    fio::write(SCREEN, "('Writing molecular file: ', A30)", browfiles.moleculefile);
    fio::write(LOG, "('Writing initial configuration file: ', A30)", browfiles.INITFILE);
    fio::write(LOG, "('Writing molecular file: ', A30)", browfiles.moleculefile);

    fio::read_value(MAIN, w.DELTAMC);
    echo_tested(
        "('Amplitude of Monte Carlo steps, deltamc:', F9.3)",
        [] {
            require_positive_input("Amplitude of Monte Carlo steps, DELTAMC", w.DELTAMC);
            refuse_run_without_conformations();
        },
        w.DELTAMC);
    fio::write_list(TMC, w.DELTAMC);

    // The model.
    read_beads();
    read_entries(SPRINGS);
    read_entries(ANGLES);
    read_entries(TORSIONS);
    read_entries(PAIRS);
    fio::write(MOLEC, "(I2)", -9);

    write_simulation_data();
    read_solution();

    fio::close(INITC);
    fio::close(MOLEC);
    fio::close(BROWN);
    fio::write({SCREEN, LOG},
               "('Transformation from Monte Carlo input file to Teskamor', /, '   input files ended apparently with "
               "success')");
}

}  // namespace vardolin
