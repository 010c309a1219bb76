#include "sampling/metropolis.hpp"

#include <cmath>

#include "records/sampling_records.hpp"
#include "sampling/energy.hpp"
#include "sampling/ranuni.hpp"

namespace vardolin {

void monini() {
    moncar.NREJ = 0;
    moncar.NACC = 0;
    const int n = pos.N;
    const float deltat = bddata.DELTAT;
    for (int i = 1; i <= n; ++i) {
        const float amplitude = deltat * std::sqrt(pos.SIGMA(1) / pos.SIGMA(i));
        for (int k = 1; k <= 3; ++k) {
            moncar.XOLD(k, i) = pos.X(k, i);
            moncar.DELTA(k, i) = amplitude;
        }
    }
    potential();
    moncar.EPOTOLD = moncar.EPOT;
}

namespace {

// Metropolis rule: a lower energy accepts; otherwise the deviate decides against the
// Boltzmann factor, and the over-stretched-spring sentinel rejects whatever the deviate.
// An energy that is not a finite number rejects: one that is not a number (coincident beads,
// collinear dihedral beads) fails every comparison, so the rule alone would accept it, and one
// of minus infinity (an attraction that overflows) would be accepted as lower than any other
// and then never left.
bool accepted(float epot, float epotold, float deviate) {
    if (!std::isfinite(epot)) return false;
    if (epot < epotold) return true;
    if (deviate > std::exp(epotold - epot)) return false;
    if (epot > 1e30f) return false;
    return true;
}

}  // namespace

void montecarlo() {
    const int n = pos.N;
    const std::int32_t nran = 3 * n + 1;
    auto& vecran = samplingstate.VECRAN;
    ranuni(bddata.ISEED, nran, vecran.data());

    float* x = pos.X.data();
    float* xold = moncar.XOLD.data();
    const float* delta = moncar.DELTA.data();
    for (int i = 1; i <= n; ++i) {
        const int base = 3 * (i - 1);
        if (beadmove.IMOVE(i) == 9) {
            for (int k = 0; k < 3; ++k) x[base + k] = xold[base + k];
        } else {
            for (int k = 0; k < 3; ++k) {
                const float u = vecran.data()[base + k];
                x[base + k] = xold[base + k] + (2.0f * u - 1.0f) * delta[base + k];
            }
        }
    }

    potential();

    if (accepted(moncar.EPOT, moncar.EPOTOLD, vecran(nran))) {
        moncar.NACC = moncar.NACC + 1;
        moncar.EPOTOLD = moncar.EPOT;
        for (int m = 0; m < 3 * n; ++m) xold[m] = x[m];
    } else {
        moncar.NREJ = moncar.NREJ + 1;
        for (int m = 0; m < 3 * n; ++m) x[m] = xold[m];
        moncar.EPOT = moncar.EPOTOLD;
    }
}

}  // namespace vardolin
