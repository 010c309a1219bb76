// The Monte Carlo case input: converts the body of one case of the main input file into the
// simulation data file, the molecular file and the initial-coordinates file that the readers
// take, echoing every item on the screen, the log and the case's results and Monte Carlo
// trajectory files.
#pragma once

#include <cstdint>

#include "casefiles/reader_support.hpp"

namespace vardolin {

// The solvent viscosity and the molecular weight enter the hydrodynamic properties of property
// modes 2 and 4, which must refuse values that make them meaningless. The viscosity must be a
// finite number above 0, and so must the molecular weight, except that with the extended options
// a negative one keeps a meaning of its own (the hydrodynamic listing gives the intrinsic
// viscosity without division by it and no sedimentation coefficient): there only 0 is refused.
bool uses_solvent(std::int32_t propsmode);
reader::Allowed molecular_weight_allowed();

// Reads the rest of the current case from channel 4 (positioned after its generic name).
// Channels 8 (log), 17 (Monte Carlo trajectory) and 18 (results) must be open. Raises the case
// counter, names, writes and closes the three case data files ("brown", "molec", "initc" +
// three-digit case number + main input file name), appends the beads of an optional
// "nomove.txt", and fills the records the later steps take from the case. Every refused value
// writes its message and stops the run.
void quentarisoinput();

}  // namespace vardolin
