// Metropolis Monte Carlo: all beads move at once.
#pragma once

namespace vardolin {

// Starts a molecule: the current conformation becomes the accepted one, every bead gets its
// step amplitude, the counters are cleared and the initial energy is computed.
void monini();

// One Metropolis step. On return X holds the conformation after the step (the trial if
// accepted, the previous one if rejected) and EPOT its energy.
void montecarlo();

}  // namespace vardolin
