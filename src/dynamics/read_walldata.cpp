// The wall file reader: one record per wall (type and parameters) up to a record of negative
// type; echo, test and copy.
#include <cstdint>

#include "dynamics/case_file_support.hpp"
#include "dynamics/case_files.hpp"
#include "records/records.hpp"

namespace vardolin {

namespace {
constexpr std::int32_t MAXWALLS = 10;
constexpr std::int32_t MAXWALLTYPE = 8;
}  // namespace

void readwalldata(int IOUT, int IIN, int ITRA) {
    using fio::SCREEN;
    using reader::Form;
    auto& w = walldata;
    const Form out = ITRA >= 0 ? Form::list : Form::none;
    const std::string file = fio::file_name(IIN);

    fio::write({IOUT, SCREEN}, "('** Reading data about confinement (walls)')");
    for (int t = 1; t <= 5; ++t) w.NPARW(t) = 2;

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
            fio::write(SCREEN, "('****ERROR. In READWALLDATA, type of interaction=', I2, ' is not valid')",
                       type);
            stop_run();
        }
        bdfile::check_range(IOUT, "wall", file, "wall type", type, 1, MAXWALLTYPE);

        // PARW holds the walls' parameters with the wall index running fastest.
        const std::int32_t np = w.NPARW(type);
        float par[5] = {};
        for (int k = 1; k <= np; ++k) par[k - 1] = w.PARW(i, k);
        fio::backspace(IIN);
        fio::read_list(IIN, w.itypewall(i), fio::arr(par, np));
        for (int k = 1; k <= np; ++k) w.PARW(i, k) = par[k - 1];
        reader::copy_record(out, ITRA, w.itypewall(i), fio::arr(par, np));
        fio::write({SCREEN, IOUT},
                   "('   * Type of wall or constraint = ', I1, /, '    ', I2, ' parameters:', 10(1PE10.3))", type, np,
                   fio::arr(par, np));
    }
}

}  // namespace vardolin
