// The non-bonded part of the conformational energy: the hot loop of a Monte Carlo step.
#pragma once

namespace vardolin {

// Sum over the non-bonded pairs u = 1..NNONBON, in index order and in single precision, of
// the energy of each pair (in units of UNITE). A pair whose stored coordinates differ by
// more than its cutoff along some axis (every type but 6), or whose minimum-image distance
// exceeds the cutoff, adds nothing. Only the pairs of the neighbour list are visited where
// it serves (pair_grid.hpp); the sum is the same to the last bit.
float nonbonded_energy();

// The term of pair u alone, as nonbonded_energy() adds it (0 when the pair is left out).
float nonbonded_term(int u);

// The message of a pair whose type has no formula; stops the run.
[[noreturn]] void nonbonded_type_error(int u);

// The message of a pair that names a bead beyond the model's N; stops the run.
[[noreturn]] void nonbonded_bead_error(int u);

}  // namespace vardolin
