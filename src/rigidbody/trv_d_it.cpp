// Iterative method: rigid-body diffusion properties by Gauss-Seidel sweeps.
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

void trv_d_it(int, int, int, const float*, const float*, int, float*, int, int, float*) {
    fio::write_list(fio::SCREEN,
                    "****ERROR: THE ITERATIVE METHOD (TRV_D_IT) IS NOT AVAILABLE IN THIS VERSION");
    stop_run();
}

}  // namespace vardolin
