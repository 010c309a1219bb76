// The molecular file reader: title, beads, springs, valence angles, dihedral angles and
// non-bonded pairs, with the test of every count, type, bead index and bonding relation, the
// signed bond indices of angles and dihedral angles, the limiting spring lengths, the echo on
// the screen and the log, and the copy to the output channel.
#include <cstdint>
#include <cstring>
#include <utility>

#include "records/run_records.hpp"
#include "run/readers.hpp"
#include "run/interaction_types.hpp"
#include "runtime/fio.hpp"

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

// The title of the last model read, kept for calls that read nothing.
FString<30> TITLE = fstr<30>("");

// How items are read from the input channel.
enum class In {
    none,         // nothing read: the records are taken as they stand
    text,         // a molecular file: entries in two passes, parameter count from the type
    traj_list,    // trajectory copy, free format: entries carry their parameter count
    traj_binary,  // trajectory copy, unformatted: entries carry their parameter count
};
// How items are copied to the output channel.
enum class Out {
    none,
    molfile,      // a molecular file this routine reads back
    traj_list,    // free format, entries with their parameter count
    traj_binary,  // unformatted, entries with their parameter count
    counts_only,  // title, counts and radii in free format, no entries
};

In input_form(int iin) {
    if (iin <= 0) return In::none;
    if (iin == 9) return mode.extendedmode == 0 ? In::traj_binary : In::traj_list;
    return In::text;
}

Out output_form(int itra) {
    if (itra <= 0) return Out::none;
    if (itra == 10) return Out::molfile;
    if (itra == 9) return mode.extendedmode == 0 ? Out::traj_binary : Out::traj_list;
    return mode.extendedmode == 1 ? Out::counts_only : Out::none;
}

template <class... Ts>
void read_binary(int ch, Ts&&... v) {
    if (!fio::read_unformatted_eof(ch, std::forward<Ts>(v)...)) {
        throw fio::IoError("end of file", ch, fio::file_name(ch));
    }
}

void read_title(In in, int ch) {
    if (in == In::none) return;
    if (in == In::traj_binary) {
        read_binary(ch, TITLE);
    } else {
        fio::read(ch, "(A30)", TITLE);
    }
}

void copy_title(Out out, int ch) {
    if (out == Out::none) return;
    if (out == Out::traj_binary) {
        fio::write_unformatted(ch, TITLE);
    } else {
        fio::write(ch, "(A30)", TITLE);
    }
}

// A count or a radius.
template <class T>
void read_value(In in, int ch, T& v) {
    if (in == In::none) return;
    if (in == In::traj_binary) {
        read_binary(ch, v);
    } else {
        fio::read_list(ch, v);
    }
}

template <class T>
void copy_value(Out out, int ch, const T& v) {
    if (out == Out::none) return;
    if (out == Out::traj_binary) {
        fio::write_unformatted(ch, v);
    } else {
        fio::write_list(ch, v);
    }
}

// One spring, angle, dihedral-angle or pair entry as the reader sees it: its bead indices and
// type, its parameter count and its parameters, copied out of and back into the records.
struct Entry {
    static constexpr int MAXPAR = 10;
    std::int32_t v[6];  // bead indices, then the type
    int nidx;
    std::int32_t npar;
    float par[MAXPAR];

    std::int32_t& type() { return v[nidx]; }
};

