// Hydrodynamic properties of the current conformation taken as a rigid bead model.
#pragma once

#include <string>

namespace vardolin {

// Length of the packed supermatrix work array (3N(3N+1)/2 for 1000 beads).
inline constexpr int NBDIMHYD = 4501500;

// Translational diffusion coefficient (cm^2/s), the three rotational diffusion eigenvalues
// (1/s), the intrinsic viscosity (cm^3/g) and the radius of gyration (cm) of the conformation
// in pos, by the method that the calculation type ICASE (codeprop.ICODE(22)) selects; the unit
// of energy stands where kT would. The simulation's INTER is left as the case set it.
void trarotvi(float& DIFTRA, float& DIFROT1, float& DIFROT2, float& DIFROT3, float& VISCOS, float& RG);

// Whether trarotvi with calculation type ICASE lists on channel 2 (hydro: types 0, 1, 10, 11,
// 90 and 91), and the file of that listing, the channel's default file in the working folder.
bool lists_hydrodynamics(int ICASE);
std::string hydro_listing_file();

// Checks the bead count and the work array for method code IND, sets the volume-correction
// factors and runs the rigid-body method. X is NDIM x 3 (bead index first), E the radii,
// B the packed work array of NBDIM words.
void hydroadv(int IND, int IP, int NDIM, int N, float* X, float* E, int NBDIM, float* B);

// The rigid-body methods chosen by the hydrodynamic interaction type INTER: 0 Oseen, 1
// Rotne-Prager-Yamakawa, 9 none (direct method trv_d, with the volume-correction flags IVOLG,
// IVOLR, IVOLV), 3 the double-sum approximations, 4 the iterative method. Checks the array
// sizes, lists what it does and the reduced results on channel 2, and converts them with the
// case's values of record `data` into record `properties`, which it lists too. X is NDIM x 3
// (bead index first), E the radii, B the packed work array of NBDIM words.
void hydro(int IVOLG, int IVOLR, int IVOLV, int INTER, int IP, int NDIM, int N, float* X, float* E, int NBDIM,
           float* B);

}  // namespace vardolin
