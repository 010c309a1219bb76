// The initial conformation of a molecule, from the initial-coordinates file on channel 7.
#pragma once

#include <cstdint>

namespace vardolin {

// Reads N coordinate records into pos.X. IFLAG is 1 when all N were read, 0 when the end of
// the file was met (the molecule then keeps the conformation pos.X holds). IOUT is the log.
// The first molecule of a case has no earlier conformation to keep: for it (first_molecule
// true) the end of the file before all N records stops the run, naming the file and the bead.
void initial(int IOUT, std::int32_t& IFLAG, bool first_molecule);

}  // namespace vardolin
