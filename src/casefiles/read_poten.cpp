// The potentials file of the tabulated spring: a bond-length distribution P(q) turned into a
// potential in units of kT and the force of each table interval.
#include <cmath>
#include <cstdint>

#include "casefiles/case_names.hpp"
#include "casefiles/reader_support.hpp"
#include "casefiles/readers.hpp"
#include "records/run_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

using fio::SCREEN;

// The potential of the closing point, in kT. The distribution vanishes there, so the potential
// rises without bound; the table closes with a steep but finite wall, far above any tabulated
// value (a potential of a float distribution stays below a few hundred kT), so the force of
// the last interval is a strong finite pull back into the table.
constexpr float VWALL = 1.0e4f;

[[noreturn]] void last_line_error() {
    fio::write_list(SCREEN, " ERROR READING LAST LINE IN PROTENTIALS");
    fio::write_list(SCREEN, potenread.Q, potenread.P);
    fio::write_list(SCREEN, " P IS NOT NEGATIVE FOR QMAX");
    stop_run();
}

}  // namespace

void readpoten(int ICH) {
    auto& t = potnum;
    auto& s = potenread;
    fio::open(ICH, POTENTIALS_FILE, fio::Status::old);
    fio::write_list(SCREEN, "Open and read potentials file: ", POTENTIALS_FILE);
    t.NNUM = 0;

    // The first line holds the lower end of the distribution, where P is 0.
    if (!fio::read_list_eof(ICH, s.Q, s.P)) last_line_error();
    if (s.P != 0.0f) {
        fio::write_list(SCREEN, " ERROR READING POTENTIALS. FIRST LINE:");
        fio::write_list(SCREEN, s.Q, s.P);
        fio::write_list(SCREEN, " P IS NOT 0.");
        stop_run();
    }
    s.QANT = s.Q;

    // Table points up to and including the first one where P is 0 again.
    for (;;) {
        if (!fio::read_list_eof(ICH, s.Q, s.P)) last_line_error();
        if (!(s.QANT < s.Q)) {
            fio::write_list(SCREEN, " ERROR READING POTENTIALS. LINE:");
            fio::write_list(SCREEN, s.Q, s.P);
            fio::write_list(SCREEN, " Q IS NOT GREATER THAN Q IN PREVIOUS LINE");
            stop_run();
        }
        // A probability below 0 or not a number gives the potential no value, and every
        // length its energy touches would be refused.
        if (!(s.P == 0.0f || reader::allowed(s.P, reader::Allowed::positive))) {
            fio::write_list(SCREEN,
                            " ERROR READING POTENTIALS. LINE:", static_cast<std::int64_t>(fio::record_number(ICH)));
            fio::write_list(SCREEN, s.Q, s.P);
            fio::write_list(SCREEN, " P MUST BE A FINITE NUMBER, 0 OR ABOVE");
            stop_run();
        }
        if (t.NNUM >= MAXNUM) {
            fio::write_list(SCREEN, " ERROR READING POTENTIALS");
            fio::write_list(SCREEN, " NUMBER OF VALUES REACHED MAXIMUM DIMENSION", MAXNUM);
            stop_run();
        }
        t.NNUM = t.NNUM + 1;
        t.QNUM(t.NNUM) = s.Q;
        t.PNUM(t.NNUM) = s.P;
        s.QANT = s.Q;
        if (s.P == 0.0f) break;
    }
    const int n = t.NNUM;
    fio::write_list(SCREEN, "   Number of values in potentials file: ", n);

    if (n >= 2) {
        // Each point's value covers the interval to the next point.
        s.SUM = 0.0f;
        for (int i = 1; i <= n - 1; ++i) s.SUM = s.SUM + (t.QNUM(i + 1) - t.QNUM(i)) * t.PNUM(i);
        for (int i = 1; i <= n - 1; ++i) t.PNORM(i) = t.PNUM(i) / s.SUM;
        // exp(-V) proportional to P(q)/q^2: the distribution of a bond vector's length.
        s.VMIN = 1e30f;
        for (int i = 1; i <= n - 1; ++i) {
            t.VNUM(i) = 2.0f * std::log(t.QNUM(i)) - std::log(t.PNORM(i));
            if (t.VNUM(i) < s.VMIN) s.VMIN = t.VNUM(i);
        }
        for (int i = 1; i <= n - 1; ++i) t.VNUM(i) = t.VNUM(i) - s.VMIN;
        t.VNUM(n) = VWALL;
        for (int i = 1; i <= n - 1; ++i) t.FNUM(i) = -(t.VNUM(i + 1) - t.VNUM(i)) / (t.QNUM(i + 1) - t.QNUM(i));
        // Beyond the table the force of the wall's interval goes on.
        t.FNUM(n) = t.FNUM(n - 1);
    } else {
        // A closing line right after the first line: no distribution, so no potential; the
        // entries the lookup reads hold the wall and no force.
        s.SUM = 0.0f;
        s.VMIN = 1e30f;
        t.VNUM(1) = VWALL;
        t.FNUM(1) = 0.0f;
        t.FNUM(2) = 0.0f;
    }
    fio::close(ICH);
}

}  // namespace vardolin
