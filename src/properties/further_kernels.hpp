// Further kernels of one conformation (pos): histogram binning, centre, radius of gyration by
// two formulas, gyration tensor and asphericity, bond orientation order, bond anisotropy and
// birefringence terms, displacements of the centre between calls, one bead's coordinates, and
// the copy of a hydrodynamic bead model back into pos. Available operations: no property set
// calls them. Lengths in cm (coordinates times UNITL) unless a kernel says otherwise; the
// centre RC is the plain mean of the bead positions times UNITL. K is an axis (1 x, 2 y, 3 z).
#pragma once

#include "properties/kernels.hpp"
#include "records/run_records.hpp"

namespace vardolin {

// Bin of V in NBIN equal bins from VMIN to VMAX. IFLAG 1 when V < VMIN, 2 when V > VMAX
// (IBIN unchanged); else IFLAG 0 and IBIN = int(NBIN * 0.9999999 * (V - VMIN)/(VMAX - VMIN)) + 1,
// so V = VMAX falls in bin NBIN. A range of one point (VMAX = VMIN) puts V = VMIN in bin 1;
// V not a number, or no bins (NBIN < 1), gives IFLAG 2. IBIN is always within 1..NBIN.
void intdistr(float V, float VMIN, float VMAX, int NBIN, int& IBIN, int& IFLAG);
// H(1..NBIN) = 0, then 1.0 in the bin of intdistr when V is inside the range.
void distr(float V, float VMIN, float VMAX, int NBIN, float* H, int& IFLAG);

// The centre RC of the conformation, cm (zero without beads).
void poscm(FArray<float, 3>& RC);
// Square radius of gyration about RC, cm^2 (zero without beads).
void squagyr(float& RG2);
// The same from the pair sum (L^2/N^2) sum_i sum_{j<=i} |X_i - X_j|^2, cm^2.
void squagyrdobsum(float& RG2);
// Gyration tensor T(l, k) = (1/N) sum_i (X(l,i) L - RC(l)) (X(k,i) L - RC(k)), cm^2, and its
// trace RG2.
void tengyr(FArray2<float, 3, 3>& T, float& RG2);
// Eigenvalues of a gyration tensor T (cm^2) in ascending order EIG (cm^2), their mean EMEAN
// (cm^2), SPREAD2 = sum lambda^2 - sum_{i<j} lambda_i lambda_j and TRACE2 = (sum lambda)^2 of
// T/UNITL^2, and SPREAD = sqrt(SPREAD2) UNITL^2; SPREAD2/TRACE2 is the asphericity.
void aspher(const FArray2<float, 3, 3>& T, FArray<float, 3>& EIG, float& EMEAN, float& SPREAD, float& TRACE2,
            float& SPREAD2);

// P2 = 1.5 u(K)^2 - 0.5 of the bond from bead I to bead I+1 (I = 1..N-1).
void p2bond(int I, int K, float& P2);
// P2 averaged over the N-1 bonds (i, i+1); 0 when there is no bond or K is not an axis.
void p2mean(int K, float& P2M);
// sum over the bonds of d(K)^2 - (the other two squared components)/2, in the square of the
// case's unit of length; 0 when there is no bond or K is not an axis.
void anisgaus(int K, float& ANIS);
// Birefringence terms over the bonds, x = |d| L / A:
// birbeta1: B = sum (0.6 x^2 + 0.2 x^4 + 0.2 x^6)(1.5 u(K)^2 - 0.5)/(N-1);
// birbeta2: B = sum x^2 (1.5 u(K)^2 - 0.5)/(N-1). 0 when there is no bond or K is not an axis.
void birbeta1(int K, float A, float& B);
void birbeta2(int K, float A, float& B);

// Displacement of the centre since the previous call: IFLAG 0 stores RC; IFLAG 1 gives the
// square displacement D2 (cm^2) and stores RC. displace also gives DD(k,l) = dk dl. Each keeps
// its own reference centre.
void displcm(int IFLAG, float& D2);
void displace(int IFLAG, FArray2<float, 3, 3>& DD, float& D2);

// Coordinates of bead I, cm.
void coorbead(int I, FArray<float, 3>& XB);
// Copies a rigid-body bead model back into pos: N, SIGMA(i) = E(i), X(k,i) = XW(i,k).
void hydtobro(int N, const HydCoords& XW, const HydRadii& E);

}  // namespace vardolin
