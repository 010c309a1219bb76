// Global records of the rigid-body hydrodynamics. One instance each, zero at the start of the
// run. Every quantity is reduced: lengths in the case's unit of length, mobilities multiplied
// by 6*pi*eta (a bead's self-mobility is 1/sigma), frictions divided by 6*pi*eta.
// 3x3 matrices are stored column by column: M(1,1), M(2,1), M(3,1), M(1,2), ...
#pragma once

#include <cstdint>

#include "records/run_records.hpp"
#include "runtime/farray.hpp"

namespace vardolin {

// Geometry of the bead model.
struct other_t {
    FArray<float, 3> XCM;  // centre of the beads weighted by sigma^3
    float RG;              // radius of gyration, with the bead-extent term the method asks for
    float VOL;             // volume of the beads, 12.56636 * sum(sigma^3) / 3
};

// Diffusion tensors of the rigid body.
struct tens_t {
    FArray2<float, 3, 3> DTT;  // translational diffusion tensor at the centre of diffusion
    FArray2<float, 3, 3> DRR;  // rotational diffusion tensor
    FArray2<float, 3, 3> DTR;  // rotation-translation coupling at the centre of diffusion
                               // (rows rotation, columns translation)
};

struct travis_t {
    float DT;              // translational diffusion coefficient, trace(DTT)/3
    float FT;              // 1/DT
    FArray<float, 3> XCD;  // centre of diffusion
    float VIS;             // intrinsic viscosity
    float SMP;             // Scheraga-Mandelkern parameter
    FArray<float, 3> XCV;  // viscosity centre
};

struct rot_t {
    FArray<float, 3> DROT;  // eigenvalues of DRR, increasing
    float DR;               // trace(DRR)/3
    float DEL;              // anisotropy of DRR
    FArray<float, 5> RELC;  // rotational relaxation rate constants
    FArray<float, 5> TAU;   // relaxation times 1/RELC
};

// Volume-correction factors of the volume-corrected method.
struct facvol_t {
    float FACG;  // bead extent in the radius of gyration
    float FACR;  // rotational friction of the model's volume
    float FACV;  // viscosity volume term; -7.7 asks for the estimate
};

// The last estimate of the viscosity volume factor.
struct estimfvolv_t {
    float AREAC;    // size-distribution measure
    float DIFANIS;  // anisotropy ratio of DTT
    float FVOLV;    // estimated factor
};

// Controls of the iterative method. No routine of the program writes them: a caller that
// wants the iterative method to run sets them.
struct iter_t {
    std::int32_t NUMIT;     // Gauss-Seidel sweeps per motion and block
    std::int32_t NCALLMAX;  // maximum number of blocks
    float TOL;              // relative tolerance of the convergence test
};
struct ivolcorr_t {
    std::int32_t IVOLG;  // 1: bead extent in the radius of gyration
    std::int32_t IVOLR;  // 1: rotational friction of the model's volume, else 1e-4 of the trace
    std::int32_t IVOLV;  // not used
    std::int32_t IP;     // listings
};
struct modehyd_t {
    std::int32_t MODEHYD;  // 11: convergence summary of the iterative method
    std::int32_t unused;
};
// Interaction type of the current iterative call.
struct modeind_t {
    std::int32_t IND;
};
inline constexpr int NFORCES = 60000;  // rows of the force array of the iterative method
struct rigidforces_t {
    std::int32_t IFOR;                  // 0: fresh start; else start from FORCES
    FArray2<float, NFORCES, 6> FORCES;  // bead forces of the six rigid motions
};
// 1: the hydrodynamic layer copies its listing to the screen and the iterative method lists
// more. No routine of the program sets it.
struct modepub_t {
    std::int32_t MODEPUB;
};

// Result of the last inversion of the direct method, kept when a failed factorisation skips
// the inversion (its failure notice shows it).
struct invinfo_t {
    std::int32_t INFO2;
    std::int32_t INFO2VOL;  // the same for the volume-corrected direct method
    // Factorisations or inversions of a supermatrix that failed since the hydrodynamic-property
    // layer last set it to 0: that conformation's hydrodynamic properties have no value.
    std::int32_t NFAILED;
};

// The two-sphere functions of the last two-bead supermatrix, for the first sphere and for
// the second (order XA11, XA12, YA11, YA12, YB11, YB12, YC11, YC12, XC11, XC12): a later call
// whose keyboard flag keeps the caller's values starts from them.
struct jonfuncs_t {
    FArray<float, 10> F1;
    FArray<float, 10> F2;
};

inline iter_t iter;
inline ivolcorr_t ivolcorr;
inline modehyd_t modehyd;
inline modeind_t modeind;
inline rigidforces_t rigidforces;
inline modepub_t modepub;
inline jonfuncs_t jonfuncs;

// Threads of the hydrodynamics.
struct hydropar_t {
    std::int32_t NTHREADS;  // cores for the hydrodynamics; 0: as many as the BLAS library starts with
    std::int64_t NAHEAD;    // conformations whose hydrodynamics a worker thread computed
};

// The records that a rigid-body method writes are per thread: conformations whose properties
// are computed concurrently each have their own (see docs/rigidbody.md). On the main thread
// they are the program's records as everywhere else.
inline thread_local other_t other;
inline thread_local tens_t tens;
inline thread_local travis_t travis;
inline thread_local rot_t rot;
inline thread_local facvol_t facvol;
inline thread_local estimfvolv_t estimfvolv;
inline thread_local invinfo_t invinfo;
inline hydropar_t hydropar;

// The per-thread records above as one value: taken on the thread whose method wrote them, put
// in place on another.
struct rigid_results_t {
    other_t other;
    tens_t tens;
    travis_t travis;
    rot_t rot;
    facvol_t facvol;
    estimfvolv_t estimfvolv;
    invinfo_t invinfo;
};
inline rigid_results_t take_rigid_results() { return {other, tens, travis, rot, facvol, estimfvolv, invinfo}; }
inline void put_rigid_results(const rigid_results_t& r) {
    other = r.other;
    tens = r.tens;
    travis = r.travis;
    rot = r.rot;
    facvol = r.facvol;
    estimfvolv = r.estimfvolv;
    invinfo = r.invinfo;
}

// The value of FACV that asks for the estimated viscosity volume factor.
inline constexpr float FACV_ESTIMATE = -7.7f;

void reset_rigidbody_records();

}  // namespace vardolin
