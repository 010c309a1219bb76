// Estimate of the viscosity volume factor from the anisotropy of the translational diffusion
// tensor and the spread of the bead volumes.
#include <algorithm>
#include <functional>

#include "records/run_records.hpp"
#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

void fvis(const float* /*X*/, const float* E, int N, int /*NDIM*/, const Mat3& DTT, float& DIFANIS, float& AREAC,
          float& FVOLV) {
    // Radii and volumes of every bead a model may hold (per thread: conformations may be
    // computed concurrently).
    thread_local FArray<float, MAXBEADS> W;
    thread_local FArray<float, MAXBEADS> VOL;
    for (int i = 1; i <= N; ++i) W(i) = E[i - 1];

    FArray<float, 3> V;
    float D = 0.0f, DEL = 0.0f;
    int IER = 0;
    ddelta(DTT, V, D, DEL, IER);
    if (IER == 1) {
        fio::write_list(6, "ERROR IN FVIS, DIAGONALIZING DT");
        stop_run();
    }
    DIFANIS = DEL / D;

    std::sort(W.data(), W.data() + N, std::greater<float>());
    float VT = 0.0f;
    for (int i = 1; i <= N; ++i) {
        VOL(i) = 4.188787f * (W(i) * W(i) * W(i));
        VT += VOL(i);
    }
    // Trapezoidal area under the cumulative volume fraction, unit spacing.
    float c = 0.0f, AREA = 0.0f;
    for (int i = 1; i <= N; ++i) {
        const float cnext = c + VOL(i) / VT;
        AREA += (c + cnext) * 0.5f;
        c = cnext;
    }
    AREAC = static_cast<float>(N) - AREA;
    const float x = AREAC / (AREAC + 1.0f);
    FVOLV = ((-0.542f - 0.298f * x) + 1.5f * DIFANIS) * x + 1.0f;
}

}  // namespace vardolin