// Reads entry e. On a molecular file the indices and type are read first, the parameter count
// is taken from the type (parcount gives -1 for a refused type, and refuse() then stops the
// run), the channel steps back to the start of the line and indices, type and parameters are
// read again. A trajectory copy carries the count itself. maxpar is the width of the record's
// parameter table: a larger count is refused before anything is stored past it.
template <class ParCount, class Refuse, class BadCount>
void read_entry(In in, int ch, Entry& e, int maxpar, ParCount parcount, Refuse refuse,
                BadCount badcount) {
    if (in == In::none) {
        if (e.npar < 0 || e.npar > maxpar) badcount();
        return;
    }
    const bool traj = in != In::text;
    const int nint = e.nidx + 1 + (traj ? 1 : 0);  // with the count on a trajectory copy
    std::int32_t head[7];
    std::memcpy(head, e.v, sizeof(std::int32_t) * (e.nidx + 1));
    head[e.nidx + 1] = e.npar;
    if (in == In::traj_binary) {
        read_binary(ch, fio::arr(head, nint));
    } else {
        fio::read_list(ch, fio::arr(head, nint));
    }
    std::memcpy(e.v, head, sizeof(std::int32_t) * (e.nidx + 1));
    if (traj) {
        e.npar = head[e.nidx + 1];
        if (e.npar < 0 || e.npar > maxpar) badcount();
    } else {
        const int n = parcount(e.type());
        if (n < 0) refuse();
        e.npar = n;
    }
    fio::backspace(ch);
    if (in == In::traj_binary) {
        read_binary(ch, fio::arr(head, nint), fio::arr(e.par, e.npar));
    } else {
        fio::read_list(ch, fio::arr(head, nint), fio::arr(e.par, e.npar));
    }
    std::memcpy(e.v, head, sizeof(std::int32_t) * (e.nidx + 1));
}

void copy_entry(Out out, int ch, const Entry& e) {
    const int nint = e.nidx + 1;
    switch (out) {
        case Out::molfile:
            fio::write_list(ch, fio::arr(e.v, nint), fio::arr(e.par, e.npar));
            break;
        case Out::traj_list:
            fio::write_list(ch, fio::arr(e.v, nint), e.npar, fio::arr(e.par, e.npar));
            break;
        case Out::traj_binary:
            fio::write_unformatted(ch, fio::arr(e.v, nint), e.npar, fio::arr(e.par, e.npar));
            break;
        default:
            break;
    }
}

// Parameter counts of the accepted types; -1 for a refused type.
int spring_params(int type) {
    switch (type) {
        case 1: return 2;
        case 2: return 1;
        case 3: case 4: case 5: return 2;
        case 6: return 3;
        case 8: return mode.extendedmode == 1 ? 0 : -1;
        default: return -1;
    }
}
int angle_params(int type) { return (type == 1 || type == 2) ? 2 : -1; }

void bad_indices2(int IOUT, std::int32_t i, std::int32_t j) {
    fio::write({SCREEN, IOUT},
               "(' *** ERROR in moleculefile data', /, "
               "'     One of the following bead indices is not valid:', 4I5)",
               i, j);
    stop_run();
}
void bad_indices3(int IOUT, std::int32_t i, std::int32_t j, std::int32_t k) {
    fio::write({SCREEN, IOUT},
               "(' *** ERROR in moleculefile data', /, "
               "'     One of the following bead indices is not valid:', 4I5)",
               i, j, k);
    stop_run();
}

// A count below 0, or above the size of its table. label is the count's name in the message.
void check_count(int IOUT, const char* label, std::int32_t count, std::int32_t limit) {
    if (count < 0) {
        fio::write({SCREEN, IOUT},
                   "(' *** ERROR in moleculefile data', /, '     ', A, I11, "
                   "' must not be negative')",
                   label, count);
        stop_run();
    }
    if (count > limit) {
        fio::write({SCREEN, IOUT},
                   "(' *** ERROR in moleculefile data', /, '     ', A, I11, "
                   "' greater than dimensioned value:', I8)",
                   label, count, limit);
        stop_run();
    }
}

void bad_param_count(int IOUT, const char* what, int index, int npar, int maxpar) {
    fio::write({SCREEN, IOUT},
               "(' *** ERROR in moleculefile data', /, '     ', A, I8, "
               "': number of parameters', I6, ' outside 0 to', I3)",
               what, index, npar, maxpar);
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

}  // namespace

