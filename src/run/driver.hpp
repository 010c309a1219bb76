// The run driver: the case loop over the main input file, the case files, the molecule and
// block loops, the screen reports and the results of every case.
#pragma once

namespace vardolin {

// Opens the main input file named in `generafiles`, prints the banner of the work mode and
// runs its cases one after the other until the end marker ("*" in column 1 of a case head).
// Returns only after the end marker; every check that fails stops the run.
void vardolin();

}  // namespace vardolin
