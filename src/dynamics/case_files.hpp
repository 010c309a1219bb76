// The Brownian-dynamics case files: the readers of the flow, electric-field, wall and
// special-forces files, and the conversion of a physical-unit case into reduced files.
//
// The readers take the log, input and output (copy) channels, like the readers of the case data
// files (casefiles/readers.hpp): an input channel of 0 or less reads nothing and echoes, tests and
// copies what the records hold (not the wall and electric-field readers, which always read); an
// output channel below 0 copies nothing. Every refusal writes its message and stops the run with
// status 1.
#pragma once

namespace vardolin {

// Channel of the reduced special-forces file when the case has a reduced flow file too, which
// keeps channel 11.
inline constexpr int SPECIAL_WITH_FLOW = 21;

// Flow file: type, time intervals with their end times and rates, into flowfield and flowdata.
void readflowdata(int IOUT, int IIN, int ITRA);

// Electric-field file: type, time intervals, charged beads, into elecfield and elefield.
void readelecdata(int IOUT, int IIN, int ITRA);

// Wall file: one record per wall (type, parameters) up to a negative type, into walldata.
void readwalldata(int IOUT, int IIN, int ITRA);

// Special-forces file: fixed beads and beads pulled along z, into intatom.
void readspecdata(int IOUT, int IIN, int ITRA);

// Work mode 1: reads the names of the physical-unit files of a case from the main input file,
// reads those files, derives the units of energy, length and time, converts the case into
// reduced quantities and leaves the reduced files connected and rewound on channels 13 (simulation
// data), 10 (molecular model), 7 (initial coordinates) and 11 (flow, or special forces when the
// case has no flow; with both, special forces on SPECIAL_WITH_FLOW).
void browdynphys();

// The conversion of the case's records into reduced quantities (part of browdynphys).
void phystored();

}  // namespace vardolin
