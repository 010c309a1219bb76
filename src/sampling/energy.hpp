// Conformational energy of the current bead coordinates, in units of kT.
#pragma once

#include <array>
#include <cstdint>

namespace vardolin {

// Sums the springs, valence angles, dihedral angles and non-bonded pairs of the model, each
// by the formula of its interaction type, and stores the total, converted from units of
// UNITE into kT, in EPOT of record moncar. An interaction type without a formula writes its
// message on the screen and stops the run.
void potential();

// One term of the conformational energy, for messages: its kind, its entry number, its value
// (in the case's unit of energy; in kT for a tabulated spring) and the beads it joins.
struct EnergyTerm {
    enum Kind { none, spring, angle, torsion, pair };
    Kind kind = none;
    int index = 0;
    float value = 0.0f;
    std::array<std::int32_t, 4> beads{};
    int nbeads = 0;
};

// Where the energy of the current coordinates leaves the range of single precision: the first
// spring, valence angle, dihedral angle or non-bonded pair (in this order, each kind in index
// order, as potential() sums them) whose term is not a finite number or carries the sum of its
// kind out of range. Kind none when every such sum is finite (then the total or its conversion
// into kT overflows).
EnergyTerm first_nonfinite_term();

// The message of a spring whose type has no formula; stops the run.
[[noreturn]] void spring_type_error(int k);

}  // namespace vardolin
