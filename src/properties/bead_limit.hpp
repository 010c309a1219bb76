// The notice of a bead count above the rigid-body work arrays, shared by the routines that
// copy the model into them.
#pragma once

namespace vardolin {

// Writes the two notice lines (first_line followed by N, then the maximum), pauses with
// "PRESS ANY KEY AND PROGRAM WILL STOP" and stops the run: the work arrays cannot hold the
// model, so no calculation can follow whatever the answer.
[[noreturn]] void bead_limit_stop(const char* first_line, int N);

}  // namespace vardolin
