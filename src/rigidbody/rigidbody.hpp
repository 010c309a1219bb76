// Rigid-body hydrodynamics of a bead model: the packed mobility supermatrix, its inversion,
// the centre and volume of the beads, the diffusion tensors at the centre of diffusion, the
// rotational eigenvalues and relaxation times, and the volume-corrected direct method.
//
// The bead model every routine takes:
//   NDIM  declared length of the arrays (leading dimension of X)
//   N     number of beads, N <= NDIM
//   X     coordinates, NDIM x 3 column by column: X(i, a) is X[(i-1) + (a-1)*NDIM], so all x
//         come first, then all y, then all z (a FArray2<float, NDIM, 3> passed by data())
//   E     radii, E(i) is E[i-1]
//
// Packed symmetric storage: the upper triangle column by column, M(p, q) with p <= q at the
// 1-based position p + q(q-1)/2. Bead i, axis a has the matrix index 3(i-1)+a.
//
// Results go to the records of records/rigidbody_records.hpp, in reduced units. The listing
// flag IP asks for listings on channel 6 when not 0; failure notices are written always.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/rigidbody_records.hpp"
#include "runtime/farray.hpp"

namespace vardolin {

using Mat3 = FArray2<float, 3, 3>;

// Interaction codes of build_d.
inline constexpr int HI_OSEEN = 0;
inline constexpr int HI_RPY = 1;  // Rotne-Prager-Yamakawa with the overlap form
inline constexpr int HI_NONE = 9;

// 0-based offset in packed storage of the element (p, q), p <= q, both 1-based.
inline std::size_t packed_offset(int p, int q) {
    return static_cast<std::size_t>(p - 1) + static_cast<std::size_t>(q) * static_cast<std::size_t>(q - 1) / 2;
}
// Words of a packed symmetric matrix of order n.
inline std::size_t packed_size(int n) { return static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 1) / 2; }
// The same as a signed count, for the tests of a work array's length against the words a
// method needs.
inline std::int64_t packed_size(std::int64_t n) { return n * (n + 1) / 2; }

// ---- supermatrix -------------------------------------------------------------------------
// Writes the 3N(3N+1)/2 words of the packed 3N x 3N mobility supermatrix into B; IND selects
// the interaction (HI_OSEEN, HI_RPY, HI_NONE). 3N(3N+1)/2 <= NBDIM is the caller's duty.
void build_d(float* B, int NBDIM, int IND, int NDIM, int N, const float* X, const float* E);
// Stores BB as the 3x3 block (I, J), J <= I, of the packed symmetric matrix B.
void place_d(int I, int J, const Mat3& BB, float* B, int NBDIM);
// Fetches the 3x3 block (I, J), any order.
void pick_d(int I, int J, Mat3& BB, const float* B, int NBDIM);

// ---- inversion ---------------------------------------------------------------------------
// Inverts in place the packed symmetric positive-definite matrix of order N3 held in B.
// INFO1: result of the Cholesky factorisation; INFO2: result of the inversion, written only
// when INFO1 is 0. Either non-zero is a failed inversion. Writes no message.
void invsto_d(float* B, int NBDIM, int N3, int& INFO1, int& INFO2);
// Gauss-Jordan inversion with full pivoting of the N x N matrix A (leading dimension NA,
// column by column), N <= 100. KDET = 1 when a pivot step meets only exact zeros.
void spin_d(float* A, int NA, int N, int& KDET);

// ---- geometry ----------------------------------------------------------------------------
// Centre of the beads (sigma^3 weights), volume and radius of gyration into `other`.
// IVOLG 1 adds each bead's own extent 0.6 sigma^2.
void cenrad_d(int IVOLG, int IP, int NDIM, int N, const float* X, const float* E);

// ---- diffusion tensors -------------------------------------------------------------------
// From the translational (DIF) and rotation-translation (CDI, rows rotation) diffusion tensors
// about the origin and tens.DRR: the centre of diffusion, DTT and DTR there, DT and FT.
void cendif_d(int IP, const Mat3& DIF, const Mat3& CDI);

// ---- rotation ----------------------------------------------------------------------------
// Eigenvalues of tens.DRR, mean, anisotropy, rate constants and relaxation times into `rot`.
// IER = 1 when the characteristic cubic has no three real roots (only rot.DR is then new).
void rotrlx_d(int IP, int& IER);
// The listing of rotrlx_d on channel 6 from `rot`: eigenvalues, mean and anisotropy, rate
// constants under the heading format `constants_heading` (which takes the numbers 1 to 5),
// and relaxation times.
void list_rotational_relaxation(const char* constants_heading);
// Eigenvalues (increasing), mean and anisotropy of the symmetric 3x3 matrix A (diagonal and
// upper triangle read). IER = 1: no three real roots; DMEAN is set, EIG and DEL are not.
void ddelta(const Mat3& A, FArray<float, 3>& EIG, float& DMEAN, float& DEL, int& IER);

// ---- viscosity volume factor -------------------------------------------------------------
// Estimated viscosity volume factor from the anisotropy of DTT and the spread of the bead
// volumes. Stops the run when the cubic of DTT has no three real roots.
void fvis(const float* X, const float* E, int N, int NDIM, const Mat3& DTT, float& DIFANIS, float& AREAC, float& FVOLV);

// ---- volume-corrected direct method --------------------------------------------------------
// All rigid-body properties with Rotne-Prager-Yamakawa interaction and the volume corrections
// FACG (radius of gyration), FACR (rotational friction) and FACV (viscosity; FACV_ESTIMATE on
// entry is replaced by the estimate, left in FACV). B is a work array of NBDIM >= 3N(3N+1)/2
// words; it leaves holding the friction supermatrix. X is shifted and shifted back.
void trv_vol(float FACG, float FACR, float& FACV, int IP, int NDIM, int N, float* X, const float* E, int NBDIM,
             float* B);

