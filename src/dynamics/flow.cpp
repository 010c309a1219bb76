// Solvent velocity at every bead for the flow in force at the current time.
#include "casefiles/channels.hpp"
#include "dynamics/dynamics.hpp"
#include "records/dynamics_records.hpp"
#include "runtime/fio.hpp"
#include "sampling/vectors.hpp"

namespace vardolin {

void flow() {
    const std::int32_t type = flowfield.ITYPEFLOW;
    if (type == 0) return;
    const std::int32_t nint = flowfield.NINTFLOW;
    const float time = clock_.TIME;
    int m = 1;
    if (nint >= 2 && time >= flowfield.TFLOW(1)) {
        m = nint;
        for (int j = 2; j <= nint - 1; ++j)
            if (time < flowfield.TFLOW(j)) {
                m = j;
                break;
            }
    }
    const float g = flowfield.PFLOW(1, m);
    auto P = [m](int q) { return flowfield.PFLOW(q, m); };
    // The velocities are taken at X of pos or, in a periodic box, at the coordinates of the
    // molecule as one piece (whole_molecule: bead 1 where the walls left it, every other bead
    // put back by its image counters less bead 1's), so that a molecule that straddles a face
    // moves in the flow as it lies; the box has no sheared images.
    static FArray2<float, 3, MAXBEADS> whole;
    const FArray2<float, 3, MAXBEADS>& X = whole_coordinates(whole);
    for (int i = 1; i <= pos.N; ++i) {
        const float x = X(1, i), y = X(2, i), z = X(3, i);
        float v[3];
        switch (type) {
            case 1:
                v[0] = 0.0f;
                v[1] = 0.0f;
                v[2] = g * x;
                break;
            case 2:
                v[0] = -g / 2.0f * x;
                v[1] = -g / 2.0f * y;
                v[2] = g * z;
                break;
            case 3:
                v[0] = -g * x;
                v[1] = 0.0f;
                v[2] = g * z;
                break;
            case 5:
                v[0] = P(1);
                v[1] = P(2);
                v[2] = P(3);
                break;
            case 6:
                v[0] = P(1) * x + P(2) * y + P(3) * z;
                v[1] = P(4) * x + P(5) * y + P(6) * z;
                v[2] = P(7) * x + P(8) * y + P(9) * z;
                break;
            default:
                fio::write({fio::SCREEN, channel::LOG},
                           "('*** ERROR type of flow (itypeflow) =', I2, ' is not 0, 1, 2 or 3')", type);
                stop_run();
        }
        for (int a = 1; a <= 3; ++a) flowdata.VFLOW(a, i) = v[a - 1];
    }
}

}  // namespace vardolin
