// The non-bonded pairs that can add something, found by neighbourhood: a cell grid over the
// bead coordinates builds a list of the listed pairs near enough to interact (a Verlet list
// with a skin), and the energy and the force loops visit those pairs in the order of the
// pair list instead of visiting every listed pair. A pair left out is one whose term is
// exactly 0 by its formula: outside its pre-test box (every type with a cutoff) or, for
// type 6, beyond 2^(1/6) p2; so the sums are those of the loop over every pair, bit for bit.
#pragma once

#include <array>
#include <cstdint>

namespace vardolin {

// The periodic box lengths along x, y and z, as the pair vectors read them; an axis is
// periodic when its length is above 0.
std::array<float, 3> box_lengths();

// Tells the neighbour search that the non-bonded pair list (or N) has been written anew:
// readmechdata calls it after reading a model. Until it is called after reset_records(),
// the pair loops visit every listed pair (a list whose writer has not said so is never
// trusted to the search). The neighbour list keeps what it needs of the pair list (beads,
// types, parameters) until it is called again.
void pair_list_changed();

// Which loop the energy and the forces take: the neighbour list where it is measured to be
// faster (the default), every pair always, or the neighbour list whenever the list allows
// it (for the tests that compare the two, and the benchmarks).
enum class PairPath { automatic, every_pair, neighbours };
void set_pair_path(PairPath path);

// The two users of the list; they differ in the cutoff of type 7 when p2 is not above 0.
enum class PairUse { energy, forces };

// The pairs to visit, count of them in the order of the pair list: their positions u (1-based,
// ascending; none when every listed pair is visited, u = k + 1), beads, types and first three
// parameters, entry k of each array for the k-th pair visited (the arrays of the pair list
// itself when every pair is visited, copies of its entries otherwise).
struct PairSelection {
    bool every = true;
    int count = 0;
    const std::int32_t* u = nullptr;
    const std::int32_t* i = nullptr;
    const std::int32_t* j = nullptr;
    const std::int32_t* type = nullptr;
    const float* p1 = nullptr;
    const float* p2 = nullptr;
    const float* p3 = nullptr;

    int position(int k) const { return u == nullptr ? k + 1 : u[k]; }
};

// The pairs that the energy or the force loop must visit at the current coordinates.
PairSelection select_pairs(PairUse use);

}  // namespace vardolin
