// Global records of the sampling subsystem. One instance each, zero at the start of the run.
#pragma once

#include <cstdint>
#include <random>
#include <type_traits>

#include "records/run_records.hpp"

namespace vardolin {

// Monte Carlo state of the current molecule.
struct moncar_t {
    FArray2<float, 3, MAXBEADS> XOLD;   // last accepted conformation, XOLD(axis, bead)
    FArray2<float, 3, MAXBEADS> DELTA;  // step amplitude of each bead along x, y, z
    float EPOT;                         // energy of the current conformation, kT
    float EPOTOLD;                      // energy of the last accepted conformation, kT
    std::int32_t NREJ;                  // rejected steps of the current molecule
    std::int32_t NACC;                  // accepted steps of the current molecule
};

// The 32-bit Mersenne Twister with the parameters of std::mt19937 (the same sequence for the
// same seed), held in 32-bit words: std::mt19937 keeps them in 64-bit words, where the
// compiler turns the twist's odd-word test into a branch that mispredicts on random words
// (bench/RESULTS.md).
using MersenneTwister32 = std::mersenne_twister_engine<std::uint32_t, 32, 624, 397, 31, 0x9908b0dfu, 11, 0xffffffffu, 7,
                                                       0x9d2c5680u, 15, 0xefc60000u, 18, 1812433253u>;

// State of the uniform generator. A plain array of words and an index, so the record is
// zeroed like any other; ranuni seeds it before its first use in a run.
struct raset1_t {
    MersenneTwister32 ENGINE;
};
static_assert(std::is_trivially_copyable_v<raset1_t>);

// Walls of the case. Each periodic wall (types 6, 7, 8) carries its box length as its
// parameter; BOX holds the lengths along x, y, z for the bond and pair vectors, 0 along an axis
// that is not periodic (and along every axis in a case without walls).
struct walldata_t {
    std::int32_t NWALL;
    FArray<std::int32_t, 10> itypewall;
    FArray<std::int32_t, 20> NPARW;
    FArray2<float, 10, 5> PARW;  // PARW(wall, parameter)
    FArray<float, 3> BOX;        // periodic box length along x, y, z; 0 = not periodic
};

// Periodic image counters: per bead, and per spring the image shift of its second bead
// relative to its first, in box lengths. Never reset during a run.
struct periodic_t {
    FArray2<std::int32_t, 3, MAXBEADS> IMGB;
    FArray<std::int32_t, MAXBONDS> IMGX;
    FArray<std::int32_t, MAXBONDS> IMGY;
    FArray<std::int32_t, MAXBONDS> IMGZ;
};

inline constexpr int NPOOL = 10500;  // size of the uniform generator's pool

// Values the sampling routines keep between calls, for the whole run (not a record of the
// model; kept here so that reset_sampling_records() puts them back to their start values).
struct samplingstate_t {
    // ranuni
    FArray<float, NPOOL> POOL;
    std::int32_t IPOOL = NPOOL;  // values of the pool handed out; NPOOL forces a refill
    std::int32_t INDICA;         // 1 once ranuni has seeded the generator
    // montecarlo: the random vector of the current step, 3N + 1 values
    FArray<float, 3 * MAXBEADS + 1> VECRAN;
    // reducecdm: the centre of the last call
    FArray<float, 3> CENHYD;
    // The mark of the non-bonded pair list that readmechdata gives it (pair_list_changed);
    // 0 leaves every pair to the plain loop, as for a list written by any other hand.
    std::uint64_t PAIRLIST;
};

inline moncar_t moncar;
inline raset1_t raset1;
inline walldata_t walldata;
inline periodic_t periodic;
inline samplingstate_t samplingstate{};

void reset_sampling_records();

}  // namespace vardolin
