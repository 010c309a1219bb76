// Global records of run control, case input and the molecular model.
// One instance each, zero at the start of the run, never freed.
#pragma once

#include <cstdint>

#include "runtime/farray.hpp"
#include "runtime/fstring.hpp"

namespace vardolin {

// Model limits.
inline constexpr int MAXBEADS = 1000;
inline constexpr int MAXBONDS = 3000;
inline constexpr int MAXANGLES = 3000;
inline constexpr int MAXTORS = 1000;
inline constexpr int MAXNONBON = 1000000;
inline constexpr int MAXSPECPAIRS = 1000;
inline constexpr int MAXNUM = 10000;

struct mode_t_ {
    std::int32_t workmode;      // 1 BD physical units, 2 BD reduced, 3 Monte Carlo
    std::int32_t propsmode;     // property set 1..4
    std::int32_t extendedmode;  // 1 opens the extended options
};

struct generafiles_t {
    FString<30> INPUTFILE;
    FString<30> LOGFILE;
};

struct miscellanea_t {
    std::int32_t NCASE;  // cases converted so far
};

struct browfiles_t {
    FString<30> BROWFILE;
    FString<30> INITFILE;
    FString<30> moleculefile;
    FString<30> TRAJFILE;
};

struct moncarfiles_t {
    FString<30> RESFILE;
    FString<30> TMCFILE;
    FString<30> VALFILE;
};

struct clock_t_ {
    float TIME;  // current simulation time of the molecule, reduced units
};

struct units_t {
    float UNITL;  // cm
    float UNITE;  // erg
    float UNITT;  // s
};

struct soldata_t {
    float TEMP;  // K
    float VISC;  // poise
    float MOLW;
    float unused[2];
};

struct bddata_t {
    std::int64_t NPASOS;  // steps per block
    std::int32_t NPADIF;  // steps between refreshes of the hydrodynamic interaction
    float DELTAT;         // time step; Monte Carlo step amplitude in work mode 3
    std::int32_t IORDER;
    std::int32_t INTER;
    std::int32_t ISEED;
    std::int32_t ICDM;
    std::int32_t unused;
};

struct morebddata_t {
    std::int32_t NMOL;
    float tpre;
    float TTRAJ;
    std::int32_t nblocks;
    std::int32_t NCONF;  // conformations per molecule, the starting one included
    std::int32_t NSCREEN;
    std::int32_t nblkconf;
    std::int32_t nblknotif;
};

struct codeprop_t {
    FArray<std::int32_t, 25> ICODE;  // ICODE(22) is the hydrodynamic calculation type ICASE
};

struct beadmove_t {
    FArray<std::int32_t, MAXBEADS> IMOVE;  // 0 moves, 9 never moves
};

struct pos_t {
    std::int32_t N;
    FArray2<float, 3, MAXBEADS> X;  // X(axis, bead)
    FArray<float, MAXBEADS> SIGMA;  // bead radii
};

struct intbond_t {
    std::int32_t NBOND;
    FArray<std::int32_t, MAXBONDS> IB1;
    FArray<std::int32_t, MAXBONDS> IB2;
    FArray<std::int32_t, MAXBONDS> IBOTYPE;
    FArray<std::int32_t, MAXBONDS> NPARBO;
    FArray2<float, MAXBONDS, 10> PARBO;  // PARBO(k, j)
    std::int32_t NPAIRSP;                // special pair interactions; always 0
    FArray<std::int32_t, MAXSPECPAIRS> IPS1;
    FArray<std::int32_t, MAXSPECPAIRS> IPS2;
    FArray<std::int32_t, MAXSPECPAIRS> IPAIRTYPE;
    FArray<std::int32_t, MAXSPECPAIRS> unused1;
    FArray<std::int32_t, MAXSPECPAIRS> unused2;
    FArray2<float, MAXSPECPAIRS, 10> PARPS;
};

struct angles_t {
    std::int32_t NANGLES;
    FArray<std::int32_t, MAXANGLES> IA1;
    FArray<std::int32_t, MAXANGLES> IA2;  // vertex
    FArray<std::int32_t, MAXANGLES> IA3;
    FArray<std::int32_t, MAXANGLES> ITYPEANG;
    FArray<std::int32_t, MAXANGLES> NPARANG;
    FArray2<float, MAXANGLES, 10> PARANG;  // PARANG(j, i)
    FArray<std::int32_t, MAXANGLES> IBA1;  // signed spring IA1-IA2
    FArray<std::int32_t, MAXANGLES> IBA2;  // signed spring IA2-IA3
};

struct torsions_t {
    std::int32_t NTORS;
    FArray<std::int32_t, MAXTORS> IT1;
    FArray<std::int32_t, MAXTORS> IT2;
    FArray<std::int32_t, MAXTORS> IT3;
    FArray<std::int32_t, MAXTORS> IT4;
    FArray<std::int32_t, MAXTORS> ITYPETOR;
    FArray<std::int32_t, MAXTORS> NPARTOR;
    FArray2<float, MAXTORS, 10> PARTOR;  // PARTOR(u, i)
    FArray<std::int32_t, MAXTORS> IBT1;
    FArray<std::int32_t, MAXTORS> IBT2;
    FArray<std::int32_t, MAXTORS> IBT3;
};

struct nonbonded_t {
    std::int32_t NNONBON;
    FArray<std::int32_t, MAXNONBON> INB;
    FArray<std::int32_t, MAXNONBON> JNB;
    FArray2<float, MAXNONBON, 8> PARNB;  // PARNB(u, i); the third parameter is the cutoff
    FArray<std::int32_t, MAXNONBON> ITYPENB;
    FArray<std::int32_t, MAXNONBON> NPARNB;
};

struct springsqmax_t {
    std::int32_t IBOUNCE;          // 1 when some spring has a limiting length
    FArray<float, MAXBONDS> QMAX;  // limiting length, or -9.0 for none
};

struct potnum_t {
    FArray<float, MAXNUM> QNUM;
    FArray<float, MAXNUM> PNUM;
    FArray<float, MAXNUM> PNORM;
    FArray<float, MAXNUM> VNUM;
    FArray<float, MAXNUM> FNUM;
    std::int32_t NNUM;
};

// The title of the last molecular model read, kept for the calls of the molecular file reader
// that read nothing and echo or copy the model in memory. Blank (not zero) when cleared.
struct moltitle_t {
    FString<30> TITLE;
};

// The Monte Carlo case input's working values. They keep their values from one case to the
// next, as a free-format read that ends early (slash) leaves its remaining items unchanged.
struct caseinput_t {
    FString<30> TITLE;
    std::int32_t NSTEPS;
    float DELTAMC;
    float XCOO, YCOO, ZCOO, SIGMA;
    std::int32_t NNMOV;
    std::int32_t NBOND, NANGLES, NTORS, NNONBON;
    // For the messages of later steps that name the main input file: the lines of NSTEPS and
    // NCONF in it (0 before a case is read), and the bead coordinates as the main input file and
    // "nomove.txt" gave them, before the case data files kept 4 significant digits of them.
    std::int64_t NSTEPSLINE, NCONFLINE;
    FArray2<float, 3, MAXBEADS> XREAD;
};

// Values the run driver keeps between its own steps: the generic name of the current Monte Carlo
// case, the wall file name ("-" for none), the final-coordinates file name, the heating blocks
// per molecule and the initial-conformation flag of the current molecule.
struct driverkept_t {
    FString<22> GENERICFILENAME;
    FString<30> WALLFILE;
    FString<40> FINALCOORDFILE;
    std::int32_t NBLOCKSPREV;
    std::int32_t IFLAGINI;
};

// Values the potentials file reader keeps between its calls: the last q and P read, the q of
// the line before, the normalising sum and the minimum of the unshifted potentials.
struct potenread_t {
    float Q;
    float P;
    float QANT;
    float SUM;
    float VMIN;
};

inline mode_t_ mode;
inline generafiles_t generafiles;
inline miscellanea_t miscellanea;
inline browfiles_t browfiles;
inline moncarfiles_t moncarfiles;
inline clock_t_ clock_;
inline units_t units;
inline soldata_t soldata;
inline bddata_t bddata;
inline morebddata_t morebddata;
inline codeprop_t codeprop;
inline beadmove_t beadmove;
inline pos_t pos;
inline intbond_t intbond;
inline angles_t angles;
inline torsions_t torsions;
inline nonbonded_t nonbonded;
inline springsqmax_t springsqmax;
inline potnum_t potnum;
inline potenread_t potenread;
inline moltitle_t moltitle{fstr<30>("")};
inline caseinput_t caseinput;
inline driverkept_t driverkept;

void reset_run_records();

}  // namespace vardolin
