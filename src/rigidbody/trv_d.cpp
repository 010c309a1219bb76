// Direct method: every rigid-body property of one bead model with the interaction of the
// caller's choice (Oseen, Rotne-Prager-Yamakawa with the overlap form, or none) and three
// volume corrections switched on or off. It is the volume-corrected method with the
// corrections at full weight or absent: the bead extent 0.6 sigma^2 in the radius of
// gyration, the rotational friction of a sphere of the model's volume (or, switched off,
// 1e-4 of the trace of the rotational friction, which keeps the 6x6 matrix regular for linear
// models), and 2.5 times the volume in the intrinsic viscosity.
#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"

namespace vardolin {

void trv_d(int IVOLG, int IVOLR, int IVOLV, int IND, int IP, int NDIM, int N, const float* X, const float* E, int NBDIM,
           float* B) {
    auto on = [](int flag) { return flag == 1 ? 1.0f : 0.0f; };
    float FACV = on(IVOLV);
    rigid::direct_method(IND, on(IVOLG), on(IVOLR), FACV, invinfo.INFO2, IP, NDIM, N, X, E, NBDIM, B);
}

}  // namespace vardolin
