// Brownian-dynamics work modes: Gaussian deviates, the diffusion matrix of a conformation, the
// force field, solvent flows, walls, and the propagators that advance a molecule by one block.
// Everything is in reduced units: lengths in the case's unit of length, times in the unit of
// time, diffusion coefficients relative to that of bead 1, energies in kT.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "records/run_records.hpp"
#include "runtime/farray.hpp"

namespace vardolin {

// --- Gaussian deviates -------------------------------------------------------------------
// Fills X(1..N) (X pointing at the first) with independent standard Gaussian deviates by the
// polar method, drawing the uniforms from ranuni. Deviates come in pairs: for an odd N one more
// is made and stored in X(N+1).
void gau11(const std::int32_t& ISEED, const std::int32_t& N, float* X);

// X := U^T Z with Z from gau11 and U the upper Cholesky factor (COV = U^T U) of the packed
// upper symmetric N x N matrix COV. When IMAT is 1 COV is factorised in place first; otherwise
// it must already hold the factor. A matrix that is not positive definite stops the run.
void vecvaco_lapack(const std::int32_t& ISEED, float* COV, const std::int32_t& NDIM, const std::int32_t& N,
                    const std::int32_t& IMAT, float* X);

// U := its upper Cholesky factor, U holding the upper triangle of a symmetric positive definite
// matrix of order n in full storage (leading dimension n; SPOTRF on the BLAS threads set). A
// matrix that is not positive definite stops the run with the message of vecvaco_lapack.
void cholesky_full(float* U, int n);
// The same without the stop: SPOTRF's INFO (0 when it succeeded); cholesky_failed(INFO) stops
// the run as cholesky_full does when INFO is not 0.
int cholesky_full_info(float* U, int n);
void cholesky_failed(int INFO);

// The correlated displacements of k steps at once. gaussian_columns: column c of Z (leading
// dimension ldz, at least n + 1 for an odd n) gets the n deviates of the c-th call of gau11, the
// calls made in column order as k steps would make them. factor_times: Z := U^T Z with the
// factor of cholesky_full, one triangular product (STRMM) for all the columns.
void gaussian_columns(const std::int32_t& ISEED, int n, int k, float* Z, int ldz);
void factor_times(const float* U, int n, int k, float* Z, int ldz);

// --- Diffusion matrix --------------------------------------------------------------------
// S := 2 DELTAT D (packed upper, order 3N) of the current conformation, with Oseen (INTER 1) or
// Rotne-Prager-Yamakawa (INTER 2) interaction; G := DELTAT div D (nonzero for INTER 1 only).
// In a periodic box D, its pair vectors and G are those of the molecule as one piece
// (whole_molecule of sampling/vectors.hpp), as are those of every build below.
void diften(float* S, float* G);

// diften into full storage: the upper triangle of 2 DELTAT D, column q (0-based) at S + q ld,
// rows 0..q, the same values into T too when T is not null (the copy that a factorisation
// overwrites); the strict lower triangles are not written. The columns are built on up to
// `threads` threads; every value is that of diften, bit for bit.
void diften_full(float* S, float* T, int ld, float* G, int threads);
// The same with `beside` run on the calling thread meanwhile, the columns built on up to
// `threads` threads of the team (at least one).
void diften_full(float* S, float* T, int ld, float* G, int threads, const std::function<void()>& beside);
// diften_full in three calls, for a caller that overlaps the second with other work:
// diften_matrix puts the upper triangle into S alone (no pair vectors), on up to `threads`
// threads; diften_rest, on the calling thread, puts it into S again with the pair vectors and
// distances, and diften_divergence_term makes G from them.
void diften_matrix(float* S, int ld, int threads);
void diften_rest(float* S, int ld);
void diften_divergence_term(float* G);

// The beads that move and the beads held still (special interaction of type 1) of a Brownian
// step with hydrodynamic interaction, and what holding them still does to the flow: W, of
// 3 x moving rows and 3 x held columns (row-major), is D_mh D_hh^-1, so that a free bead's
// flow velocity becomes v_m - W v_h when the held beads take the forces that keep them still.
struct HeldBeads {
    std::vector<int> moving, held;
    std::vector<double> W;
};

// S := 2 DELTAT D~ (full storage as diften_full: the upper triangle, column q at S + q ld, into
// T too when T is not null; order 3 x moving, in the order of `moving`) and G := DELTAT div D~
// over the moving beads' coordinates, where D~ = D_mm - D_mh D_hh^-1 D_hm is the diffusion
// matrix of the moving beads when the held beads take whatever forces keep them still (the
// Schur complement of the held beads' block of the D of `diften`, with the same interaction).
// W of `h` is filled too. The moving beads' block is built as diften_full builds it, on up to
// `threads` threads; the held beads' block is factorised and the complement formed by the
// library (on the BLAS threads set). Under Oseen interaction coincident beads stop the run as
// in `diften`; a held block that is not positive definite stops it too.
void constrained_diften_full(float* S, float* T, int ld, float* G, HeldBeads& h, int threads);

// Stops the run when INFO, of the factorisation of 2 DELTAT D (or of 2 DELTAT D~ over the moving
// beads of `h` when h is not null), is not 0, with the message of cholesky_failed; when the
// bead of the failing row lies at distance 0 from a bead before it in the factorisation (or from
// a held bead), a line naming the two comes first.
void diffusion_factor_failed(int INFO, const HeldBeads* h);

// --- Force field -------------------------------------------------------------------------
// FUER of record parfue := the force on every bead: minus the gradient of the conformational
// energy for springs, valence angles, dihedral angles and non-bonded pairs (a constant force
// inside the cutoff for pair type 7), plus the constant special forces along z.
void forces();

// --- Flow, walls, pull-back --------------------------------------------------------------
// VFLOW of record flowdata := solvent velocity at every bead at the current time; in a periodic
// box at the coordinates of the molecule as one piece (whole_molecule of sampling/vectors.hpp).
void flow();
// fixed(i) := whether bead i is held fixed by a special interaction of type 1.
void fixed_beads(FArray<bool, MAXBEADS>& fixed);
// Pulls back springs stretched beyond 0.9 of their allowed range, counting the springs looked
// at and the pull-backs made since the start of the molecule. A fixed bead (`fixed` as
// fixed_beads fills it; null when no bead is fixed) never moves: the free side is moved (a
// spring between two fixed beads is left as it is).
void bounce(const FArray<bool, MAXBEADS>* fixed);
// Applies the walls of the case and the periodic boundaries, counting box crossings.
void bouncewall();
// A case without walls: the walls step does nothing and no axis is periodic.
void no_walls();
// Whether the walls step folds some axis (a wall of type 6, 7 or 8 in force).
bool periodic_walls();
// The image counters of the beads and springs of the molecule (record periodic), kept at the
// start of a step and put back before a stage that restarts from the start positions, so that
// the walls step of that stage counts the crossings from those positions once.
class ImageCounters {
  public:
    void keep();
    void put_back() const;