void readmechdata(int IOUT, int IIN, int ITRA) {
    const In in = input_form(IIN);
    const Out out = output_form(ITRA);
    auto& N = pos.N;
    auto& b = intbond;
    auto& a = angles;
    auto& t = torsions;
    auto& nb = nonbonded;

    if (IIN > 0) fio::write({IOUT, SCREEN}, "('   *** Reading molecular model data...')");
    if (ITRA > 0) fio::write({IOUT, SCREEN}, "('   *** Writing molecular model data...')");

    // Title.
    read_title(in, IIN);
    copy_title(out, ITRA);
    fio::write({SCREEN, IOUT}, "('   * Title:', A30)", TITLE);

    // Beads.
    read_value(in, IIN, N);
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
    copy_value(out, ITRA, N);
    fio::write({SCREEN, IOUT}, "('   * Number of beads:', I4)", N);
    for (int i = 1; i <= N; ++i) {
        read_value(in, IIN, pos.SIGMA(i));
        copy_value(out, ITRA, pos.SIGMA(i));
    }
    fio::write({SCREEN, IOUT}, "('   * Radii of beads 1 and n:', 2(1PE11.2))", pos.SIGMA(1),
               pos.SIGMA(N));

    // Springs.
    read_value(in, IIN, b.NBOND);
    if (b.NBOND > MAXBONDS) {
        fio::write({SCREEN, IOUT},
                   "(' *** ERROR in moleculefile data', /, "
                   "'     Number of bonds:', I4, ' greater than dimensioned value:', I4)",
                   b.NBOND, MAXBONDS);
        stop_run();
    }
    check_count(IOUT, "Number of bonds:", b.NBOND, MAXBONDS);
    fio::write(IOUT, "('   * Number of bonds:', I5, ' . First and last:')", b.NBOND);
    copy_value(out, ITRA, b.NBOND);
    fio::write(SCREEN, "('   * Number of bonds:', I5, ' . First and last:')", b.NBOND);

    Entry e{};
    for (int k = 1; k <= b.NBOND; ++k) {
        e.nidx = 2;
        e.v[0] = b.IB1(k);
        e.v[1] = b.IB2(k);
        e.v[2] = b.IBOTYPE(k);
        e.npar = b.NPARBO(k);
        for (int j = 1; j <= Entry::MAXPAR; ++j) e.par[j - 1] = b.PARBO(k, j);
        read_entry(
            in, IIN, e, 10, spring_params,
            [&] {
                fio::write(SCREEN,
                           "(' ERROR: Bond:', I3, '  beads:', I3, 1X, I3, ' ... ITYPE=', I3, "
                           "'  IS NOT VALID')",
                           k, e.v[0], e.v[1], e.v[2]);
                stop_run();
            },
            [&] { bad_param_count(IOUT, "Bond", k, e.npar, 10); });
        b.IB1(k) = e.v[0];
        b.IB2(k) = e.v[1];
        b.IBOTYPE(k) = e.v[2];
        b.NPARBO(k) = e.npar;
        for (int j = 1; j <= e.npar; ++j) b.PARBO(k, j) = e.par[j - 1];
        copy_entry(out, ITRA, e);
        const char* fmt =
            "(4X, I3, ' Beads:', 2I4, '  Bond type: ', I1, 2X, I2, ' Params:', 5(1PE10.2))";
        fio::write(IOUT, fmt, k, b.IB1(k), b.IB2(k), b.IBOTYPE(k), b.NPARBO(k),
                   fio::arr(e.par, e.npar));
        if (k == 1 || k == b.NBOND) {
            fio::write(SCREEN, fmt, k, b.IB1(k), b.IB2(k), b.IBOTYPE(k), b.NPARBO(k),
                       fio::arr(e.par, e.npar));
        }
        if (b.IB1(k) < 1 || b.IB1(k) > N || b.IB2(k) < 1 || b.IB2(k) > N) {
            bad_indices2(IOUT, b.IB1(k), b.IB2(k));
        }
    }

    // The tabulated bond potential is not part of this program: a spring of that type cannot
    // be given an energy.
    for (int k = 1; k <= b.NBOND; ++k) {
        if (b.IBOTYPE(k) == 8) {
            fio::write({SCREEN, IOUT},
                       "(' *** ERROR in moleculefile data', /, '     Bond', I5, "
                       "' has the tabulated potential (type 8), which is not available', "
                       "' in this version')",
                       k);
            stop_run();
        }
    }

    // Limiting lengths.
    springsqmax.IBOUNCE = 0;
    if (b.NBOND > 0) {
        for (int k = 1; k <= b.NBOND; ++k) {
            switch (b.IBOTYPE(k)) {
                case 3: case 4: case 5:
                    springsqmax.QMAX(k) = b.PARBO(k, 2);
                    springsqmax.IBOUNCE = 1;
                    break;
                case 6:
                    springsqmax.QMAX(k) = b.PARBO(k, 3);
                    springsqmax.IBOUNCE = 1;
                    break;
                default:
                    springsqmax.QMAX(k) = -9.0f;
                    break;
            }
        }
        if (springsqmax.IBOUNCE == 1) {
            fio::write_list(SCREEN, "    --- There are bonds with limiting length");
            fio::write_list(IOUT, "    --- There are bonds with limiting length");
        }
    }

    // Valence angles.
    read_value(in, IIN, a.NANGLES);
    copy_value(out, ITRA, a.NANGLES);
    fio::write({IOUT, SCREEN}, "('   * Number of angles:', I5, ' . First and last:')",
               a.NANGLES);
    check_count(IOUT, "Number of angles:", a.NANGLES, MAXANGLES);
    for (int j = 1; j <= a.NANGLES; ++j) {
        e.nidx = 3;
        e.v[0] = a.IA1(j);
        e.v[1] = a.IA2(j);
        e.v[2] = a.IA3(j);
        e.v[3] = a.ITYPEANG(j);
        e.npar = a.NPARANG(j);
        for (int i = 1; i <= Entry::MAXPAR; ++i) e.par[i - 1] = a.PARANG(j, i);
        read_entry(
            in, IIN, e, 10, angle_params,
            [&] {
                fio::write(SCREEN,
                           "(' ERROR: Angle:', I3, '  beads:', 3I4, ' ... ITYPE=', I3, "
                           "'IS NOT VALID')",
                           j, e.v[0], e.v[1], e.v[2], e.v[3]);
                stop_run();
            },
            [&] { bad_param_count(IOUT, "Angle", j, e.npar, 10); });
        a.IA1(j) = e.v[0];
        a.IA2(j) = e.v[1];
        a.IA3(j) = e.v[2];
        a.ITYPEANG(j) = e.v[3];
        a.NPARANG(j) = e.npar;
        for (int i = 1; i <= e.npar; ++i) a.PARANG(j, i) = e.par[i - 1];
        copy_entry(out, ITRA, e);
        const char* fmt =
            "(4X, I3, ' Beads:', 3I4, '  Angle type: ', I1, 2X, I1, ' Params:', 5(1PE10.2))";
        fio::write(IOUT, fmt, j, a.IA1(j), a.IA2(j), a.IA3(j), a.ITYPEANG(j), a.NPARANG(j),
                   fio::arr(e.par, e.npar));
        if (j == 1 || j == a.NANGLES) {
            fio::write(SCREEN, fmt, j, a.IA1(j), a.IA2(j), a.IA3(j), a.ITYPEANG(j),
                       a.NPARANG(j), fio::arr(e.par, e.npar));
        }
        // A third bead outside 1..N is joined by no spring, so the bonding test catches it.
        if (a.IA1(j) < 1 || a.IA1(j) > N || a.IA2(j) < 1 || a.IA2(j) > N) {
            bad_indices3(IOUT, a.IA1(j), a.IA2(j), a.IA3(j));
        }
        const char* notbonded =
            "(' *** ERROR in moleculefile data', /, "
            "'     In a declared angle, beads:', I3, 1X, I3, ' are not bonded')";
        a.IBA1(j) = itest(a.IA1(j), a.IA2(j));
        if (a.IBA1(j) == 0) {
            fio::write({SCREEN, IOUT}, notbonded, a.IA1(j), a.IA2(j));
            stop_run();
        }
        a.IBA2(j) = itest(a.IA2(j), a.IA3(j));
        if (a.IBA2(j) == 0) {
            fio::write({SCREEN, IOUT}, notbonded, a.IA2(j), a.IA3(j));
            stop_run();
        }
    }

    // Dihedral angles.
    read_value(in, IIN, t.NTORS);
    copy_value(out, ITRA, t.NTORS);
    fio::write({IOUT, SCREEN}, "('   * Number of dihedral angles:', I5, ' . First and last:')",
               t.NTORS);
    check_count(IOUT, "Number of dihedral angles:", t.NTORS, MAXTORS);
    for (int u = 1; u <= t.NTORS; ++u) {
        e.nidx = 4;
        e.v[0] = t.IT1(u);
        e.v[1] = t.IT2(u);
        e.v[2] = t.IT3(u);
        e.v[3] = t.IT4(u);
        e.v[4] = t.ITYPETOR(u);
        e.npar = t.NPARTOR(u);
        for (int i = 1; i <= Entry::MAXPAR; ++i) e.par[i - 1] = t.PARTOR(u, i);
        read_entry(
            in, IIN, e, 10, torsion_params,
            [&] {
                fio::write(SCREEN,
                           "(' ERROR: Torsion:', I3, '  beads:', 4I4, ' ... ITYPE=', I3, "
                           "'IS NOT VALID')",
                           u, e.v[0], e.v[1], e.v[2], e.v[3], e.v[4]);
                stop_run();
            },
            [&] { bad_param_count(IOUT, "Torsion", u, e.npar, 10); });
        t.IT1(u) = e.v[0];
        t.IT2(u) = e.v[1];
        t.IT3(u) = e.v[2];
        t.IT4(u) = e.v[3];
        t.ITYPETOR(u) = e.v[4];
        t.NPARTOR(u) = e.npar;
        for (int i = 1; i <= e.npar; ++i) t.PARTOR(u, i) = e.par[i - 1];
        copy_entry(out, ITRA, e);
        fio::write_list(IOUT, u, t.IT1(u), t.IT2(u), t.IT3(u), t.IT4(u), t.ITYPETOR(u),
                        t.NPARTOR(u), fio::arr(e.par, e.npar));
        if (u == 1 || u == t.NTORS) {
            fio::write(SCREEN,
                       "(1X, I3, ' Beads:', 4I4, '  Int. rot. type: ', I1, /, '        ', I1, "
                       "' Params:', 5(1PE10.2))",
                       u, t.IT1(u), t.IT2(u), t.IT3(u), t.IT4(u), t.ITYPETOR(u), t.NPARTOR(u),
                       fio::arr(e.par, e.npar));
        }
        // A fourth bead outside 1..N is joined by no spring, so the bonding test catches it.
        if (t.IT1(u) < 1 || t.IT1(u) > N || t.IT2(u) < 1 || t.IT2(u) > N || t.IT3(u) < 1 ||
            t.IT3(u) > N) {
            bad_indices3(IOUT, t.IT1(u), t.IT2(u), t.IT3(u));
        }
        t.IBT1(u) = itest(t.IT1(u), t.IT2(u));
        t.IBT2(u) = itest(t.IT2(u), t.IT3(u));
        t.IBT3(u) = itest(t.IT3(u), t.IT4(u));
        const char* notbonded =
            "(' *** ERROR in moleculefile data', /, "
            "'     In a declared torsion, beads:', I3, 1X, I3, ' are not bonded')";
        if (t.IBT1(u) == 0) {
            fio::write({SCREEN, IOUT}, notbonded, t.IT1(u), t.IT2(u));
            stop_run();
        }
        if (t.IBT2(u) == 0) {
            fio::write({SCREEN, IOUT}, notbonded, t.IT2(u), t.IT3(u));
            stop_run();
        }
        if (t.IBT3(u) == 0) {
            fio::write({SCREEN, IOUT}, notbonded, t.IT3(u), t.IT4(u));
            stop_run();
        }
    }

    // Non-bonded pairs.
    read_value(in, IIN, nb.NNONBON);
    copy_value(out, ITRA, nb.NNONBON);
    fio::write({IOUT, SCREEN},
               "('   * Number of intramolecular interaction pairs:', I7, '     First and last:')",
               nb.NNONBON);
    check_count(IOUT, "Number of intramolecular interaction pairs:", nb.NNONBON, MAXNONBON);

    if (nb.NNONBON > 0) {
        // Every spring, angle and dihedral angle has passed its index tests here, so all
        // their beads lie in 1..N.
        for (int i = 0; i < N; ++i) std::memset(excluded[i], 0, static_cast<std::size_t>(N));
        for (int k = 1; k <= b.NBOND; ++k) mark(b.IB1(k), b.IB2(k), 1);
        for (int j = 1; j <= a.NANGLES; ++j) mark(a.IA1(j), a.IA3(j), 2);
        for (int u = 1; u <= t.NTORS; ++u) mark(t.IT1(u), t.IT3(u), 4);
    }
    for (int u = 1; u <= nb.NNONBON; ++u) {
        e.nidx = 2;
        e.v[0] = nb.INB(u);
        e.v[1] = nb.JNB(u);
        e.v[2] = nb.ITYPENB(u);
        e.npar = nb.NPARNB(u);
        for (int i = 1; i <= 8; ++i) e.par[i - 1] = nb.PARNB(u, i);
        read_entry(
            in, IIN, e, 8, pair_params,
            [&] {
                fio::write(SCREEN,
                           "(' ERROR: Nonbonded pair:', I5, ' beads:', I3, 1X, I3, "
                           "' ... ITYPE=', I3, ' IS NOT VALID')",
                           u, e.v[0], e.v[1], e.v[2]);
                stop_run();
            },
            [&] { bad_param_count(IOUT, "Nonbonded pair", u, e.npar, 8); });
        nb.INB(u) = e.v[0];
        nb.JNB(u) = e.v[1];
        nb.ITYPENB(u) = e.v[2];
        nb.NPARNB(u) = e.npar;
        for (int i = 1; i <= e.npar; ++i) nb.PARNB(u, i) = e.par[i - 1];
        copy_entry(out, ITRA, e);
        fio::write(IOUT, "(4I5, 7(1PE10.3))", nb.INB(u), nb.JNB(u), nb.ITYPENB(u), nb.NPARNB(u),
                   fio::arr(e.par, e.npar));
        const int i = nb.INB(u), j = nb.JNB(u);
        if (i < 1 || i > N || j < 1 || j > N) bad_indices2(IOUT, i, j);
        const char* fmt = nullptr;
        const std::uint8_t ex = excluded[i - 1][j - 1];
        if (ex & 1) {
            fmt = "(' *** ERROR in moleculefile data', /, "
                  "'     In a declared non-bonded pair, beads:', I3, 1X, I3, ' are bonded')";
        } else if (ex & 2) {
            fmt = "(' *** ERROR in moleculefile data', /, "
                  "'     In a declared non-bonded pair, beads:', I3, 1X, I3, "
                  "'     are ends of a bond angle')";
        } else if (ex & 4) {
            fmt = "(' *** ERROR in moleculefile data', /, "
                  "'     In a declared non-bonded pair, beads:', I3, 1X, I3, "
                  "'     are ends of a torsional interaction')";
        }
        if (fmt != nullptr) {
            fio::write({SCREEN, IOUT}, fmt, i, j);
            stop_run();
        }
    }
    if (nb.NNONBON != 0) {
        const char* fmt =
            "(I7, ' Beads:', 2I4, '  Pair type: ', I2, 2X, I2, ' Params:', 6(1PE10.2))";
        for (int u : {1, static_cast<int>(nb.NNONBON)}) {
            float par[8];
            for (int p = 1; p <= nb.NPARNB(u); ++p) par[p - 1] = nb.PARNB(u, p);
            fio::write({SCREEN, IOUT}, fmt, u, nb.INB(u), nb.JNB(u), nb.ITYPENB(u),
                       nb.NPARNB(u), fio::arr(par, nb.NPARNB(u)));
        }
    }
}

}  // namespace vardolin
