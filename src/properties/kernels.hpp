// Geometric property kernels of the current conformation (pos), in physical units (cm).
#pragma once

#include "records/run_records.hpp"

namespace vardolin {

// Leading dimension of the rigid-body work arrays: coordinates (bead, axis), radii (bead).
inline constexpr int NDIMHYD = 1000;
using HydCoords = FArray2<float, NDIMHYD, 3>;
using HydRadii = FArray<float, NDIMHYD>;

// Square radius of gyration with each bead's own extent (volume correction), cm^2.
void squagyrcorr(float& R2G);
// Square distance between beads I and J, cm^2.
void squadist(int I, int J, float& R2);
// Square distance (cm^2) and unit vector from bead I to bead J. Coincident beads give a caution
// notice, R2 = 0 and U unchanged.
void unitaryb(int I, int J, float& R2, FArray<float, 3>& U);
// Extension along axis K (1, 2, 3 = x, y, z): largest minus smallest coordinate, cm.
void exten(int K, float& EXT);
// A model of N beads beyond the rigid-body arrays (NDIMHYD): messages naming the routine, the
// pause, and the stop of the run.
void refuse_too_many_beads(const char* routine, int N);
// Copies the N beads of pos into the rigid-body work arrays: XX(i, k) = X(k, i), E(i) = SIGMA(i).
void brotohyd(int N, HydCoords& XX, HydRadii& E);

}  // namespace vardolin
