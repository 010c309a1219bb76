// One block of Brownian-dynamics steps, first or second order, free draining (INTER 0) or with
// hydrodynamic interaction (INTER 1 Oseen, 2 Rotne-Prager-Yamakawa).
#include <cmath>
#include <cstring>

#include "dynamics/blas.hpp"
#include "dynamics/dynamics.hpp"
#include "records/dynamics_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

[[noreturn]] void inter_not_valid(std::int32_t inter) {
    fio::write_list(fio::SCREEN, "*** ERROR IN SUBROUTINE BROWDYN. INTER=", inter);
    fio::write_list(fio::SCREEN, "    NOT VALID.");
    stop_run();
}

// Y := 0.5 S F: the drift DELTAT D F from the packed 2 DELTAT D.
void half_product(const float* S, int n3, float* Y) {
    const float alpha = 0.5f;
    const float beta = 0.0f;
    const int inc = 1;
    sspmv_("U", &n3, &alpha, S, parfue.FUER.data(), &inc, &beta, Y, &inc, 1);
}

// Whether bead i is held fixed by a special interaction of type 1.
void fixed_beads(FArray<bool, MAXBEADS>& fixed) {
    for (int i = 1; i <= pos.N; ++i) fixed(i) = false;
    for (int k = 1; k <= intatom.NAT; ++k)
        if (intatom.IATTYPE(k) == 1) {
            const std::int32_t i = intatom.IAT(k);
            if (i >= 1 && i <= pos.N) fixed(i) = true;
        }
}

}  // namespace

void browdyn() {
    auto& st = dynamicsstate;
    const int N = pos.N;
    if (N > MAXBEADS) {
        fio::write(fio::SCREEN,
                   "(' *** ERROR IN SUBROUTINE BROWDYN', /, '     N=', I4, ' GREATER THAN NMAX=', I4)",
                   N, MAXBEADS);
        stop_run();
    }
    const int n3 = 3 * N;
    st.N3 = n3;
    const std::int64_t nsig = static_cast<std::int64_t>(n3) * (n3 + 1) / 2;
    const std::int32_t inter = bddata.INTER;
    const std::int32_t iorder = bddata.IORDER;
    const std::int32_t npadif = bddata.NPADIF;
    const float deltat = bddata.DELTAT;
    if (inter == 0)
        for (int i = 1; i <= N; ++i) st.VARIAN0(i) = (2.0f * deltat * pos.SIGMA(1)) / pos.SIGMA(i);
    const bool flowing = flowdata.NPFLOW != 0 && flowfield.ITYPEFLOW != 0;
    FArray<bool, MAXBEADS> fixed;
    fixed_beads(fixed);

    float* X = pos.X.data();
    const float* F = parfue.FUER.data();
    float* SIGMA = st.SIGMA.data();
    float* COVMAT = st.COVMAT.data();
    float* SIGOLD = sig.SIGOLD.data();

    // One stage: the free-draining drift and deviates, or the hydrodynamic ones.
    auto free_draining = [&](float* vec, float* prod) {
        gau11(bddata.ISEED, n3, vec);
        for (int j = 0; j < n3; ++j) {
            const float v = st.VARIAN0(j / 3 + 1);
            vec[j] = std::sqrt(v) * vec[j];
            prod[j] = v * 0.5f * F[j];
        }
    };
    auto move = [&](const float* prod, const float* vec, const float* grad, const float* vel) {
        for (int i = 1; i <= N; ++i) {
            if (fixed(i)) continue;
            for (int c = 3 * (i - 1); c < 3 * i; ++c) {
                float x = st.R0.data()[c] + prod[c] + vec[c] + grad[c];
                if (flowing) x = x + vel[c];
                X[c] = x;
            }
        }
        if (springsqmax.IBOUNCE == 1) bounce();
        bouncewall();
    };

    for (std::int64_t n = 1; n <= bddata.NPASOS; ++n) {
        const bool refresh = n == 1 || (npadif != 0 && (n - 1) % npadif == 0);
        // Predictor.
        std::memcpy(st.R0.data(), X, sizeof(float) * n3);
        forces();
        std::memcpy(st.FUER0.data(), F, sizeof(float) * n3);
        if (inter == 0) {
            free_draining(st.VEC0.data(), st.PROD0.data());
            for (int j = 1; j <= n3; ++j) st.GRAD0(j) = 0.0f;
        } else if (inter == 1 || inter == 2) {
            if (refresh) {
                diften(SIGMA, st.GRAD0.data());
                std::memcpy(COVMAT, SIGMA, sizeof(float) * nsig);
                st.IMAT = 1;
            } else {
                st.IMAT = 0;
            }
            vecvaco_lapack(bddata.ISEED, COVMAT, NSIGMX, n3, st.IMAT, st.VEC0.data());
            half_product(SIGMA, n3, st.PROD0.data());
        } else {
            inter_not_valid(inter);
        }
        if (flowing) {
            flow();
            const float* v = flowdata.VFLOW.data();
            for (int j = 0; j < n3; ++j) st.VELDE0.data()[j] = v[j] * deltat;
        }
        move(st.PROD0.data(), st.VEC0.data(), st.GRAD0.data(), st.VELDE0.data());
        if (iorder == 1) continue;

        // Corrector, from the same start positions with the drift averaged over the start and
        // the predicted conformation and the predictor's random displacement: with the same
        // displacement the scheme is of second order in DELTAT (fresh deviates would make it
        // first order, with twice the error of the plain step). On a refresh step the
        // diffusion matrix at the predicted positions (held in SIGOLD) gives the corrector's
        // drift and divergence; between refreshes both stages use the matrix of the last
        // refresh, whose factor makes the displacement, so drift and noise stay consistent.
        forces();
        if (inter == 0) {
            for (int j = 0; j < n3; ++j) st.PROD.data()[j] = st.VARIAN0(j / 3 + 1) * 0.5f * F[j];
            for (int j = 1; j <= n3; ++j) st.GRAD(j) = 0.0f;
        } else if (refresh) {
            diften(SIGOLD, st.GRAD.data());
            half_product(SIGOLD, n3, st.PROD.data());
        } else {
            half_product(SIGMA, n3, st.PROD.data());
            std::memcpy(st.GRAD.data(), st.GRAD0.data(), sizeof(float) * n3);
        }
        for (int j = 1; j <= n3; ++j) {
            st.PROD(j) = (st.PROD(j) + st.PROD0(j)) * 0.5f;
            st.GRAD(j) = (st.GRAD(j) + st.GRAD0(j)) * 0.5f;
        }
        if (flowing) {
            flow();
            const float* v = flowdata.VFLOW.data();
            for (int j = 0; j < n3; ++j)
                st.VELDEL.data()[j] = (v[j] * deltat + st.VELDE0.data()[j]) * 0.5f;
        }
        move(st.PROD.data(), st.VEC0.data(), st.GRAD.data(), st.VELDEL.data());
    }
}

}  // namespace vardolin
