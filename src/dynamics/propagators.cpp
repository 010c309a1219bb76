// The free-draining (extrapolated force), Langevin and molecular-dynamics propagators, and the
// start of a molecule in the Brownian work modes.
#include <cmath>

#include "casefiles/channels.hpp"
#include "dynamics/dynamics.hpp"
#include "records/dynamics_records.hpp"
#include "records/sampling_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

void berendsen() {
    auto& st = dynamicsstate;
    const int N = pos.N;
    const int n3 = 3 * N;
    st.N3 = n3;
    const float deltat = bddata.DELTAT;
    for (int i = 1; i <= N; ++i) st.VARIAN(i) = (2.0f * deltat * pos.SIGMA(1)) / pos.SIGMA(i);
    for (std::int64_t n = 1; n <= bddata.NPASOS; ++n) {
        check_interrupt();
        forces();
        gau11(bddata.ISEED, n3, st.VECB.data());
        for (int i = 1; i <= N; ++i) {
            const float w = std::sqrt(st.VARIAN(i));
            const float h = st.VARIAN(i) * 0.5f;
            for (int a = 1; a <= 3; ++a) {
                float& v = st.VECB(3 * (i - 1) + a);
                v = v * w;
                pos.X(a, i) = pos.X(a, i) + v + (1.5f * parfue.FUER(a, i) - 0.5f * moldyn.FOLD(a, i)) * h;
                moldyn.FOLD(a, i) = parfue.FUER(a, i);
            }
        }
    }
}

void bbkarplus() {
    auto& st = dynamicsstate;
    const int N = pos.N;
    const int n3 = 3 * N;
    st.N3 = n3;
    const float deltat = bddata.DELTAT;
    const float sigma1 = pos.SIGMA(1);
    for (int i = 1; i <= N; ++i) st.VARFOR(i) = ((2.0f * pos.SIGMA(i)) / sigma1) / deltat;
    const float dt2 = deltat * deltat;
    for (std::int64_t n = 1; n <= bddata.NPASOS; ++n) {
        check_interrupt();
        forces();
        gau11(bddata.ISEED, n3, st.VECFOR.data());
        for (int i = 1; i <= N; ++i) {
            // The friction of the bead is sigma_i/sigma1 and VARFOR its random-force variance;
            // the damping per step is that friction over the bead's mass, so that every bead,
            // whatever its mass, samples at kT = 1 (with a mass of 1 it is sigma_i dt/(2 sigma1)).
            const float m = moldyn.MASS(i);
            const float g = pos.SIGMA(i) * (deltat * 0.5f) / sigma1 / m;
            const float r = (1.0f - g) / (1.0f + g);
            const float w = std::sqrt(st.VARFOR(i));
            for (int a = 1; a <= 3; ++a) {
                float& fr = st.VECFOR(3 * (i - 1) + a);
                fr = fr * w;
                const float x = pos.X(a, i);
                pos.X(a, i) = x + (x - moldyn.XOLD(a, i)) * r + ((parfue.FUER(a, i) + fr) * dt2 / m) / (1.0f + g);
                moldyn.XOLD(a, i) = x;
            }
        }
    }
}

void verlet() {
    const int N = pos.N;
    const float dt2 = bddata.DELTAT * bddata.DELTAT;
    for (std::int64_t n = 1; n <= bddata.NPASOS; ++n) {
        check_interrupt();
        forces();
        for (int i = 1; i <= N; ++i) {
            const float m = moldyn.MASS(i);
            for (int a = 1; a <= 3; ++a) {
                const float x = pos.X(a, i);
                pos.X(a, i) = (2.0f * x - moldyn.XOLD(a, i)) + parfue.FUER(a, i) * dt2 / m;
                moldyn.XOLD(a, i) = x;
            }
        }
    }
}

void verletvel() {
    const int N = pos.N;
    const float deltat = bddata.DELTAT;
    auto half_kick = [&] {
        for (int i = 1; i <= N; ++i)
            for (int a = 1; a <= 3; ++a)
                moldyn.VEL(a, i) = parfue.FUER(a, i) * (deltat * 0.5f) / moldyn.MASS(i) + moldyn.VEL(a, i);
    };
    for (std::int64_t n = 1; n <= bddata.NPASOS; ++n) {
        check_interrupt();
        half_kick();
        for (int i = 1; i <= N; ++i)
            for (int a = 1; a <= 3; ++a) pos.X(a, i) = moldyn.VEL(a, i) * deltat + pos.X(a, i);
        forces();
        half_kick();
    }
}

// Bead masses follow the bead volume at uniform density, in units of the mass of bead 1:
// MASS(i) = (SIGMA(i)/SIGMA(1))^3. A molecule starts at rest (XOLD = X, zero velocities), with
// the forces of its starting conformation in FUER for the first half kick of velocity Verlet.
void start_dynamics_molecule(bool FRESH) {
    const int N = pos.N;
    for (int i = 1; i <= N; ++i) {
        const float ratio = pos.SIGMA(i) / pos.SIGMA(1);
        moldyn.MASS(i) = ratio * ratio * ratio;
        for (int a = 1; a <= 3; ++a) {
            moldyn.XOLD(a, i) = pos.X(a, i);
            moldyn.VEL(a, i) = 0.0f;
        }
    }
    if (FRESH) {
        zero_record(periodic);
        check_conformation_inside_walls(channel::LOG);
        check_conformation_apart_from_images(channel::LOG);
    }
    dynamicsstate.NBOUNCECHECK = 0;
    dynamicsstate.NBOUNCE = 0;
    if (bddata.INTER == 6 && bddata.IORDER == 1) forces();
}

}  // namespace vardolin
