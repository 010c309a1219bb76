// The run length of a Monte Carlo case: the steps a molecule runs are not NSTEPS of the main
// input file but what the simulation data file gives back, the trajectory time NSTEPS x DELTAMC
// kept to 4 significant digits over DELTAMC (kept so as well), rounded in single precision to the
// nearest multiple of 1000 steps (a count half-way between two may go either way). The tests of the case input and the lines that explain the reader's refusals in
// the main input file's terms.
#pragma once

#include <cstdint>

namespace vardolin {

// NSTEPS x DELTAMC of the case input, in single precision.
float trajectory_time();

// A case with molecules whose run would take no step stores no conformation: its message, and
// the run stops. Called once NSTEPS, NCONF, NMOL and DELTAMC are read.
void refuse_run_without_conformations();

// Lines after a refusal of the simulation data file reader, on the screen and channel IOUT,
// naming the main input file, the line of the item and what to give instead; nothing when no
// case has been read. explain_nconf: NCONF (in the file NCONF + 1) below 1 stores nothing.
// explain_steps_per_conformation: the nsteps steps the run derived are not a multiple of nconf,
// NCONF of the main input file; the lines give NSTEPS, the steps, NCONF and an NSTEPS whose run
// takes exactly NSTEPS steps, a multiple of NCONF.
void explain_nconf(int IOUT);
void explain_steps_per_conformation(int IOUT, std::int64_t nsteps, std::int64_t nconf);

}  // namespace vardolin
