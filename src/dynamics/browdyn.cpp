// One block of Brownian-dynamics steps, first or second order, free draining (INTER 0) or with
// hydrodynamic interaction (INTER 1 Oseen, 2 Rotne-Prager-Yamakawa).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "dynamics/blas.hpp"
#include "dynamics/dynamics.hpp"
#include "records/dynamics_records.hpp"
#include "rigidbody/threads.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

namespace {

[[noreturn]] void inter_not_valid(std::int32_t inter) {
    fio::write_list(fio::SCREEN, "*** ERROR IN SUBROUTINE BROWDYN. INTER=", inter);
    fio::write_list(fio::SCREEN, "    NOT VALID.");
    stop_run();
}

// Y := 0.5 S F: the drift DELTAT D F from 2 DELTAT D (upper triangle, full storage).
void half_product(const float* S, int n, const float* F, float* Y) {
    const float alpha = 0.5f;
    const float beta = 0.0f;
    const int inc = 1;
    ssymv_("U", &n, &alpha, S, &n, F, &inc, &beta, Y, &inc, 1);
}

// The matrices of the hydrodynamic interaction, in full storage (upper triangles, leading
// dimension the order), kept for the run and grown to the largest order met: 2 DELTAT D of the
// last refresh (the drift), its Cholesky factor (the displacements), 2 DELTAT D at the
// predicted positions of the last refresh step (the corrector's drift, second order only), and
// the correlated displacements of the steps ahead.
struct HydroMatrices {
    rigid::WorkArray drift, factor, corrector;
    std::vector<float> deviates;
};
HydroMatrices hydro;

// BLAS back on one thread at the end of a block, whatever way it ends; the workers are kept.
struct OneBlasThreadAtEnd {
    ~OneBlasThreadAtEnd() { rigid::keep_blas_threads(1); }
};

// The held beads of the predictor (at the start positions of the last refresh) and of the
// corrector (at the predicted positions of the last refresh step).
HeldBeads held_pred, held_corr;

// Coordinate index (0-based, in X) of the p-th coordinate of the moving beads.
int moving_coordinate(const HeldBeads& h, int p) { return 3 * (h.moving[p / 3] - 1) + p % 3; }

// The flow displacement of the moving beads when the held beads are kept still against it:
// vel_m -= W vel_h, in place over the full 3N vector.
void hold_against_flow(const HeldBeads& h, float* vel) {
    const int m = 3 * static_cast<int>(h.moving.size()), c = 3 * static_cast<int>(h.held.size());
    for (int p = 0; p < m; ++p) {
        double v = vel[moving_coordinate(h, p)];
        for (int k = 0; k < c; ++k) v -= h.W[std::size_t(p) * c + k] * vel[3 * (h.held[k / 3] - 1) + k % 3];
        vel[moving_coordinate(h, p)] = static_cast<float>(v);
    }
}

// X := R0 + prod + vec + grad (+ vel when it is not null) over n coordinates, summed in that
// order; the arrays are distinct, so the loop takes the processor's vectors.
void advance(int n, float* __restrict X, const float* __restrict R0, const float* __restrict prod,
             const float* __restrict vec, const float* __restrict grad, const float* __restrict vel) {
    if (vel == nullptr) {
        for (int c = 0; c < n; ++c) X[c] = R0[c] + prod[c] + vec[c] + grad[c];
    } else {
        for (int c = 0; c < n; ++c) X[c] = R0[c] + prod[c] + vec[c] + grad[c] + vel[c];
    }
}

}  // namespace

// The threads of a Brownian step with hydrodynamic interaction, from the order of the matrix.
// Below order 600 one thread: the few microseconds a step that more threads save are less than
// their workers' spinning costs. From order 600 the library's calls (SPOTRF, SSYMV, the batched
// STRMM) take the budget but one core (from a budget of 3): that core draws the deviates of the
// batch during the factorisation and shares the build, and the step's serial work does
// not share a core with one of the library's workers, which spin between calls. The build is
// split in two from order 600 and over the whole budget from order 1500, where it is long
// enough to pay for waking all the team's threads at every refresh. The figures behind these
// choices are in bench/RESULTS.md.
BrownianThreads brownian_threads(int order, int budget) {
    const int all = std::max(1, budget);
    if (order < 600 || all == 1) return {1, 1, 1};
    const int blas = all >= 3 ? all - 1 : all;
    return {order >= 1500 ? all : 2, blas, blas};
}

