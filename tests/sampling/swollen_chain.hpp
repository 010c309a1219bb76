// A swollen chain, as a good solvent gives it: a self-avoiding random walk of unit steps.
#pragma once

#include <cmath>
#include <random>

#include "records/records.hpp"

namespace vardolin::testmodel {

// Places n beads in pos (N and X) on a random walk of unit steps in random directions, each
// bead drawn again (up to a hundred times) while it lies nearer than `closest` to a bead
// before its predecessor.
inline void swollen_chain(std::mt19937& gen, int n, float closest) {
    std::normal_distribution<float> g(0.0f, 1.0f);
    pos.N = n;
    for (int i = 1; i <= n; ++i) {
        for (int attempt = 0;; ++attempt) {
            float s[3];
            float len = 0.0f;
            for (float& c : s) {
                c = g(gen);
                len += c * c;
            }
            len = std::sqrt(len);
            for (int k = 1; k <= 3; ++k) pos.X(k, i) = i == 1 ? 0.0f : pos.X(k, i - 1) + s[k - 1] / len;
            bool clear = true;
            for (int m = 1; m < i - 1 && clear; ++m) {
                float r2 = 0.0f;
                for (int k = 1; k <= 3; ++k) r2 += (pos.X(k, i) - pos.X(k, m)) * (pos.X(k, i) - pos.X(k, m));
                clear = r2 > closest * closest;
            }
            if (clear || attempt >= 100) break;
        }
    }
}

}  // namespace vardolin::testmodel
