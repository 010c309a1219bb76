// The molecular file reader: title, beads, springs, valence angles, dihedral angles and
// non-bonded pairs, with the test of every count, type, bead index and bonding relation, the
// signed bond indices of angles and dihedral angles, the limiting spring lengths, the echo on
// the screen and the log, and the copy to the output channel.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "casefiles/channels.hpp"
#include "casefiles/reader_support.hpp"
#include "casefiles/readers.hpp"
#include "records/run_records.hpp"
#include "runtime/fio.hpp"
#include "sampling/interactions.hpp"
#include "sampling/pair_types.hpp"
#include "sampling/pair_grid.hpp"

namespace vardolin {

std::int32_t itest(std::int32_t I, std::int32_t J) {
    for (int k = 1; k <= intbond.NBOND; ++k) {
        if (intbond.IB1(k) == I && intbond.IB2(k) == J) return k;
        if (intbond.IB1(k) == J && intbond.IB2(k) == I) return -k;
    }
    return 0;
}

namespace {

using fio::SCREEN;
using reader::Entry;
using reader::EntryForm;
using reader::Form;

// How the reader takes its items from the input channel, or copies them to the output channel:
// the record form of the title, counts and radii, and that of the entries (a trajectory copy
// carries each entry's parameter count; a copy of counts only carries no entries).
struct MolForm {
    Form values;
    EntryForm entries;
};

// The trajectory file (channel 9): unformatted, or free format with the extended options; its
// entries carry their parameter count.
MolForm trajectory_form() {
    const Form f = mode.extendedmode == 0 ? Form::unformatted : Form::list;
    return {f, {f, true}};
}

MolForm molfile_input_form(int iin) {
    if (iin <= 0) return {Form::none, {Form::none, false}};
    if (iin == 9) return trajectory_form();
    return {Form::list, {Form::list, false}};
}

MolForm molfile_copy_form(int itra) {
    if (itra <= 0) return {Form::none, {Form::none, false}};
    if (itra == 10) return {Form::list, {Form::list, false}};
    if (itra == 9) return trajectory_form();
    if (mode.extendedmode == 1) return {Form::list, {Form::none, false}};
    return {Form::none, {Form::none, false}};
}

// The title is a 30-column text field in a text file and a 30-byte unformatted record.
void read_title(Form form, int ch) {
    if (form == Form::unformatted) {
        reader::read_record(form, ch, moltitle.TITLE);
    } else if (form == Form::list) {
        fio::read(ch, "(A30)", moltitle.TITLE);
    }
}

void copy_title(Form form, int ch) {
    if (form == Form::unformatted) {
        fio::write_unformatted(ch, moltitle.TITLE);
    } else if (form == Form::list) {
        fio::write(ch, "(A30)", moltitle.TITLE);
    }
}

// The parameter count of a type in the table ROWS, -1 for a type the reader refuses.
template <const auto& ROWS>
int molfile_params(int type) {
    return interactions::accepted_params(interactions::find(ROWS, type), interactions::MOLFILE, mode.extendedmode == 1);
}

// The Monte Carlo case input writes the molecular file of a case from its main input file.
void name_written_from(int ch) {
    if (mode.workmode == 3)
        fio::write(ch, "('    (the molecular file written from the case in the main input file ', A, ')')",
                   generafiles.INPUTFILE.trimmed());
}

template <const auto& ROWS>
std::string molfile_types() {
    return interactions::accepted_types<ROWS>(interactions::MOLFILE, mode.extendedmode == 1);
}

void bad_bead_indices(int IOUT, const reader::Source& src, const char* entry, int u, const std::int32_t* beads,
                      int n) {
    fio::write({SCREEN, IOUT},
               "(' *** ERROR in moleculefile data', /, "
               "'     One of the following bead indices is not valid:', 4I5)",
               fio::arr(beads, n));
    for (int ch : {static_cast<int>(SCREEN), IOUT}) {
        reader::write_source(ch, src);
        reader::explain_bead_indices(ch, entry, u, beads, n, pos.N);
        name_written_from(ch);
    }
    stop_run();
}

void not_bonded(int IOUT, const char* fmt, std::int32_t i, std::int32_t j) {
    fio::write({SCREEN, IOUT}, fmt, i, j);
    stop_run();
}

// Which bead pairs a non-bonded pair may not join: bit 1 bonded, bit 2 ends of a valence
// angle, bit 4 first and third beads of a dihedral angle. Built once per model, so that the
// pair tests cost nothing per pair; the answers are those of scans over the springs, angles
// and dihedral angles.
std::uint8_t excluded[MAXBEADS][MAXBEADS];

void mark(int i, int j, std::uint8_t bit) {
    excluded[i - 1][j - 1] |= bit;
    excluded[j - 1][i - 1] |= bit;
}

// Tests of one entry once read, stored, copied and echoed: bead indices and bonding relations.
void test_spring(int IOUT, const reader::Source& src, int k) {
    const auto& b = intbond;
    if (b.IB1(k) < 1 || b.IB1(k) > pos.N || b.IB2(k) < 1 || b.IB2(k) > pos.N) {
        const std::int32_t beads[] = {b.IB1(k), b.IB2(k)};
        bad_bead_indices(IOUT, src, "spring", k, beads, 2);
    }
    // A spring from a bead to itself has no length and no direction, and its side lists cannot
    // split the model in two.
    if (b.IB1(k) == b.IB2(k)) {
        for (int ch : {static_cast<int>(SCREEN), IOUT}) {
            reader::write_source(ch, src);
            fio::write(ch, "('    spring', I6, ' joins bead', I5, ' to itself; its two beads must differ')", k,
                       b.IB1(k));
        }
        stop_run();
    }
}

void test_angle(int IOUT, const reader::Source& src, int j) {
    auto& a = angles;
    const int N = pos.N;
    // A third bead outside 1..N is joined by no spring, so the bonding test catches it.
    if (a.IA1(j) < 1 || a.IA1(j) > N || a.IA2(j) < 1 || a.IA2(j) > N) {
        const std::int32_t beads[] = {a.IA1(j), a.IA2(j), a.IA3(j)};
        bad_bead_indices(IOUT, src, "valence angle", j, beads, 3);
    }
    const char* notbonded =
        "(' *** ERROR in moleculefile data', /, "
        "'     In a declared angle, beads:', I3, 1X, I3, ' are not bonded')";
    a.IBA1(j) = itest(a.IA1(j), a.IA2(j));
    if (a.IBA1(j) == 0) not_bonded(IOUT, notbonded, a.IA1(j), a.IA2(j));
    a.IBA2(j) = itest(a.IA2(j), a.IA3(j));
    if (a.IBA2(j) == 0) not_bonded(IOUT, notbonded, a.IA2(j), a.IA3(j));
}

void test_torsion(int IOUT, const reader::Source& src, int u) {
    auto& t = torsions;
    const int N = pos.N;
    // A fourth bead outside 1..N is joined by no spring, so the bonding test catches it.
    if (t.IT1(u) < 1 || t.IT1(u) > N || t.IT2(u) < 1 || t.IT2(u) > N || t.IT3(u) < 1 || t.IT3(u) > N) {
        const std::int32_t beads[] = {t.IT1(u), t.IT2(u), t.IT3(u)};
        bad_bead_indices(IOUT, src, "dihedral angle", u, beads, 3);
    }
    t.IBT1(u) = itest(t.IT1(u), t.IT2(u));
    t.IBT2(u) = itest(t.IT2(u), t.IT3(u));
    t.IBT3(u) = itest(t.IT3(u), t.IT4(u));
    const char* notbonded =
        "(' *** ERROR in moleculefile data', /, "
        "'     In a declared torsion, beads:', I3, 1X, I3, ' are not bonded')";
    if (t.IBT1(u) == 0) not_bonded(IOUT, notbonded, t.IT1(u), t.IT2(u));
    if (t.IBT2(u) == 0) not_bonded(IOUT, notbonded, t.IT2(u), t.IT3(u));
    if (t.IBT3(u) == 0) not_bonded(IOUT, notbonded, t.IT3(u), t.IT4(u));
}

void test_pair(int IOUT, const reader::Source& src, int u) {
    const auto& nb = nonbonded;
    const int i = nb.INB(u), j = nb.JNB(u);
    if (i < 1 || i > pos.N || j < 1 || j > pos.N) {
        const std::int32_t beads[] = {i, j};
        bad_bead_indices(IOUT, src, "non-bonded pair", u, beads, 2);
    }
    // A bead paired with itself sits at distance 0: its energy is infinite and every move is
    // rejected.
    if (i == j)
        not_bonded(IOUT,
                   "(' *** ERROR in moleculefile data', /, "
                   "'     In a declared non-bonded pair, beads:', I3, 1X, I3, ' are the same bead')",
                   i, j);
    const char* fmt = nullptr;
    const std::uint8_t ex = excluded[i - 1][j - 1];
    if (ex & 1) {
        fmt =
            "(' *** ERROR in moleculefile data', /, "
            "'     In a declared non-bonded pair, beads:', I3, 1X, I3, ' are bonded')";
    } else if (ex & 2) {
        fmt =
            "(' *** ERROR in moleculefile data', /, "
            "'     In a declared non-bonded pair, beads:', I3, 1X, I3, "
            "'     are ends of a bond angle')";
    } else if (ex & 4) {
        fmt =
            "(' *** ERROR in moleculefile data', /, "
            "'     In a declared non-bonded pair, beads:', I3, 1X, I3, "
            "'     are ends of a torsional interaction')";
    }
    if (fmt != nullptr) not_bonded(IOUT, fmt, i, j);
}

// What one kind of entry (springs, valence angles, dihedral angles, non-bonded pairs) holds,
// where the record keeps it, and how the reader tests, echoes and refuses it.
struct MolEntryKind {
    int nidx;                                // bead indices per entry
    int maxpar;                              // width of the record's parameter table
    std::int32_t& (*bead)(int u, int slot);  // slot 1..nidx
    std::int32_t& (*type)(int u);
    std::int32_t& (*npar)(int u);
    float& (*par)(int u, int j);
    std::int32_t* count;
    std::int32_t limit;
    int (*parcount)(int type);     // parameter count, -1 for a refused type
    const char* count_label;       // the count in its error messages
    const char* count_over_limit;  // its own over-limit layout (nullptr: the common one)
    bool count_tested_first;       // tested before the count is copied and echoed
    const char* count_echo;        // log, then screen
    const char* refused;           // screen: entry number, beads, type
    const char* name;              // the entry in the parameter-count message
    const char* log_echo;          // every entry; nullptr: free format
    bool log_numbered;             // the log line starts with the entry number
    const char* screen_echo;       // first and last; nullptr: none in the loop
    void (*test)(int IOUT, const reader::Source& src, int u);
    const char* entry;       // in help lines: "spring", ...
    const char* count_name;  // in help lines: "NBOND", ...
    std::string (*types)();  // the types the reader takes, for help lines
};

const MolEntryKind SPRINGS = {
    2,
    10,
    [](int k, int s) -> std::int32_t& { return s == 1 ? intbond.IB1(k) : intbond.IB2(k); },
    [](int k) -> std::int32_t& { return intbond.IBOTYPE(k); },
    [](int k) -> std::int32_t& { return intbond.NPARBO(k); },
    [](int k, int j) -> float& { return intbond.PARBO(k, j); },
    &intbond.NBOND,
    MAXBONDS,
    molfile_params<interactions::SPRINGS>,
    "Number of bonds:",
    "(' *** ERROR in moleculefile data', /, "
    "'     Number of bonds:', I4, ' greater than dimensioned value:', I4)",
    true,
    "('   * Number of bonds:', I5, ' . First and last:')",
    "(' ERROR: Bond:', I3, '  beads:', I3, 1X, I3, ' ... ITYPE=', I3, '  IS NOT VALID')",
    "Bond",
    "(4X, I3, ' Beads:', 2I4, '  Bond type: ', I1, 2X, I2, ' Params:', 5(1PE10.2))",
    true,
    "(4X, I3, ' Beads:', 2I4, '  Bond type: ', I1, 2X, I2, ' Params:', 5(1PE10.2))",
    test_spring,
    "spring",
    "NBOND",
    molfile_types<interactions::SPRINGS>,
};

const MolEntryKind ANGLES = {
    3,
    10,
    [](int j, int s) -> std::int32_t& { return s == 1   ? angles.IA1(j)
                                               : s == 2 ? angles.IA2(j)
                                                        : angles.IA3(j); },
    [](int j) -> std::int32_t& { return angles.ITYPEANG(j); },
    [](int j) -> std::int32_t& { return angles.NPARANG(j); },
    [](int j, int i) -> float& { return angles.PARANG(j, i); },
    &angles.NANGLES,
    MAXANGLES,
    molfile_params<interactions::ANGLES>,
    "Number of angles:",
    nullptr,
    false,
    "('   * Number of angles:', I5, ' . First and last:')",
    "(' ERROR: Angle:', I3, '  beads:', 3I4, ' ... ITYPE=', I3, 'IS NOT VALID')",
    "Angle",
    "(4X, I3, ' Beads:', 3I4, '  Angle type: ', I1, 2X, I1, ' Params:', 5(1PE10.2))",
    true,
    "(4X, I3, ' Beads:', 3I4, '  Angle type: ', I1, 2X, I1, ' Params:', 5(1PE10.2))",
    test_angle,
    "valence angle",
    "NANGLES",
    molfile_types<interactions::ANGLES>,
};

const MolEntryKind TORSIONS = {
    4,
    10,
    [](int u, int s) -> std::int32_t& {
        return s == 1 ? torsions.IT1(u) : s == 2 ? torsions.IT2(u) : s == 3 ? torsions.IT3(u) : torsions.IT4(u);
    },
    [](int u) -> std::int32_t& { return torsions.ITYPETOR(u); },
    [](int u) -> std::int32_t& { return torsions.NPARTOR(u); },
    [](int u, int i) -> float& { return torsions.PARTOR(u, i); },
    &torsions.NTORS,
    MAXTORS,
    molfile_params<interactions::TORSIONS>,
    "Number of dihedral angles:",
    nullptr,
    false,
    "('   * Number of dihedral angles:', I5, ' . First and last:')",
    "(' ERROR: Torsion:', I3, '  beads:', 4I4, ' ... ITYPE=', I3, 'IS NOT VALID')",
    "Torsion",
    nullptr,
    true,
    "(1X, I3, ' Beads:', 4I4, '  Int. rot. type: ', I1, /, '        ', I1, "
    "' Params:', 5(1PE10.2))",
    test_torsion,
    "dihedral angle",
    "NTORS",
    molfile_types<interactions::TORSIONS>,
};

const MolEntryKind PAIRS = {
    2,
    8,
    [](int u, int s) -> std::int32_t& { return s == 1 ? nonbonded.INB(u) : nonbonded.JNB(u); },
    [](int u) -> std::int32_t& { return nonbonded.ITYPENB(u); },
    [](int u) -> std::int32_t& { return nonbonded.NPARNB(u); },
    [](int u, int i) -> float& { return nonbonded.PARNB(u, i); },
    &nonbonded.NNONBON,
    MAXNONBON,
    molfile_params<interactions::PAIRS>,
    "Number of intramolecular interaction pairs:",
    nullptr,
    false,
    "('   * Number of intramolecular interaction pairs:', I7, '     First and last:')",
    "(' ERROR: Nonbonded pair:', I5, ' beads:', I3, 1X, I3, ' ... ITYPE=', I3, "
    "' IS NOT VALID')",
    "Nonbonded pair",
    "(4I5, 7(1PE10.3))",
    false,
    nullptr,  // first and last after all pairs are tested
    test_pair,
    "non-bonded pair",
    "NNONBON",
    molfile_types<interactions::PAIRS>,
};

// A count below 0, or above the size of its table.
void check_count(int IOUT, const MolEntryKind& kind) {
    const std::int32_t count = *kind.count;
    if (count < 0) {
        fio::write({SCREEN, IOUT},
                   "(' *** ERROR in moleculefile data', /, '     ', A, I11, "
                   "' must not be negative')",
                   kind.count_label, count);
        stop_run();
    }
    if (count > kind.limit) {
        if (kind.count_over_limit != nullptr) {
            fio::write({SCREEN, IOUT}, kind.count_over_limit, count, kind.limit);
        } else {
            fio::write({SCREEN, IOUT},
                       "(' *** ERROR in moleculefile data', /, '     ', A, I11, "
                       "' greater than dimensioned value:', I8)",
                       kind.count_label, count, kind.limit);
        }
        stop_run();
    }
}

// Reads, tests, copies and echoes the entry count of a kind.
void read_entry_count(const MolEntryKind& kind, int IOUT, const MolForm& in, int IIN, const MolForm& out, int ITRA) {
    reader::read_record(in.values, IIN, *kind.count);
    if (kind.count_tested_first) check_count(IOUT, kind);
    reader::copy_record(out.values, ITRA, *kind.count);
    fio::write({IOUT, SCREEN}, kind.count_echo, *kind.count);
    if (!kind.count_tested_first) check_count(IOUT, kind);
}

// Reads, stores, copies, echoes and tests every entry of a kind: the one loop of the reader.
void read_entries(const MolEntryKind& kind, int IOUT, const MolForm& in, int IIN, const MolForm& out, int ITRA,
                  const reader::Source& src) {
    const int n = *kind.count;
    Entry e{};
    e.nidx = kind.nidx;
    for (int u = 1; u <= n; ++u) {
        for (int s = 1; s <= kind.nidx; ++s) e.v[s - 1] = kind.bead(u, s);
        e.type() = kind.type(u);
        e.npar = kind.npar(u);
        for (int j = 1; j <= kind.maxpar; ++j) e.par[j - 1] = kind.par(u, j);
        reader::read_entry_line(IIN, kind.entry, kind.count_name, [&] {
            reader::read_entry(
                in.entries, IIN, e, kind.maxpar, kind.parcount,
                [&] {
                    fio::write(SCREEN, kind.refused, u, fio::arr(e.v, kind.nidx + 1));
                    reader::explain_refused_type(SCREEN, src, kind.entry, kind.count_name, u, n, e.type(),
                                                 kind.types());
                    name_written_from(SCREEN);
                    stop_run();
                },
                [&] {
                    fio::write({SCREEN, IOUT},
                               "(' *** ERROR in moleculefile data', /, '     ', A, I8, "
                               "': number of parameters', I6, ' outside 0 to', I3)",
                               kind.name, u, e.npar, kind.maxpar);
                    stop_run();
                });
        });
        for (int s = 1; s <= kind.nidx; ++s) kind.bead(u, s) = e.v[s - 1];
        kind.type(u) = e.type();
        kind.npar(u) = e.npar;
        for (int j = 1; j <= e.npar; ++j) kind.par(u, j) = e.par[j - 1];
        reader::copy_entry(out.entries, ITRA, e);
        const auto head = fio::arr(e.v, kind.nidx + 1);
        const auto par = fio::arr(e.par, e.npar);
        if (!kind.log_numbered) {
            fio::write(IOUT, kind.log_echo, head, e.npar, par);
        } else if (kind.log_echo != nullptr) {
            fio::write(IOUT, kind.log_echo, u, head, e.npar, par);
        } else {
            fio::write_list(IOUT, u, head, e.npar, par);
        }
        if (kind.screen_echo != nullptr && (u == 1 || u == n)) {
            fio::write(SCREEN, kind.screen_echo, u, head, e.npar, par);
        }
        for (int j = 1; j <= e.npar; ++j)
            reader::check_real(IOUT, src, kind.name, u, j, e.par[j - 1], reader::Allowed::finite);
        kind.test(IOUT, src, u);
    }
}

}  // namespace

void readmechdata(int IOUT, int IIN, int ITRA) {
    const MolForm in = molfile_input_form(IIN);
    const MolForm out = molfile_copy_form(ITRA);
    auto& N = pos.N;
    auto& b = intbond;
    auto& nb = nonbonded;

    const std::string file = IIN > 0 ? fio::file_name(IIN) : browfiles.moleculefile.str();
    const reader::Source src{"molecular", file, IIN};
    // Radii drive the dynamics and the volumes: in the Brownian work modes a radius whose cube
    // single precision cannot hold makes the diffusion or the volumes of the beads meaningless.
    const reader::Allowed radius = mode.workmode == 3 ? reader::Allowed::positive : reader::Allowed::radius;

    if (IIN > 0) fio::write({IOUT, SCREEN}, "('   *** Reading molecular model data...')");
    if (ITRA > 0) fio::write({IOUT, SCREEN}, "('   *** Writing molecular model data...')");

    // Title.
    read_title(in.values, IIN);
    copy_title(out.values, ITRA);
    fio::write({SCREEN, IOUT}, "('   * Title:', A30)", moltitle.TITLE);

    // Beads.
    reader::read_record(in.values, IIN, N);
    if (N > MAXBEADS) {
        fio::write({SCREEN, IOUT},
                   "(' *** ERROR in moleculefile data', /, "
                   "'     Number of beads', I4, ' greater than dimensioned value', I4)",
                   N, MAXBEADS);
        stop_run();
    }
    if (N < 1) {
        fio::write({SCREEN, IOUT},
                   "(' *** ERROR in moleculefile data', /, "
                   "'     Number of beads', I6, ' must be at least 1')",
                   N);
        stop_run();
    }
    reader::copy_record(out.values, ITRA, N);
    fio::write({SCREEN, IOUT}, "('   * Number of beads:', I4)", N);
    for (int i = 1; i <= N; ++i) {
        reader::read_record(in.values, IIN, pos.SIGMA(i));
        reader::copy_record(out.values, ITRA, pos.SIGMA(i));
        reader::check_real(IOUT, src, "radius of bead", i, 0, pos.SIGMA(i), radius);
    }
    fio::write({SCREEN, IOUT}, "('   * Radii of beads 1 and n:', 2(1PE11.2))", pos.SIGMA(1), pos.SIGMA(N));

    // Springs.
    read_entry_count(SPRINGS, IOUT, in, IIN, out, ITRA);
    read_entries(SPRINGS, IOUT, in, IIN, out, ITRA, src);

    // A tabulated spring takes its potential from the potentials file, read once for the
    // lowest-numbered such spring.
    for (int k = 1; k <= b.NBOND; ++k) {
        const interactions::SpringType* row = interactions::spring_type(b.IBOTYPE(k));
        if (row != nullptr && row->tabulated) {
            readpoten(channel::POTENS);
            fio::write(SCREEN, "(' Numeric potential for bond ', I3, ' .  Reading file potens.txt')", k);
            break;
        }
    }

    // Limiting lengths.
    springsqmax.IBOUNCE = 0;
    if (b.NBOND > 0) {
        for (int k = 1; k <= b.NBOND; ++k) {
            const interactions::SpringType* row = interactions::spring_type(b.IBOTYPE(k));
            if (row != nullptr && row->limit > 0) {
                springsqmax.QMAX(k) = b.PARBO(k, row->limit);
                springsqmax.IBOUNCE = 1;
            } else {
                springsqmax.QMAX(k) = -9.0f;
            }
        }
        if (springsqmax.IBOUNCE == 1) {
            fio::write_list(SCREEN, "    --- There are bonds with limiting length");
            fio::write_list(IOUT, "    --- There are bonds with limiting length");
        }
    }

    // Valence angles and dihedral angles.
    read_entry_count(ANGLES, IOUT, in, IIN, out, ITRA);
    read_entries(ANGLES, IOUT, in, IIN, out, ITRA, src);
    read_entry_count(TORSIONS, IOUT, in, IIN, out, ITRA);
    read_entries(TORSIONS, IOUT, in, IIN, out, ITRA, src);

    // Non-bonded pairs.
    read_entry_count(PAIRS, IOUT, in, IIN, out, ITRA);
    if (nb.NNONBON > 0) {
        // Every spring, angle and dihedral angle has passed its index tests here, so all
        // their beads lie in 1..N.
        for (int i = 0; i < N; ++i) std::memset(excluded[i], 0, static_cast<std::size_t>(N));
        for (int k = 1; k <= b.NBOND; ++k) mark(b.IB1(k), b.IB2(k), 1);
        for (int j = 1; j <= angles.NANGLES; ++j) mark(angles.IA1(j), angles.IA3(j), 2);
        for (int u = 1; u <= torsions.NTORS; ++u) mark(torsions.IT1(u), torsions.IT3(u), 4);
    }
    read_entries(PAIRS, IOUT, in, IIN, out, ITRA, src);
    if (nb.NNONBON != 0) {
        const char* fmt = "(I7, ' Beads:', 2I4, '  Pair type: ', I2, 2X, I2, ' Params:', 6(1PE10.2))";
        for (int u : {1, static_cast<int>(nb.NNONBON)}) {
            float par[8];
            for (int p = 1; p <= nb.NPARNB(u); ++p) par[p - 1] = nb.PARNB(u, p);
            fio::write({SCREEN, IOUT}, fmt, u, nb.INB(u), nb.JNB(u), nb.ITYPENB(u), nb.NPARNB(u),
                       fio::arr(par, nb.NPARNB(u)));
        }
    }
    pair_list_changed();  // a new model for the neighbour search of the pair loops
}

}  // namespace vardolin
