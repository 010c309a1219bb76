// Double-sum approximations: rigid-body properties of a bead model from closed-form sums over
// beads and bead pairs, with no supermatrix (O(N^2) work, no storage beyond W).
//
// Arguments as the rigid-body methods take them (rigidbody/rigidbody.hpp): X is NDIM x 3
// column by column, E the radii, N <= NDIM. The flags are on when not 0: IVOLG the beads' own
// extent in the radius of gyration, IVOLR a sphere of the model's volume in the rotational
// friction, IVOLV 2.5 times the volume in both intrinsic viscosities; IP not 0 lists on
// channel 6. W (NDIM) receives each bead's distance from the approximate hydrodynamic centre.
// X is moved to that centre and back during the call.
#pragma once

namespace vardolin {

// Results, reduced, into the rigid-body records: other (XCM, RG, VOL), travis DT (Kirkwood),
// FT (Bloomfield's diffusion coefficient, not 1/DT), XCD (centre with weights sigma), VIS
// (Tsuda), SMP, XCV(1) (Freire-ZARKOVEL viscosity), tens DRR (first order in the interaction),
// and rot.
void approx(int IVOLG, int IVOLR, int IVOLV, int IP, int NDIM, int N, float* X, const float* E, float* W);

// approx, then the uncorrected results, the correction factors of dobsumfacs and the corrected
// results on channel 2; the corrections divide DT, FT and the rotational diffusion values by
// FACTORT and FACTORR, multiply the relaxation times by FACTORR and VIS by FACTORV.
void dobsum(int IVOLG, int IVOLR, int IVOLV, int IP, int NDIM, int N, float* X, const float* E, float* W);

// Eigenvalues and relaxation of tens.DRR into rot, as rotrlx_d (its listing's heading differs).
// IER 1: no three real roots.
void rotrlx(int IP, int& IER);

}  // namespace vardolin