void browdyn() {
    auto& st = dynamicsstate;
    const int N = pos.N;
    if (N > MAXBEADS) {
        fio::write(fio::SCREEN, "(' *** ERROR IN SUBROUTINE BROWDYN', /, '     N=', I4, ' GREATER THAN NMAX=', I4)", N,
                   MAXBEADS);
        stop_run();
    }
    const int n3 = 3 * N;
    st.N3 = n3;
    const std::int32_t inter = bddata.INTER;
    const std::int32_t iorder = bddata.IORDER;
    const std::int32_t npadif = bddata.NPADIF;
    const float deltat = bddata.DELTAT;
    if (inter == 0)
        for (int i = 1; i <= N; ++i) st.VARIAN0(i) = (2.0f * deltat * pos.SIGMA(1)) / pos.SIGMA(i);
    const bool flowing = flowdata.NPFLOW != 0 && flowfield.ITYPEFLOW != 0;
    // The corrector restarts from the start positions: in a periodic box it restarts from
    // their image counters as well, so that a crossing counts once.
    const bool restart_images = iorder != 1 && periodic_walls();
    static ImageCounters images;
    FArray<bool, MAXBEADS> fixed;
    fixed_beads(fixed);
    bool any_fixed = false;
    for (int i = 1; i <= N; ++i) any_fixed = any_fixed || fixed(i);

    // With hydrodynamic interaction a fixed bead takes whatever force keeps it still, and that
    // force moves the others through the interaction: the free beads then drift, diffuse and
    // fluctuate with the constrained diffusion matrix (Schur complement of the fixed beads'
    // block), in the coordinates of the free beads only. Without interaction, or without fixed
    // beads, every coordinate takes part and a fixed bead is simply not moved.
    bool held = false;
    if (inter == 1 || inter == 2) {
        held_pred.moving.clear();
        held_pred.held.clear();
        for (int i = 1; i <= N; ++i) (fixed(i) ? held_pred.held : held_pred.moving).push_back(i);
        held = !held_pred.held.empty();
        if (held && held_pred.moving.empty()) return;  // every bead is fixed: nothing moves
        held_corr.moving = held_pred.moving;
        held_corr.held = held_pred.held;
    }
    const int m = held ? 3 * static_cast<int>(held_pred.moving.size()) : n3;
    static std::vector<float> fm;  // the forces on the moving coordinates
    fm.resize(static_cast<std::size_t>(m));

    float* X = pos.X.data();
    const float* F = parfue.FUER.data();
    float* SIGMA = nullptr;
    float* COVMAT = nullptr;
    float* SIGOLD = nullptr;
    const int ldz = m + 1;  // room for the extra deviate of an odd order
    BrownianThreads threads{1, 1, 1};
    const OneBlasThreadAtEnd one_thread_at_end;
    if (inter == 1 || inter == 2) {
        const std::size_t mm = static_cast<std::size_t>(m) * static_cast<std::size_t>(m);
        SIGMA = hydro.drift.get(mm);
        COVMAT = hydro.factor.get(mm);
        if (iorder != 1) SIGOLD = hydro.corrector.get(mm);
        hydro.deviates.resize(static_cast<std::size_t>(ldz) * BROWNIAN_BATCH);
        // While the hydrodynamics of stored conformations run on worker threads, each on one
        // BLAS thread, the library's thread count (which is global) stays at one and the
        // workers have the cores.
        threads = brownian_threads(m, st.HYDROWORKERS > 0 ? 1 : rigid::thread_budget());
    }
    int batch_next = 0, batch_end = 0;  // columns of hydro.deviates: the next step's, and past the last

    // The free-draining predictor: the deviates and the drift of each bead.
    auto free_draining = [&](float* vec, float* prod) {
        gau11(bddata.ISEED, n3, vec);
        for (int j = 0; j < n3; ++j) {
            const float v = st.VARIAN0(j / 3 + 1);
            vec[j] = std::sqrt(v) * vec[j];
            prod[j] = v * 0.5f * F[j];
        }
    };
    auto move = [&](const float* prod, const float* vec, const float* grad, const float* vel) {
        if (held) {
            for (int p = 0; p < m; ++p) {
                const int c = moving_coordinate(held_pred, p);
                float x = st.R0.data()[c] + prod[p] + vec[p] + grad[p];
                if (flowing) x = x + vel[c];
                X[c] = x;
            }
        } else if (!any_fixed) {
            advance(n3, X, st.R0.data(), prod, vec, grad, flowing ? vel : nullptr);
        } else {
            for (int i = 1; i <= N; ++i) {
                if (fixed(i)) continue;
                for (int c = 3 * (i - 1); c < 3 * i; ++c) {
                    float x = st.R0.data()[c] + prod[c] + vec[c] + grad[c];
                    if (flowing) x = x + vel[c];
                    X[c] = x;
                }
            }
        }
        if (springsqmax.IBOUNCE == 1) bounce(any_fixed ? &fixed : nullptr);
        bouncewall();
    };
    // The diffusion matrix and divergence term of the moving coordinates (into T as well when
    // T is not null), and the drift.
    auto mobility = [&](float* S, float* T, float* G, HeldBeads& h) {
        if (held) {
            rigid::keep_blas_threads(threads.factor);
            constrained_diften_full(S, T, m, G, h, threads.build);
        } else {
            diften_full(S, T, m, G, threads.build);
        }
    };
    auto drift = [&](const float* S, float* Y) {
        rigid::keep_blas_threads(threads.products);
        if (!held) return half_product(S, n3, F, Y);
        for (int p = 0; p < m; ++p) fm[p] = F[moving_coordinate(held_pred, p)];
        half_product(S, m, fm.data(), Y);
    };
    // The correlated displacements. The deviates do not depend on the state, so those of the
    // steps that share one factor are drawn at the first of them (up to BROWNIAN_BATCH), in the
    // order the steps would draw them, and made into displacements by one product. `draw`
    // draws the deviates of the batch that starts at step n; `displacement` puts the
    // displacement of step n into VEC0, drawing and multiplying a new batch when it needs one.
    auto draw = [&](std::int64_t n) {
        std::int64_t ahead = bddata.NPASOS - n + 1;
        if (npadif > 0) ahead = std::min<std::int64_t>(ahead, npadif - (n - 1) % npadif);
        batch_end = static_cast<int>(std::min<std::int64_t>(ahead, BROWNIAN_BATCH));
        batch_next = 0;
        gaussian_columns(bddata.ISEED, m, batch_end, hydro.deviates.data(), ldz);
    };
    // On a threaded refresh step of the second order the step's own displacement is made at
    // once (one column, STRMV) and those of the later steps of the batch beside the build of the
    // corrector's matrix, on the cores that the build leaves (`multiply_later`).
    bool later = false;
    const bool defer = iorder != 1 && threads.factor > 1 && !held;
    auto multiply_later = [&] {
        if (!later) return;
        rigid::keep_blas_threads(threads.products);
        factor_times(COVMAT, m, batch_end - 1, hydro.deviates.data() + ldz, ldz);
        later = false;
    };
    auto displacement = [&](std::int64_t n, bool refresh) {
        if (batch_next == batch_end) draw(n);
        if (batch_next == 0) {  // drawn here or at the refresh, not multiplied yet
            rigid::keep_blas_threads(threads.products);
            if (defer && refresh && batch_end > 1) {
                const int inc = 1;
                strmv_("U", "T", "N", &m, COVMAT, &m, hydro.deviates.data(), &inc, 1, 1, 1);
                later = true;
            } else {
                factor_times(COVMAT, m, batch_end, hydro.deviates.data(), ldz);
            }
        } else {
            multiply_later();  // if the corrector has not made them
        }
        std::memcpy(st.VEC0.data(), hydro.deviates.data() + static_cast<std::size_t>(batch_next) * ldz,
                    sizeof(float) * static_cast<std::size_t>(m));
        ++batch_next;
    };

    for (std::int64_t n = 1; n <= bddata.NPASOS; ++n) {
        check_interrupt();  // a stop asked for during a long block comes at the next step
        const bool refresh = n == 1 || (npadif != 0 && (n - 1) % npadif == 0);
        // Predictor.
        std::memcpy(st.R0.data(), X, sizeof(float) * n3);
        if (restart_images) images.keep();
        forces();
        std::memcpy(st.FUER0.data(), F, sizeof(float) * n3);
        if (inter == 0) {
            free_draining(st.VEC0.data(), st.PROD0.data());
            for (int j = 1; j <= n3; ++j) st.GRAD0(j) = 0.0f;
        } else if (inter == 1 || inter == 2) {
            if (refresh) {
                if (threads.factor > 1) {
                    // The batch's deviates on a thread of the team (the core that the library
                    // leaves, which has just shared the build) during the factorisation.
                    // Without held beads only the copy that the factorisation reads is built
                    // before it, and the drift's copy with the pair vectors beside it, by the
                    // same thread.
                    const bool apart = !held;
                    if (apart)
                        diften_matrix(COVMAT, m, threads.build);
                    else
                        mobility(SIGMA, COVMAT, st.GRAD0.data(), held_pred);
                    rigid::keep_blas_threads(threads.factor);
                    int info = 0;
                    rigid::team_run(2, [&](int t) {
                        if (t == 0) {
                            info = cholesky_full_info(COVMAT, m);
                        } else {
                            draw(n);
                            if (apart) diften_rest(SIGMA, m);
                        }
                    });
                    if (apart) diften_divergence_term(st.GRAD0.data());
                    diffusion_factor_failed(info, held ? &held_pred : nullptr);
                } else {
                    mobility(SIGMA, COVMAT, st.GRAD0.data(), held_pred);
                    rigid::keep_blas_threads(threads.factor);
                    diffusion_factor_failed(cholesky_full_info(COVMAT, m), held ? &held_pred : nullptr);
                    draw(n);
                }
            }
            st.IMAT = refresh ? 1 : 0;
            displacement(n, refresh);
            drift(SIGMA, st.PROD0.data());
        } else {
            inter_not_valid(inter);
        }
        if (flowing) {
            flow();
            const float* v = flowdata.VFLOW.data();
            for (int j = 0; j < n3; ++j) st.VELDE0.data()[j] = v[j] * deltat;
            if (held) hold_against_flow(held_pred, st.VELDE0.data());
        }
        move(st.PROD0.data(), st.VEC0.data(), st.GRAD0.data(), st.VELDE0.data());
        if (iorder == 1) continue;

        // Corrector, from the same start positions with the drift averaged over the start and
        // the predicted conformation and the predictor's random displacement: where D is
        // constant (free draining) the scheme is then of second order in DELTAT (fresh deviates
        // would make it first order, with twice the error of the plain step); with hydrodynamic
        // interaction the displacement from the factor of D at the start keeps it first order,
        // the drift's error reduced. On a refresh step the
        // diffusion matrix at the predicted positions (held in SIGOLD) gives the corrector's
        // drift and divergence; between refreshes both stages use the matrix of the last
        // refresh, whose factor makes the displacement, so drift and noise stay consistent.
        forces();
        if (inter == 0) {
            for (int j = 0; j < n3; ++j) st.PROD.data()[j] = st.VARIAN0(j / 3 + 1) * 0.5f * F[j];
            for (int j = 1; j <= n3; ++j) st.GRAD(j) = 0.0f;
        } else if (refresh) {
            if (later)
                diften_full(SIGOLD, nullptr, m, st.GRAD.data(), threads.build - 1, multiply_later);
            else
                mobility(SIGOLD, nullptr, st.GRAD.data(), held_corr);
            drift(SIGOLD, st.PROD.data());
        } else {
            drift(SIGMA, st.PROD.data());
            std::memcpy(st.GRAD.data(), st.GRAD0.data(), sizeof(float) * m);
        }
        for (int j = 1; j <= m; ++j) {
            st.PROD(j) = (st.PROD(j) + st.PROD0(j)) * 0.5f;
            st.GRAD(j) = (st.GRAD(j) + st.GRAD0(j)) * 0.5f;
        }
        if (flowing) {
            flow();
            const float* v = flowdata.VFLOW.data();
            if (held) {
                // The predicted flow displacement, held against with the corrector's matrix.
                float* vel = st.VELDEL.data();
                for (int j = 0; j < n3; ++j) vel[j] = v[j] * deltat;
                hold_against_flow(refresh ? held_corr : held_pred, vel);
                for (int j = 0; j < n3; ++j) vel[j] = (vel[j] + st.VELDE0.data()[j]) * 0.5f;
            } else {
                for (int j = 0; j < n3; ++j) st.VELDEL.data()[j] = (v[j] * deltat + st.VELDE0.data()[j]) * 0.5f;
            }
        }
        if (restart_images) images.put_back();
        move(st.PROD.data(), st.VEC0.data(), st.GRAD.data(), st.VELDEL.data());
    }
}

}  // namespace vardolin
