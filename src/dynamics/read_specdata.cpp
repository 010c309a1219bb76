// The special-forces file reader: beads held fixed (type 1) and beads pulled by a constant force
// along z (type 2), and the count of special pair interactions, which must be 0; echo, tests and
// copy.
#include <cstdint>

#include "dynamics/case_file_support.hpp"
#include "dynamics/case_files.hpp"
#include "records/dynamics_records.hpp"
#include "records/records.hpp"

namespace vardolin {
namespace {

// Parameters of a special-bead type: none for a fixed bead, the force for a pulled one; -1 for a
// type that does not exist.
int special_params(std::int32_t type) {
    switch (type) {
        case 1: return 0;
        case 2: return 1;
        default: return -1;
    }
}

}  // namespace

void readspecdata(int IOUT, int IIN, int ITRA) {
    using fio::SCREEN;
    using reader::Form;
    auto& s = intatom;
    const Form in = bdfile::text_input(IIN);
    // The trajectory copy carries each entry's parameter count; the reduced special-forces file
    // has the layout of the file.
    const reader::EntryForm out{ITRA < 0 ? Form::none : ITRA == 9 ? bdfile::trajectory_form() : Form::list, ITRA == 9};
    const std::string file = bdfile::refused_file(IIN, s.SPECFILE);
    const reader::Source src{"special-forces", file, IIN};

    fio::write({IOUT, SCREEN}, "('** Reading special data file')");

    std::int32_t nat = s.NAT;
    reader::read_record(in, IIN, nat);
    bdfile::check_range(IOUT, "special-forces", file, "number of special beads NAT", nat, 0, MAXSPECIAL);
    s.NAT = nat;
    reader::copy_record(out.form, ITRA, s.NAT);
    fio::write({IOUT, SCREEN}, "('   * Number of interaction involving beads:', I5)", s.NAT);

    for (std::int32_t i = 1; i <= nat; ++i) {
        reader::Entry e{};
        e.nidx = 1;
        e.v[0] = s.IAT(i);
        e.v[1] = s.IATTYPE(i);
        e.npar = special_params(e.type());
        for (int k = 1; k <= reader::Entry::MAXPAR; ++k) e.par[k - 1] = s.PARAT(i, k);
        // A type that does not exist and a parameter count beyond the table get one message.
        const auto not_valid = [&] {
            fio::write(SCREEN, "(' ERROR: Atom:', I3, ' ... IATTYPE=', I3, ' IS NOT VALID')", i, e.type());
            stop_run();
        };
        reader::read_entry({in, false}, IIN, e, reader::Entry::MAXPAR, special_params, not_valid, not_valid);
        // A bead outside the model would receive a force outside the force table.
        bdfile::check_range(IOUT, "special-forces", file, "bead index IAT", e.v[0], 1, pos.N);
        s.IAT(i) = e.v[0];
        s.IATTYPE(i) = e.type();
        for (int k = 1; k <= e.npar; ++k) s.PARAT(i, k) = e.par[k - 1];
        for (int k = 1; k <= e.npar; ++k)
            reader::check_real(IOUT, src, "force of entry", i, 0, e.par[k - 1], reader::Allowed::finite);

        reader::copy_entry(out, ITRA, e);
        fio::write({SCREEN, IOUT}, "('     Atom:', I2, '  type:', I2, 2X, I2, ' Params:', 5(G10.4))", e.v[0], e.type(),
                   e.npar, fio::arr(e.par, e.npar));
        if (e.type() == 1) fio::write({SCREEN, IOUT}, "('WARNING: THAT IS A NON-MOVING BEAD')");
    }

    reader::read_record(in, IIN, intbond.NPAIRSP);
    reader::copy_record(out.form, ITRA, intbond.NPAIRSP);
    fio::write({IOUT, SCREEN}, "('   * Number of interaction involving pairs of beads:', I5)", intbond.NPAIRSP);
    if (intbond.NPAIRSP != 0) {
        fio::write(SCREEN,
                   "(' ERROR: Number of special pair interactions:', I3, "
                   "' AND MUST BE 0 (No special pair interactions presently)')",
                   intbond.NPAIRSP);
        stop_run();
    }
}

}  // namespace vardolin
