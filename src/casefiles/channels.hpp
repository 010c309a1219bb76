// The fixed file channels of a case.
#pragma once

namespace vardolin::channel {

inline constexpr int SCRATCH = 1;   // names built through a scratch file
inline constexpr int NOMOVE = 1;    // the non-moving beads file
inline constexpr int BEADLIST = 2;  // the bead list of the case input
inline constexpr int MAIN = 4;      // main input file
inline constexpr int INITC = 7;     // initial coordinates
inline constexpr int LOG = 8;
inline constexpr int TRAJ = 9;       // trajectory
inline constexpr int MOLEC = 10;     // molecular file
inline constexpr int OPTIONAL = 11;  // flow, electric-field, wall and special-forces files
inline constexpr int VAL = 12;       // summary file
inline constexpr int BROWN = 13;     // simulation data file
inline constexpr int TMC = 17;       // Monte Carlo trajectory
inline constexpr int RES = 18;       // results
inline constexpr int POTENS = 19;    // the potentials file of the tabulated spring
inline constexpr int FINAL = 29;     // final coordinates

}  // namespace vardolin::channel
