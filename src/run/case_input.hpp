// The Monte Carlo case input: converts the body of one case of the main input file into the
// simulation data file, the molecular file and the initial-coordinates file that the readers
// take, echoing every item on the screen, the log and the case's results and Monte Carlo
// trajectory files.
#pragma once

namespace vardolin {

// Reads the rest of the current case from channel 4 (positioned after its generic name).
// Channels 8 (log), 17 (Monte Carlo trajectory) and 18 (results) must be open. Raises the case
// counter, names, writes and closes the three case data files ("brown", "molec", "initc" +
// three-digit case number + main input file name), appends the beads of an optional
// "nomove.txt", and fills the records the later steps take from the case. Every refused value
// writes its message and stops the run.
void quentarisoinput();

}  // namespace vardolin
