// The wall file reader: one line per wall (type and parameters) up to a line of negative
// type; echo, test and copy.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "dynamics/case_file_support.hpp"
#include "dynamics/case_files.hpp"
#include "dynamics/dynamics.hpp"
#include "records/records.hpp"

namespace vardolin {

namespace {
constexpr std::int32_t MAXWALLS = 10;
constexpr std::int32_t MAXWALLTYPE = 8;

// Refuses wall i of the file: the wall with its parameters, then why it cannot hold a bead,
// on the screen and the log; the run stops with status 1.
template <class T>
[[noreturn]] void refuse_wall(int IOUT, const std::string& file, std::int32_t i, std::int32_t type, const float* par,
                              int np, const char* why_format, T value) {
    fio::write({fio::SCREEN, IOUT},
               "('*** ERROR in wall file ', A, ': wall', I3, ' of type', I2, ' with parameters', "
               "5(1PE11.3))",
               file, i, type, fio::arr(par, np));
    fio::write({fio::SCREEN, IOUT}, why_format, value);
    stop_run();
}

// What parameter k of a wall of the given type gives.
const char* parameter_name(std::int32_t type, int k) {
    if (type <= 3) return k == 1 ? "lower plane" : "upper plane";
    if (type <= 5) return k == 1 ? "inner radius" : "outer radius";
    return "box length";
}

// The largest bead radius of the case's molecule: every bead must fit between the walls.
float largest_radius() {
    float r = 0.0f;
    for (int i = 1; i <= pos.N; ++i) r = std::max(r, pos.SIGMA(i));
    return r;
}

// Refuses wall i when it cannot hold a bead of radius sigma, or when it is a second periodic
// wall along an axis; otherwise a periodic wall's box length goes to BOX.
void check_wall(int IOUT, const std::string& file, std::int32_t i, std::int32_t type, const float* par, int np,
                float sigma) {
    for (int k = 0; k < np; ++k)
        if (!std::isfinite(par[k]))
            refuse_wall(IOUT, file, i, type, par, np,
                        "('    cannot hold a bead: parameter', I2, ' is not a finite number')", std::int32_t{k + 1});
    if (type >= 6) {
        const int axis = type - 5;
        if (!(par[0] > 0.0f))
            refuse_wall(IOUT, file, i, type, par, np, "('    its box length must be above 0 (it is', 1PE11.3, ')')",
                        par[0]);
        if (walldata.BOX(axis) != 0.0f)
            refuse_wall(IOUT, file, i, type, par, np,
                        "('    a second periodic wall along the same axis (box length', 1PE11.3, "
                        "' already given)')",
                        walldata.BOX(axis));
        walldata.BOX(axis) = par[0];
        return;
    }
    const float a = par[0], e = par[1];
    const WallRoom room = wall_room(type, a, e, sigma);
    if (type <= 3 && !(room.lo <= room.hi))
        refuse_wall(IOUT, file, i, type, par, np,
                    "('    cannot hold a bead: the second plane must lie at least a bead diameter', "
                    "/, '    above the first (largest bead radius', 1PE11.3, ')')",
                    sigma);
    if (type >= 4 && (a < 0.0f || !(room.lo <= room.hi)))
        refuse_wall(IOUT, file, i, type, par, np,
                    "('    cannot hold a bead: the inner radius must be 0 or more and the outer', /, "
                    "'    radius leave room for a bead beyond it (largest bead radius', 1PE11.3, ')')",
                    sigma);
}

}  // namespace

void readwalldata(int IOUT, int IIN, int ITRA) {
    using fio::SCREEN;
    using reader::Form;
    auto& w = walldata;
    const Form out = ITRA >= 0 ? Form::list : Form::none;
    const std::string file = fio::file_name(IIN);

    fio::write({IOUT, SCREEN}, "('** Reading data about confinement (walls)')");
    // Types 1 to 5 carry their two limits, the periodic types 6 to 8 their box length.
    for (int t = 1; t <= 5; ++t) w.NPARW(t) = 2;
    for (int t = 6; t <= MAXWALLTYPE; ++t) w.NPARW(t) = 1;
    for (int k = 1; k <= 3; ++k) w.BOX(k) = 0.0f;
    const float sigma = largest_radius();

    for (std::int32_t i = 1;; ++i) {
        // The type first: it gives the number of parameters that follow it on the line.
        std::int32_t type = 0;
        fio::read_list(IIN, type);
        if (type < 0) {
            w.NWALL = i - 1;
            reader::copy_record(out, ITRA, "-1, 0., 0., 0.,");
            return;
        }
        bdfile::check_range(IOUT, "wall", file, "number of walls", i, 1, MAXWALLS);
        if (type > MAXWALLTYPE) {
            fio::write(SCREEN, "('****ERROR. In READWALLDATA, type of interaction=', I2, ' is not valid')", type);
            stop_run();
        }
        bdfile::check_range(IOUT, "wall", file, "wall type", type, 1, MAXWALLTYPE);

        // PARW holds the walls' parameters with the wall index running fastest.
        const std::int32_t np = w.NPARW(type);
        float par[5] = {};
        for (int k = 1; k <= np; ++k) par[k - 1] = w.PARW(i, k);
        // The type and its parameters from the type's own line: a parameter that the line does
        // not give (it ends, or a value is null) is refused rather than taken from the next line
        // or kept from an earlier file.
        fio::backspace(IIN);
        const int given = fio::read_list_record(IIN, w.itypewall(i), fio::arr(par, np));
        if (given < 1 + np) {
            const int k = std::max(given, 1);
            fio::write({SCREEN, IOUT},
                       "('*** ERROR in wall file ', A, ', line', I6, ': wall', I3, ' of type', I2, /, "
                       "'    the line gives no ', A, ' (parameter', I2, ' of', I2, ')')",
                       file, static_cast<std::int64_t>(fio::record_number(IIN)), i, type, parameter_name(type, k), k,
                       np);
            stop_run();
        }
        check_wall(IOUT, file, i, type, par, np, sigma);
        for (int k = 1; k <= np; ++k) w.PARW(i, k) = par[k - 1];
        reader::copy_record(out, ITRA, w.itypewall(i), fio::arr(par, np));
        fio::write({SCREEN, IOUT},
                   "('   * Type of wall or constraint = ', I1, /, '    ', I2, ' parameters:', 10(1PE10.3))", type, np,
                   fio::arr(par, np));
    }
}

}  // namespace vardolin
