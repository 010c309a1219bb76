// The initial conformation of each molecule, read from the initial-coordinates file that stays
// open on channel 7 for the whole case. Once the file is exhausted, a molecule continues from
// the conformation the previous molecule ended with.
#include "run/initial.hpp"

#include "casefiles/reader_support.hpp"
#include "records/run_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

void initial(int IOUT, std::int32_t& IFLAG) {
    constexpr int IIN = 7;
    IFLAG = 1;
    fio::write({IOUT, fio::SCREEN}, "('** Taking initial coordinate data')");
    fio::write({fio::SCREEN, IOUT}, "('   * Reading initial coordinates from file: ', A30)", browfiles.INITFILE);
    for (int i = 1; i <= pos.N; ++i) {
        // A record cut short by the end of the file leaves the bead as it was.
        float x = pos.X(1, i), y = pos.X(2, i), z = pos.X(3, i);
        if (!fio::read_list_eof(IIN, x, y, z)) {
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
