// Global records of the Brownian-dynamics work modes: forces, the packed diffusion matrix,
// molecular-dynamics state, flows, electric field and special beads. One instance each, zero at
// the start of the run. The walls (`walldata`) and the periodic image counters (`periodic`) live
// with the sampling records, since the bond and pair vectors read them too.
#pragma once

#include <cstdint>

#include "records/run_records.hpp"
#include "runtime/farray.hpp"
#include "runtime/fstring.hpp"

namespace vardolin {

inline constexpr int MAXPAIRS = MAXBEADS * (MAXBEADS + 1) / 2;        // 500500 bead pairs
inline constexpr int NSIGMX = 3 * MAXBEADS * (3 * MAXBEADS + 1) / 2;  // 4501500 packed words
inline constexpr int MAXFLOWINT = 100;                                // time intervals of a flow
inline constexpr int MAXELECINT = 200;                                // room for the intervals of an electric field
inline constexpr int MAXSPECIAL = 200;                                // special beads

// Packed 3N x 3N matrix 2*DELTAT*D at the predicted positions of the last refresh step of the
// predictor-corrector (its corrector's drift).
struct sig_t {
    FArray<float, NSIGMX> SIGOLD;
};

// Bead forces, and the bead-pair vectors and distances of the last diffusion-matrix evaluation.
struct parfue_t {
    FArray2<float, 3, MAXPAIRS> RIJ;   // vector from bead i to bead j of pair k
    FArray<float, MAXPAIRS> DIJ;       // its length
    FArray2<float, 3, MAXBEADS> FUER;  // FUER(axis, bead): force on each bead
};

// Molecular-dynamics and Langevin state; carried over between blocks.
struct moldyn_t {
    FArray<float, MAXBEADS> MASS;
    FArray2<float, 3, MAXBEADS> VEL;
    FArray2<float, 3, MAXBEADS> XOLD;
    FArray2<float, 3, MAXBEADS> FOLD;
};

// Pause after the time-step advice of the first converted physical-unit case when 1.
struct pausa_t {
    std::int32_t IPAUSA;
};

// The seven file names of a physical-unit case as the main input file gives them ("-" for none),
// and the wall file name the conversion always leaves at "-".
struct physfiles_t {
    FString<30> MOLECULEPHYSFILE;
    FString<30> INITPHYSFILE;
    FString<30> FLOWPHYSFILE;
    FString<30> ELECPHYSFILE;
    FString<30> WALLPHYSFILE;
    FString<30> SPECPHYSFILE;
    FString<30> BROWPHYSFILE;
    FString<30> WALLFILE;
};

// The case's time-dependent flow.
struct flowfield_t {
    std::int32_t ITYPEFLOW;                // 0 none, 1 shear, 2 uniaxial, 3 planar, 5, 6
    std::int32_t NINTFLOW;                 // time intervals
    FArray<float, MAXFLOWINT> TFLOW;       // end time of each interval
    FArray2<float, 10, MAXFLOWINT> PFLOW;  // PFLOW(parameter, interval)
    FString<30> FLOWFILE;                  // "-" for none
};

// Flow switch and the solvent velocity at each bead.
struct flowdata_t {
    std::int32_t NPFLOW;  // parameters per interval; 0 = no flow
    FArray<std::int32_t, 10> unused;
    FArray2<float, 3, MAXBEADS> VFLOW;  // VFLOW(axis, bead)
};

// The case's electric field (read, echoed and copied; nothing applies it).
struct elecfield_t {
    std::int32_t itypeelec;
    std::int32_t NINTELEC;
    FArray<float, MAXFLOWINT> TELEC;
    FArray2<float, 10, MAXELECINT> PELEC;  // PELEC(parameter, interval)
    FString<30> ELECFILE;                  // "-" for none
};

// Charged beads of an electric field of type 1.
struct elefield_t {
    std::int32_t NQ;
    FArray<std::int32_t, MAXBEADS> IQ;
    FArray<float, MAXBEADS> QCH;
};

// Special beads: type 1 fixed, type 2 pulled by a constant force PARAT(i, 1) along z.
struct intatom_t {
    std::int32_t NAT;
    FArray<std::int32_t, MAXSPECIAL> IAT;
    FArray<std::int32_t, MAXSPECIAL> IATTYPE;
    FArray2<float, MAXSPECIAL, 10> PARAT;  // PARAT(entry, parameter)
    FString<30> SPECFILE;                  // "-" for none
};

// Values the dynamics propagators keep between calls, for the whole run. The Gaussian deviates
// draw on the uniform generator, whose state lives with the sampling records. The large packed
// working matrices of the Brownian step live here too, so that they are allocated once.
struct dynamicsstate_t {
    // browdyn
    std::int32_t N3;
    std::int32_t IMAT;  // 1 when COVMAT must be factorised
    // Workers of the concurrent hydrodynamics of the molecule under way (0: none), set by the
    // molecule loop: while they run, each on one BLAS thread, the Brownian step keeps BLAS on one
    // thread too.
    std::int32_t HYDROWORKERS;
    FArray<float, MAXBEADS> VARIAN0;
    FArray<float, 3 * MAXBEADS> R0;
    FArray<float, 3 * MAXBEADS> FUER0;
    FArray<float, 3 * MAXBEADS + 1> VEC0;
    FArray<float, 3 * MAXBEADS + 1> VEC;
    FArray<float, 3 * MAXBEADS> PROD0;
    FArray<float, 3 * MAXBEADS> PROD;
    FArray<float, 3 * MAXBEADS> GRAD0;
    FArray<float, 3 * MAXBEADS> GRAD;
    FArray<float, 3 * MAXBEADS> VELDE0;
    FArray<float, 3 * MAXBEADS> VELDEL;
    FArray<float, NSIGMX> SIGMA;   // packed 2*DELTAT*D of the last evaluation
    FArray<float, NSIGMX> COVMAT;  // packed covariance, or its upper Cholesky factor
    // bounce, since the start of the molecule: springs with a limit looked at, and pulled back
    std::int64_t NBOUNCECHECK;
    std::int64_t NBOUNCE;
    // berendsen
    FArray<float, MAXBEADS> VARIAN;
    FArray<float, 3 * MAXBEADS + 1> VECB;
    // bbkarplus
    FArray<float, MAXBEADS> VARFOR;
    FArray<float, 3 * MAXBEADS + 1> VECFOR;
};

inline sig_t sig;
inline parfue_t parfue;
inline moldyn_t moldyn;
inline pausa_t pausa;
inline physfiles_t physfiles;
inline flowfield_t flowfield;
inline flowdata_t flowdata;
inline elecfield_t elecfield;
inline elefield_t elefield;
inline intatom_t intatom;
inline dynamicsstate_t dynamicsstate;

void reset_dynamics_records();

}  // namespace vardolin
