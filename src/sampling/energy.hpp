// Conformational energy of the current bead coordinates, in units of kT.
#pragma once

namespace vardolin {

// Sums the springs, valence angles, dihedral angles and non-bonded pairs of the model, each
// by the formula of its interaction type, and stores the total, converted from units of
// UNITE into kT, in EPOT of record moncar. An interaction type without a formula writes its
// message on the screen and stops the run.
void potential();

}  // namespace vardolin
