// The periodic box against the open box, bit for bit where the arithmetic is the same: the
// forces of a molecule folded across the faces of a box (springs continued by their image
// counts, pairs through the faces, eight at a time and one at a time) are those of the same
// molecule whole in the open box, and a Brownian run in a box larger than the molecule, which
// never reaches a face, is the run in the open box.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dynamics/dynamics.hpp"
#include "records/records.hpp"
#include "sampling/model_builder.hpp"
#include "sampling/pair_grid.hpp"

using namespace vardolin;
using namespace vardolin::testmodel;

namespace {

// Puts the default choice back whatever a test does.
struct PathGuard {
    ~PathGuard() { set_pair_path(PairPath::automatic); }
};

std::vector<std::uint32_t> bits_of(const float* v, int count) {
    std::vector<std::uint32_t> b(count);
    std::memcpy(b.data(), v, sizeof(float) * count);
    return b;
}

// Periodic walls along x, y and z with box length L.
void periodic_box(float L) {
    for (int a = 1; a <= 3; ++a) {
        walldata.itypewall(a) = 5 + a;
        walldata.BOX(a) = L;
    }
    walldata.NWALL = 3;
}

// A chain on a serpentine path of a cubic lattice of spacing h, side beads to a row, starting
// at `corner`, on Gaussian springs, with every two beads that are not bonded a pair: the
// repulsive Lennard-Jones form (type 6) or, every third pair, the Lennard-Jones form cut at
// 1.5 (type 5), so that groups of eight pairs hold one type or two.
void serpentine(int n, int side, float h, const float (&corner)[3]) {
    start_model();
    for (int i = 0; i < n; ++i) {
        const int plane = i / (side * side), in_plane = i % (side * side);
        int row = in_plane / side, col = in_plane % side;
        if (row % 2 == 1) col = side - 1 - col;
        if (plane % 2 == 1) row = side - 1 - row;
        bead(corner[0] + h * static_cast<float>(col), corner[1] + h * static_cast<float>(row),
             corner[2] + h * static_cast<float>(plane), 0.5f);
    }
    for (int k = 1; k < n; ++k) add_spring(k, k + 1, 2, {3.0f});
    int count = 0;
    for (int i = 1; i <= n; ++i)
        for (int j = i + 2; j <= n; ++j) {
            if (++count % 3 == 0)
                add_pair(i, j, 5, {0.5f, 0.7f, 1.5f});
            else
                add_pair(i, j, 6, {1.0f, 0.8f, 0.0f});
        }
    pair_list_changed();
    mode.workmode = 2;
}

}  // namespace

// A 4 x 4 x 4 lattice of spacing 0.625 (a chain of 64 beads whose coordinates, multiples of
// 1/8, make every difference, quotient by the box length 8 and image shift exact) around the
// corner (4, 4, 4) of a box of 8, where it straddles the x, y and z faces: folded into the box
// by the walls step, its springs and pairs cross the faces. Its forces, through the neighbour
// list and through every pair, are those of the whole molecule in the open box, bit for bit
// (neighbours on the lattice that are not bonded, 0.625 apart, feel both forms).
TEST(PeriodicBox, FoldedMoleculeHasTheForcesOfTheWholeOne) {
    PathGuard guard;
    for (PairPath path : {PairPath::every_pair, PairPath::neighbours}) {
        SCOPED_TRACE(path == PairPath::every_pair ? "every pair" : "neighbour list");
        set_pair_path(path);
        serpentine(64, 4, 0.625f, {3.0f, 3.125f, 2.875f});
        forces();
        const std::vector<std::uint32_t> open = bits_of(parfue.FUER.data(), 3 * pos.N);
        periodic_box(8.0f);
        zero_record(periodic);
        bouncewall();
        int folded = 0, springs_across = 0;
        for (int i = 1; i <= pos.N; ++i)
            for (int a = 1; a <= 3; ++a) folded += periodic.IMGB(a, i) != 0;
        for (int k = 1; k <= intbond.NBOND; ++k)
            springs_across += periodic.IMGX(k) != 0 || periodic.IMGY(k) != 0 || periodic.IMGZ(k) != 0;
        ASSERT_GT(folded, 20);
        ASSERT_GT(springs_across, 4);
        forces();
        EXPECT_EQ(bits_of(parfue.FUER.data(), 3 * pos.N), open);
    }
}

// A 1000-bead serpentine chain of spacing 1 in a box of 100 (from the origin to 9 along each
// axis: no bead reaches a face) runs 200 free-draining steps as in the open box, coordinate for
// coordinate, with no image counted.
TEST(PeriodicBox, RunInABoxLargerThanTheMoleculeIsTheOpenBoxRun) {
    std::vector<std::uint32_t> runs[2];
    for (int box = 0; box < 2; ++box) {
        serpentine(1000, 10, 1.0f, {0.0f, 0.0f, 0.0f});
        if (box == 1) periodic_box(100.0f);
        bddata.INTER = 0;
        bddata.IORDER = 1;
        bddata.ISEED = 2024;
        bddata.DELTAT = 1e-4f;
        bddata.NPASOS = 100;
        bddata.NPADIF = 100;
        start_dynamics_molecule(true);
        browdyn();
        browdyn();
        runs[box] = bits_of(pos.X.data(), 3 * pos.N);
        for (int i = 1; i <= pos.N; ++i)
            for (int a = 1; a <= 3; ++a) ASSERT_EQ(periodic.IMGB(a, i), 0);
    }
    EXPECT_EQ(runs[1], runs[0]);
}
