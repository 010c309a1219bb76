// Direct method: every rigid-body property of one bead model with a chosen interaction.
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

void trv_d(int, int, int, int, int, int, int, const float*, const float*, int, float*) {
    fio::write_list(fio::SCREEN, "****ERROR: THE DIRECT METHOD (TRV_D) IS NOT AVAILABLE IN THIS VERSION");
    stop_run();
}

}  // namespace vardolin
