#include "sampling/nonbonded_energy.hpp"

#include <cmath>

#include "records/sampling_records.hpp"
#include "sampling/vectors.hpp"

namespace vardolin {

float nonbonded_energy() {
    float en = 0.0f;
    for (int u = 1; u <= nonbonded.NNONBON; ++u) {
        const int t = nonbonded.ITYPENB(u);
        const int i = nonbonded.INB(u);
        const int j = nonbonded.JNB(u);
        const float p1 = nonbonded.PARNB(u, 1);
        const float p2 = nonbonded.PARNB(u, 2);
        const float rc = t == 7 ? p2 : nonbonded.PARNB(u, 3);
        if (t != 6) {
            if (std::fabs(pos.X(1, j) - pos.X(1, i)) > rc || std::fabs(pos.X(2, j) - pos.X(2, i)) > rc ||
                std::fabs(pos.X(3, j) - pos.X(3, i)) > rc)
                continue;
        }
        FArray<float, 3> dir;
        float r;
        distijnonbond(i, j, r, dir);
        if (t != 6 && r > rc) continue;
        float e;
        switch (t) {
            case 1: {
                const float r2 = r * r, r3 = r2 * r, r6 = r3 * r3, r12 = r6 * r6;
                e = p1 / r12 - p2 / r6;
                break;
            }
            case 2: e = p1 * std::exp(-p2 * (r * r)); break;
            case 3: e = p1 * std::exp(-p2 * r); break;
            case 4: e = p2 <= 0.0f ? p1 / r : p1 * std::exp(-p2 * r) / r; break;
            case 5: {
                const float x = p2 / r, x2 = x * x, x3 = x2 * x, s = x3 * x3;
                e = 4.0f * p1 * s * (s - 1.0f);
                break;
            }
            case 6: {
                const float x = p2 / r, x2 = x * x, x3 = x2 * x, s = x3 * x3;
                e = s <= 0.5f ? 0.0f : p1 * (4.0f * s * (s - 1.0f) + 1.0f);
                break;
            }
            case 7: e = p1; break;
            case 8: {
                const float x = p2 / r, x2 = x * x, x3 = x2 * x, x5 = x3 * x2, x6 = x3 * x3;
                e = p1 * (5.0f * (x6 * x6) - 6.0f * (x5 * x5));
                break;
            }
            case 9: {
                const float x = p2 / r, x2 = x * x, x3 = x2 * x, x6 = x3 * x3;
                e = p1 * (x6 * x6);
                break;
            }
            default: nonbonded_type_error(u);
        }
        en = en + e;
    }
    return en;
}

}  // namespace vardolin
