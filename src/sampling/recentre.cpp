/*
 * Shifts the beads so that their SIGMA-weighted centre lies at the origin, and reads the tabulated
 * bond potential stepwise.
 */
#include "sampling/recentre.hpp"

#include "records/sampling_records.hpp"

namespace vardolin {

void reducecdm() {
    const int n = pos.N;
    float s = 0.0f;
    for (int i = 1; i <= n; ++i) s = s + pos.SIGMA(i);
    auto& cen = samplingstate.CENHYD;
    for (int k = 1; k <= 3; ++k) {
        float c = 0.0f;
        for (int i = 1; i <= n; ++i) c = c + pos.X(k, i) * pos.SIGMA(i) / s;
        cen(k) = c;
    }
    for (int i = 1; i <= n; ++i) {
        for (int k = 1; k <= 3; ++k) pos.X(k, i) = pos.X(k, i) - cen(k);
    }
}

void poten_num(const float& Q, float& F, float& V) {
    const int nnum = potnum.NNUM;
    // The first point i in 2..NNUM-1 with Q < QNUM(i) gives F and V; for example, QNUM(3) <= Q <
    // QNUM(4) takes point 4.
    for (int i = 2; i <= nnum - 1; ++i) {
        if (Q < potnum.QNUM(i)) {
            F = potnum.FNUM(i);
            V = potnum.VNUM(i);
            return;
        }
    }
    // Past every tested point, F comes from point NNUM (point 2 when NNUM < 3).
    F = potnum.FNUM(nnum >= 3 ? nnum : 2);
    V = 1e32f;
}

}  // namespace vardolin
