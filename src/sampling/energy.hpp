// Conformational energy of the current bead coordinates, in units of kT.
#pragma once

namespace vardolin {

// Sums the springs, valence angles, dihedral angles and non-bonded pairs of the model, each
// by the formula of its interaction type, and stores the total, converted from units of
// UNITE into kT, in EPOT of record moncar. An interaction type without a formula writes its
// message on the screen and stops the run.
void potential();

// The message of a spring whose type has no formula; stops the run.
[[noreturn]] void spring_type_error(int k);

}  // namespace vardolin
