// Small bead models for the rigid-body tests.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "rigidbody/rigidbody.hpp"

namespace vardolin::testing {

// Coordinates are stored column by column with leading dimension NDIM: slots 0..NDIM-1 of X hold
// every bead's x, the next NDIM its y, then its z, and E holds one radius per bead, so N must stay
// at or below NDIM.
struct BeadModel {
    int NDIM;
    int N = 0;
    std::vector<float> X, E;
    explicit BeadModel(int ndim = 16) : NDIM(ndim), X(3 * ndim, 0.0f), E(ndim, 0.0f) {}

    // Both indices are 1-based: bead i, axis a sits at (i-1) + (a-1)*NDIM, so with NDIM 16 bead
    // 2's z is word 1 + 32 = 33.
    float& x(int i, int a) { return X[(i - 1) + (a - 1) * NDIM]; }
    // Appends the next bead as number N+1; the caller keeps N below NDIM.
    void add(float px, float py, float pz, float s) {
        ++N;
        x(N, 1) = px;
        x(N, 2) = py;
        x(N, 3) = pz;
        E[N - 1] = s;
    }
    void translate(float dx, float dy, float dz) {
        for (int i = 1; i <= N; ++i) x(i, 1) += dx, x(i, 2) += dy, x(i, 3) += dz;
    }
    // Applies the rotation matrix Q (row-major q[a][b]) to every bead.
    void rotate(const double q[3][3]) {
        // The bead's old coordinates are copied first so all three new components are computed
        // from the unrotated point.
        for (int i = 1; i <= N; ++i) {
            const double r[3] = {x(i, 1), x(i, 2), x(i, 3)};
            for (int a = 0; a < 3; ++a)
                x(i, a + 1) = static_cast<float>(q[a][0] * r[0] + q[a][1] * r[1] + q[a][2] * r[2]);
        }
    }
};

// A random-walk chain of n touching beads of radius sigma (bond length 2 sigma), no two beads
// closer than 1.5 sigma.
inline BeadModel random_chain(int n, unsigned seed, float sigma = 1.0f, bool mixed_radii = false) {
    BeadModel m(n);
    std::mt19937 gen(seed);
    std::normal_distribution<double> g;
    double p[3] = {0, 0, 0};
    // The chain starts with one bead at the origin; each later bead is placed 2 sigma from the
    // last one, along a direction from three normal samples scaled to unit length, so every
    // direction is equally likely.
    m.add(0, 0, 0, sigma);
    while (m.N < n) {
        double d[3] = {g(gen), g(gen), g(gen)};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        double q[3];
        for (int a = 0; a < 3; ++a) q[a] = p[a] + 2.0 * sigma * d[a] / len;
        bool ok = true;
        // The check stops before bead m.N, the current end, which is exactly 2 sigma away; r2 >
        // 2.25 sigma^2 means a distance over 1.5 sigma, and a rejected candidate is redrawn from
        // the same end until n beads exist.
        for (int i = 1; i < m.N && ok; ++i) {
            double r2 = 0;
            for (int a = 0; a < 3; ++a) r2 += (q[a] - m.x(i, a + 1)) * (q[a] - m.x(i, a + 1));
            ok = r2 > 2.25 * sigma * sigma;
        }
        if (!ok) continue;
        for (int a = 0; a < 3; ++a) p[a] = q[a];
        // With mixed radii the new bead's radius cycles with m.N % 3 through 0.6, 1.0 and 1.4
        // times sigma, while the step stays 2 sigma.
        const float s = mixed_radii ? sigma * (0.6f + 0.8f * static_cast<float>(m.N % 3) / 2.0f) : sigma;
        m.add(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), s);
    }
    return m;
}

// A rotation about the axis (1, 2, 2)/3 by the angle t.
inline void rotation(double t, double q[3][3]) {
    // The axis (1, 2, 2)/3 has length one, since 1/9 + 4/9 + 4/9 = 1, so the matrix is cos t I +
    // (1 - cos t) u u^T.
    const double u[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
    const double c = std::cos(t), s = std::sin(t);
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) q[a][b] = (a == b ? c : 0.0) + (1 - c) * u[a] * u[b];
    // These add sin t times the cross-product matrix of u, which completes the rotation.
    q[0][1] -= s * u[2], q[0][2] += s * u[1];
    q[1][0] += s * u[2], q[1][2] -= s * u[0];
    q[2][0] -= s * u[1], q[2][1] += s * u[0];
}

}  // namespace vardolin::testing
