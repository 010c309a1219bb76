// Scattering and stress kernels of one conformation (pos): the form factor for given
// scattering vectors with a tabulated cosine, the orientation-averaged (Debye) form factor for
// given magnitudes, and two stress-tensor terms from the bead positions and a force per bead.
// Available operations: no property set calls them.
#pragma once

#include "records/run_records.hpp"

namespace vardolin {

inline constexpr int MAXQ = 40000;  // scattering vectors of one formfactor call
using ScatteringVectors = FArray2<float, MAXQ, 3>;

// P(n) = (1/N^2) sum_i sum_j cos(q_n . (r_j - r_i)), positions in cm, Q(n, c) component c of
// vector n in 1/cm, n = 1..NQ; P points at NQ values. NQ above MAXQ: message, P untouched.
// A model without beads gives P = 0.
void formfactor(const ScatteringVectors& Q, int NQ, float* P);
// The tabulated cosine of ARG; ARG is replaced by its reduced absolute value. The table is
// filled at the first use of either kernel.
float coseno(float& ARG);
// P(n) = (1/N^2) sum_i sum_j sin(q_n r_ij)/(q_n r_ij), 1 for a zero argument; Q and P point at
// NQ values (magnitudes in 1/cm). A model without beads gives P = 0.
void debye(const float* Q, int NQ, float* P);
// S = UNITE sum_i (X(K,i) L - RC(K)) FSP(M,i), the force per bead of record forsp.
void stressc1(int K, int M, float& S);
// S = UNITE sum_i (X(K,i) L - RC(K)) FUER(M,i), the forces of the force field (parfue).
void stressc2(int K, int M, float& S);

}  // namespace vardolin
