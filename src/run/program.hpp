// The program's entry: the main program's steps for a given configuration.
#pragma once

namespace vardolin {

// Stores the work mode and the extended-options flag (and, in work modes 1 and 2, whose case
// input does not read one, the property mode), asks for the main input file and runs the
// driver. Returns the process exit status: 0 at the end marker, 1 after a stop with an error
// message, non-zero after an unhandled input/output error.
int run_program(int workmode, int extendedmode, int propsmode = 3);

}  // namespace vardolin
