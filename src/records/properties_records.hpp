// Global records of the properties subsystem. One instance each, zero at the start of the run.
#pragma once

#include <cstdint>

#include "records/run_records.hpp"

namespace vardolin {

inline constexpr int MAXPROPS = 200;    // places of a property set
inline constexpr int MAXSTEAV = 20400;  // places of the averaging array

// The property set of the last stored conformation; entries beyond the mode's count keep
// older values.
struct props_t {
    FArray<float, MAXPROPS> PROPS;
};

// Averaging state over the molecules ("molecules or subsamples") of a case.
// A is used as A(ip, c), ip = 1..NPROPS, c = 0..NSUB+1, element (ip, c) at A(ip + NPROPS*c):
// column j+1 holds molecule j's sums (its mean after the finishing call), column 0 the
// averages and column 1 the standard errors after the finishing call.
struct steav_t {
    std::int32_t NTOT;    // stored conformations of the whole case
    std::int32_t NSUB;    // number of molecules
    std::int32_t isub;    // current molecule
    std::int32_t NPROPS;  // properties of the property mode
    FArray<float, MAXSTEAV> A;
    // Per property, the conformations of the case that had no value for it, and (after the
    // averages are formed) the molecules left without a mean.
    FArray<std::int32_t, MAXPROPS> MISSCONF;
    FArray<std::int32_t, MAXPROPS> MISSMOL;
};

// The case's physical values that the hydrodynamic layer converts with: temperature (K),
// solvent viscosity (poise), unit of length (cm), molecular weight, and the buoyancy factor
// (negative: the sedimentation coefficient is not computable and reported as -1.0).
struct data_t {
    float TEMPD;
    float VISCD;
    float UNITLD;
    float MOLWD;
    float BUOYD;
};

// The hydrodynamic layer's results in physical units: radius of gyration (cm), volume (cm^3),
// translational diffusion coefficient (cm^2/s), sedimentation coefficient (1e-13 s, -1.0 when
// not computable), rotational diffusion eigenvalues (1/s), relaxation times (s), intrinsic
// viscosity (cm^3/g), Scheraga-Mandelkern parameter.
struct properties_t {
    float RGP;
    float VOLP;
    float DTP;
    float SED;
    FArray<float, 3> DRP;
    FArray<float, 5> TAUP;
    float VISP;
    float SMPP;
};

// Correction factors of the double-sum approximations: translational, rotational, viscosity.
// 1.0 (no correction) at the start of the run.
struct dobsumfacs_t {
    float FACTORT;
    float FACTORR;
    float FACTORV;
};

// The hydrodynamic listing file (the default file of channel 2): 1 once it has been created
// in this run, after which a new connection appends to it.
struct hydrolisting_t {
    std::int32_t CREATED;
};

// Cosine table of the scattering form factor: COSTAB[k] = cos(k pi/18000), k = 0..360000
// (0 to 20 pi), filled once before its first use in a run.
struct matriz_t {
    float COSTAB[360001];
};

// A force per bead read by the stress kernel stressc1; nothing in the program writes it.
struct forsp_t {
    FArray2<float, 3, MAXBEADS> FSP;
};

// Values the further property kernels keep between calls.
struct propkernels_t {
    std::int32_t IFLAG;       // 1 once the cosine table is filled
    FArray<float, 3> RCANT1;  // displcm: the centre of the last call, cm
    FArray<float, 3> RCANT2;  // displace: the centre of the last call, cm
};

// Values the property set of a conformation (instpro) keeps between calls. U matters beyond one
// call: when the end beads coincide the square-distance kernel leaves it as the previous call
// left it.
struct instprokept_t {
    FArray<float, 3> U;
    FArray<float, 3> U2;
    FArray2<float, 4, 3> COOR;  // four beads, bead index first
    float DIST;
    float PHIP;
    float DIFTRA, DIFROT1, DIFROT2, DIFROT3, VISCOS, RG;
};

inline props_t props;
inline steav_t steav;
inline data_t data;
inline properties_t properties;
inline dobsumfacs_t dobsumfacs{1.0f, 1.0f, 1.0f};
inline hydrolisting_t hydrolisting;
inline matriz_t matriz;
inline forsp_t forsp;
inline propkernels_t propkernels;
inline instprokept_t instprokept;

void reset_properties_records();

}  // namespace vardolin
