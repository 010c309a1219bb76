// The initial conformation of each molecule, read from the initial-coordinates file that stays
// open on channel 7 for the whole case. Once the file is exhausted, a molecule continues from
// the conformation the previous molecule ended with; the first molecule of a case must find all
// its beads in the file.
#include "run/initial.hpp"

#include <string_view>

#include "casefiles/reader_support.hpp"
#include "records/dynamics_records.hpp"
#include "records/run_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

// The file the user gave: in work mode 1 the physical-unit file, of which channel 7 holds the
// converted copy record by record.
std::string_view coordinates_file() {
    return mode.workmode == 1 ? physfiles.INITPHYSFILE.trimmed() : browfiles.INITFILE.trimmed();
}

// The first molecule met the end of the file before bead i: its beads from i on would start
// wherever the coordinates array held them (the origin in a run's first case).
[[noreturn]] void refuse_short_file(int IOUT, std::int32_t i) {
    const reader::Source src{"initial-coordinates", coordinates_file(), 0};
    for (int ch : {fio::SCREEN, IOUT}) {
        reader::write_source(ch, src);
        fio::write(ch,
                   "('    it ends before the coordinates (x, y, z) of bead', I6, ' of', I6, ': the first ', "
                   "'molecule has no earlier conformation to start from')",
                   i, pos.N);
    }
    stop_run();
}

}  // namespace

void initial(int IOUT, std::int32_t& IFLAG, bool first_molecule) {
    constexpr int IIN = 7;
    IFLAG = 1;
    fio::write({IOUT, fio::SCREEN}, "('** Taking initial coordinate data')");
    fio::write({fio::SCREEN, IOUT}, "('   * Reading initial coordinates from file: ', A30)", browfiles.INITFILE);
    for (int i = 1; i <= pos.N; ++i) {
        // A record cut short by the end of the file leaves the bead as it was.
        float x = pos.X(1, i), y = pos.X(2, i), z = pos.X(3, i);
        if (!fio::read_list_eof(IIN, x, y, z)) {
            if (first_molecule) refuse_short_file(IOUT, i);
            fio::write({fio::SCREEN, IOUT},
                       "('   * Reached end-of-file in initial coords. file: ', A30, /, "
                       "'        Initial conformation is a copy of the last one', /, "
                       "'        There will be no previous time for this molecule')",
                       browfiles.INITFILE);
            IFLAG = 0;
            return;
        }
        const reader::Source src{"initial-coordinates", browfiles.INITFILE.trimmed(), IIN};
        for (float v : {x, y, z}) reader::check_real(IOUT, src, "coordinate of bead", i, 0, v, reader::Allowed::finite);
        pos.X(1, i) = x;
        pos.X(2, i) = y;
        pos.X(3, i) = z;
    }
}

}  // namespace vardolin
