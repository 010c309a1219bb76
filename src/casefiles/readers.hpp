// Validating readers of the case's data files: the simulation data file and the molecular file.
//
// Both take three channels: the log, the input and the output (copy) channel. An input channel
// of 0 or less reads nothing and echoes, tests and copies what the records already hold; an
// output channel of 0 or less copies nothing. Every failed test writes its message and stops
// the run.
#pragma once

#include <cstdint>

namespace vardolin {

// Reads the simulation data file into bddata and morebddata and derives the step, block,
// conformation and report counts.
void readbrowdata(int IOUT, int IIN, int ITRA);

// Reads the molecular model into pos, intbond, angles, torsions, nonbonded and springsqmax,
// validating every count, type, bead index and bonding relation.
void readmechdata(int IOUT, int IIN, int ITRA);

// Reads the potentials file "potens.txt" on channel ICH: a distribution P(q) of the bond
// length, turned into the table of record potnum (potential in kT with minimum 0, and the
// force of each interval). Stops the run with a message when the file is not a valid table.
void readpoten(int ICH);

// Signed index of the spring that joins the ordered bead pair (I, J): +k when spring k runs
// from I to J, -k when it runs from J to I (the lowest-numbered spring wins), 0 when none does.
std::int32_t itest(std::int32_t I, std::int32_t J);

}  // namespace vardolin
