// Geometric property kernels: distances, unit vector, extension and the volume-corrected
// radius of gyration of the current conformation, converted to cm with the unit of length.
#include "properties/kernels.hpp"

#include <cmath>
#include <string>

#include "rigidbody/rigidbody.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {
// Work arrays of the radius-of-gyration kernel.
HydCoords gyr_x;
HydRadii gyr_e;
}  // namespace

void refuse_too_many_beads(const char* routine, int N) {
    if (N > NDIMHYD) {
        // The arrays cannot hold the model, so no calculation can follow the pause, whatever
        // the answer: the run stops as the pause text announces.
        fio::write_list(fio::SCREEN, std::string("ERROR IN ") + routine + " (proper_x). NUMBER OF BEADS N=", N);
        fio::write_list(fio::SCREEN, "EXCEEDS MAXIMUM DIMENSION=", NDIMHYD);
        pause("PRESS ANY KEY AND PROGRAM WILL STOP");
        stop_run();
    }
}

void brotohyd(int N, HydCoords& XX, HydRadii& E) {
    refuse_too_many_beads("BROTOHYD", N);
    for (int i = 1; i <= N; ++i) {
        E(i) = pos.SIGMA(i);
        for (int k = 1; k <= 3; ++k) XX(i, k) = pos.X(k, i);
    }
}

void squagyrcorr(float& R2G) {
    brotohyd(pos.N, gyr_x, gyr_e);
    cenrad_d(1, 0, NDIMHYD, pos.N, gyr_x.data(), gyr_e.data());
    const float UNITL = units.UNITL;
    R2G = other.RG * other.RG * UNITL * UNITL;
}

void squadist(int I, int J, float& R2) {
    const float dx = pos.X(1, J) - pos.X(1, I);
    const float dy = pos.X(2, J) - pos.X(2, I);
    const float dz = pos.X(3, J) - pos.X(3, I);
    R2 = (dx * dx + dy * dy + dz * dz) * units.UNITL * units.UNITL;
}

void unitaryb(int I, int J, float& R2, FArray<float, 3>& U) {
    const float dx = pos.X(1, J) - pos.X(1, I);
    const float dy = pos.X(2, J) - pos.X(2, I);
    const float dz = pos.X(3, J) - pos.X(3, I);
    const float r2 = dx * dx + dy * dy + dz * dz;
    R2 = r2;
    if (r2 <= 0.0f) {
        fio::write(fio::SCREEN,
                   "('****  CAUTION SQUARE DISTANCE EQUAL ', '(OR SMALLER?"
                   "?) THAN ZERO', /, "
                   "' I,J:', 2I4, ' R2=', 1PE13.4)",
                   I, J, r2);
        return;
    }
    const float r = std::sqrt(r2);
    U(1) = dx / r;
    U(2) = dy / r;
    U(3) = dz / r;
    R2 = r2 * units.UNITL * units.UNITL;
}

void exten(int K, float& EXT) {
    float xmin = pos.X(K, 1);
    float xmax = pos.X(K, 1);
    for (int i = 2; i <= pos.N; ++i) {
        const float x = pos.X(K, i);
        if (x < xmin) xmin = x;
        if (x > xmax) xmax = x;
    }
    EXT = (xmax - xmin) * units.UNITL;
}

}  // namespace vardolin
