// Block dispatcher: advances the current molecule by one block.
#pragma once

namespace vardolin {

// Work mode 3: one Metropolis step. Other work modes select a propagator from INTER and
// IORDER; an unsupported combination writes its error line and stops the run.
void moving();

}  // namespace vardolin
