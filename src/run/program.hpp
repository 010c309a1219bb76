// The program's entry: the main program's steps for a given configuration.
#pragma once

namespace vardolin {

// Stores the work mode and the extended-options flag, asks for the main input file and runs
// the driver. Returns the process exit status: 0 at the end marker, 1 after a stop with an
// error message, non-zero after an unhandled input/output error.
int run_program(int workmode, int extendedmode);

}  // namespace vardolin