// ---- direct method -----------------------------------------------------------------------
// All rigid-body properties of one bead model with the interaction IND (HI_OSEEN, HI_RPY, or
// HI_NONE: free beads, no inversion) and three on/off volume corrections (on when 1): IVOLG
// the bead extent in the radius of gyration, IVOLR the rotational friction of the model's
// volume (else 1e-4 of its trace), IVOLV 2.5 times the volume in the intrinsic viscosity.
// B is a work array of NBDIM >= 3N(3N+1)/2 words; it leaves holding the friction
// supermatrix. X is read only.
void trv_d(int IVOLG, int IVOLR, int IVOLV, int IND, int IP, int NDIM, int N, const float* X, const float* E, int NBDIM,
           float* B);

// ---- iterative method --------------------------------------------------------------------
// Diffusion properties (no viscosity) by Gauss-Seidel sweeps on the mobility supermatrix, in
// blocks until converged, under the controls of the records iter, ivolcorr, modehyd and
// modepub. B (NBDIM >= 3N(3N+1)/2) receives the mobility supermatrix. F (NDIMF x 6, column
// by column, 3N <= NDIMF) holds the bead forces of the six rigid motions: the start when
// IFOR is not 0, the last block's forces on return.
void trv_d_it(int IND, int NDIM, int N, const float* X, const float* E, int NBDIM, float* B, int IFOR, int NDIMF,
              float* F);
// One block of the iterative method: the six rigid motions solved by NIT sweeps each, the
// 6x6 friction matrix about the origin of X, its inverse into DIF, CDI and tens.DRR. The
// start forces are the free-draining ones in block ICALL 1 with IFOR 0, else those in F.
void syssol(const float* B, const float* X, int NBDIM, int N, int NDIM, int NDIMF, int IFOR, int IVOLR, Mat3& DIF,
            Mat3& CDI, int ICALL, int NIT, float* F);
// NIT Gauss-Seidel sweeps on the packed symmetric system of order N3, M FRC = VEL; FRC holds
// the start on entry and the result on return.
void gausseidel(const float* B, const float* VEL, float* FRC, int NBDIM, int N3, int NIT);

// ---- translation-rotation method ----------------------------------------------------------
// The packed 6N x 6N mobility supermatrix: translation index t(i, a) = 3(i-1)+a, rotation index
// r(i, a) = 3N + 3(i-1)+a. 6N(6N+1)/2 <= NBDIM is the caller's duty.
// Packed position (1-based) of the element (I, J) of a symmetric matrix, either order.
int index(int I, int J);
// Rotne-Prager-Yamakawa translations with translation-rotation and rotation-rotation coupling.
void bld3rd(float* B, int NBDIM, int NDIM, int N, const float* X, const float* E);
// Translational interaction only (IHI 0 Oseen, 1 Rotne-Prager-Yamakawa, other none); each bead
// rotates on its own, a thousand times more freely when IROT is 0.
void buildkrm(float* B, int NBDIM, int NDIM, int N, const float* X, const float* E, int IHI, int IROT);
// The pair blocks of bld3rd, self blocks corrected by every other bead in closed form.
void buildgol(float* B, int NBDIM, int NDIM, int N, const float* X, const float* E);
// Higher-order pair terms and corrected self blocks; buildre2 gives the same matrix.
void buildreu(float* B, int NBDIM, int NDIM, int N, const float* X, const float* E);
void buildre2(float* B, int NBDIM, int NDIM, int N, const float* X, const float* E);
// Three- and four-bead sums added to every block (O(N^4): small models).
void buildmaz(float* B, int NBDIM, int NDIM, int N, const float* X, const float* E);
// A = [[0, z, -y], [-z, 0, x], [y, -x, 0]] for the position of bead I: A v = v x r.
void mat(int I, Mat3& A, int NDIM, const float* X);
// Friction of the rigid body about the origin from the packed 6N x 6N friction supermatrix B,
// inverted into DIF, CDI and tens.DRR.
void ori1212(const float* B, int NBDIM, int NDIM, int N, const float* X, Mat3& DIF, Mat3& CDI);
// Replaces every bead in place by eight beads of radius 0.4668 sigma at the corners of a cube
// of half-side 0.4668 sigma; N becomes 8N. Stops the run when NDIM < 8N.
void cubicsubs(int NDIM, int& N, float* X, float* E);
// The translation-rotation method with method code IND (7 bld3rd, 11 buildgol, 12 buildreu,
// 13 buildmaz, 16 buildkrm, 18 buildre2; 8 the eight-bead substitution through trv_d). On
// return X(1..N), E(1..N), IND and N are as they came; method 8 zeroes X and E beyond N and
// needs 9N <= NDIM.
void trv_adv(int IVOLG, int& IND, int IP, int NDIM, int& N, float* X, float* E, int NBDIM, float* B);

// ---- two-sphere functions -------------------------------------------------------------------
// The ten mobility functions of two spheres of radius ratio R at scaled distance S. Reads a
// flag from the keyboard: 1 keeps the caller's XA11..YC12; XC11 and XC12 are always computed.
// Reports on channel 8 and the screen.
void jefrey(float R, float S, float& XA11, float& XA12, float& YA11, float& YA12, float& YB11, float& YB12, float& YC11,
            float& YC12, float& XC11, float& XC12);
// The packed 12 x 12 translation-rotation mobility supermatrix of beads 1 and 2 from the
// two-sphere functions (78 words of B).
void buildjon(float* B, int NBDIM, int NDIM, int N, const float* X, const float* E);

}  // namespace vardolin
