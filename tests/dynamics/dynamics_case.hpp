// Settings of a Brownian-dynamics case for the propagator tests, special beads, and the mean
// and standard error of independent samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "records/records.hpp"
#include "rigidbody/threads.hpp"
#include "sampling/model_builder.hpp"

namespace vardolin::testmodel {

// As a run does, BLAS on one thread with its workers stopped.
inline void dynamics_case(int inter, int iorder, float dt, std::int64_t steps, int npadif = 1) {
    static const bool quiet = (rigid::quiet_blas(), true);
    (void)quiet;
    mode.workmode = 2;
    bddata.INTER = inter;
    bddata.IORDER = iorder;
    bddata.DELTAT = dt;
    bddata.NPASOS = steps;
    bddata.NPADIF = npadif;
    bddata.ISEED = 4711;
}

// Special bead: type 1 fixed, type 2 pulled along z by f.
inline void add_special(int i, int type, float f = 0.0f) {
    const int k = ++intatom.NAT;
    intatom.IAT(k) = i;
    intatom.IATTYPE(k) = type;
    intatom.PARAT(k, 1) = f;
}

// m dumbbells on Gaussian springs of constant H, beads 2d+1 and 2d+2 (d = 0..m-1), each at the
// origin and one unit along x. Free draining, they do not interact wherever they are, and single
// precision resolves the small displacements of a step near the origin.
inline void gaussian_dumbbells(int m, float H) {
    for (int d = 0; d < m; ++d) {
        bead(0, 0, 0);
        bead(1.0f, 0, 0);
        add_spring(2 * d + 1, 2 * d + 2, 2, {H});
    }
}

// The squared spring length Q^2 averaged over those m dumbbells.
inline double mean_q2(int m) {
    double sum = 0;
    for (int d = 0; d < m; ++d)
        for (int a = 1; a <= 3; ++a) sum += std::pow(double(pos.X(a, 2 * d + 2)) - pos.X(a, 2 * d + 1), 2);
    return sum / m;
}

struct Estimate {
    double mean, error;
};
inline Estimate estimate(const std::vector<double>& v) {
    double s = 0, s2 = 0;
    for (double x : v) {
        s += x;
        s2 += x * x;
    }
    const double n = static_cast<double>(v.size());
    const double m = s / n;
    return {m, std::sqrt(std::max(0.0, s2 / n - m * m) / (n - 1))};
}

}  // namespace vardolin::testmodel