  private:
    std::vector<std::int32_t> beads_, springs_;
};
// The room a wall of type 1 to 5 with parameters a and e leaves to the centre of a bead of
// radius sigma: lo <= q <= hi for a pair of planes (q the coordinate along their normal), and
// lo <= r <= hi for the cylinder and the sphere (r the distance from the axis or the centre;
// no inner boundary when a is 0). The wall can hold the bead only when lo <= hi.
struct WallRoom {
    float lo, hi;
};
inline WallRoom wall_room(int type, float a, float e, float sigma) {
    if (type <= 3) return {a + sigma, e - sigma};
    return {a != 0.0f ? sigma + a : 0.0f, e - sigma};
}
// Stops the run (message on the screen and on channel IOUT) when a bead of the current
// conformation lies outside the room a wall of the case leaves it.
void check_conformation_inside_walls(int IOUT);
// Stops the run (message on the screen and on channel IOUT, naming the two beads and the box
// length) when two beads of the current conformation lie on each other's periodic image: a
// whole number of box lengths apart along the periodic axes, to within 1e-5 of a box length,
// so that the molecule meets its own image and the two coincide once folded into the box.
void check_conformation_apart_from_images(int IOUT);
// The log line of molecule IMOL with its spring pull-backs, in work modes 1 and 2 when some
// spring has a limiting length (the counts start at the start of each molecule).
void report_pullbacks(int IOUT, std::int32_t IMOL);

// --- Propagators (one block of NPASOS steps each) ----------------------------------------
void browdyn();  // Brownian dynamics, first or second order, with or without HI

// Threads of the Brownian step with hydrodynamic interaction at order n (3 x the moving beads)
// with `budget` cores: for the build of the diffusion matrix, for its factorisation and for the
// products of every step (the drift and the displacements). One where more give no gain.
struct BrownianThreads {
    int build, factor, products;
};
BrownianThreads brownian_threads(int order, int budget);
// Steps whose displacements are made at once, at most: 128 columns give the triangular product
// most of its gain over one column at a time, and cover a refresh every 100 steps.
inline constexpr int BROWNIAN_BATCH = 128;
void berendsen();  // free-draining Brownian dynamics with extrapolated force
void bbkarplus();  // BBK Langevin dynamics
void verlet();     // position-Verlet molecular dynamics
void verletvel();  // velocity-Verlet molecular dynamics

// Start of a molecule in work modes 1 and 2: bead masses from their radii, XOLD := X, zero
// velocities; when the molecule starts from fresh coordinates (FRESH), the periodic image
// counters restart at 0 and the start is checked against the walls
// (check_conformation_inside_walls) and the periodic images (check_conformation_apart_from_images).
void start_dynamics_molecule(bool FRESH);

}  // namespace vardolin
