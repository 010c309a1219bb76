// The layouts of the direct method's passes on threads (Layout in direct_passes.hpp). Work that
// is not a sum (the build, the fill) is dealt out freely; every sum runs on one thread, over all
// the pairs in their order, so that each sum takes the same terms in the same order whatever
// the layout: the results are the reference forms' bits on every plan.
#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "rigidbody/direct_passes.hpp"
#include "rigidbody/threads.hpp"

namespace vardolin::rigid {

namespace {

// The columns of the beads j = 1+t, 1+t+m, ... of the mobility supermatrix (interaction IND)
// of the N beads at X (N x 3) into the upper triangle of the full n x n matrix A, n = 3N.
void build_columns(float* A, int IND, int N, const float* X, const float* E, int t, int m) {
    const std::size_t n = 3 * static_cast<std::size_t>(N);
    const auto x = coords(X, N);
    for (int j = 1 + t; j <= N; j += m) {
        float* col[4] = {nullptr};
        for (int r = 1; r <= 3; ++r) col[r] = A + (3 * static_cast<std::size_t>(j - 1) + r - 1) * n;
        mobility_columns(col, IND, j, x, E);
    }
}

// The whole supermatrix, the columns of the beads dealt out to nt threads in turn.
void build_full(float* A, int IND, int N, const float* X, const float* E, int nt) {
    const int m = std::min(nt, N);
    fork_join(m, [&](int t) { build_columns(A, IND, N, X, E, t, m); });
}

// The first sweep on the calling thread, and the viscosity pass after it. With fill (the
// matrix of xi), the lower triangle is not yet filled in: the AVX-512 form fills the columns of
// each bead as it comes to them, the portable form fills the whole triangle first.
void one_thread(const Plan& plan, const Friction& xi, int N, const BeadVectors& beads, float* X, float* fill,
                PairSums& sums, ViscosityPass& vis) {
#if VARDOLIN_HAVE_AVX512_FORMS
    if (plan.wide) {
        sweep_wide<true, true, true>(xi, N, beads, X, fill, sums);
        viscosity_pass(sums, xi, N, X, true, vis);
        return;
    }
#endif
    if (fill != nullptr) complete_lower(fill, 3 * N, 1);
    sweep_portable<true, true>(xi, N, beads, sums);
    viscosity_pass(sums, xi, N, X, plan.wide, vis);
}

// The first sweep split by sums onto two threads, FRI and TIN on one, COU and FRR on the
// other; then the viscosity pass on the calling thread.
void two_threads(const Plan& plan, const Friction& xi, int N, const BeadVectors& beads, float* X, PairSums& sums,
                 ViscosityPass& vis) {
    fork_join(2, [&](int t) {
#if VARDOLIN_HAVE_AVX512_FORMS
        if (plan.wide) {
            if (t == 0)
                sweep_wide<true, true, false>(xi, N, beads, X, nullptr, sums);
            else
                sweep_wide<false, false, true>(xi, N, beads, X, nullptr, sums);
            return;
        }
#endif
        if (t == 0)
            sweep_portable<true, false>(xi, N, beads, sums);
        else
            sweep_portable<false, true>(xi, N, beads, sums);
    });
    viscosity_pass(sums, xi, N, X, plan.wide, vis);
}

#if VARDOLIN_HAVE_AVX512_FORMS
// The first sweep over the filled-in matrix on seven threads, and the viscosity pass after it:
// three threads take TIN one axis each, one FRI, three COU and FRR one row each. The calling
// thread takes the first axis of TIN and then, as soon as FRI and TIN are complete, the
// viscosity pass, beside the last of the COU and FRR rows.
void seven_threads(const Friction& xi, int N, const BeadVectors& beads, float* X, PairSums& sums, ViscosityPass& vis) {
    std::atomic<int> first_pass{0};  // of the four threads with FRI and TIN, those done
    fork_join(7, [&](int t) {
        if (t < 3) {
            tin_axis_sweep(xi, N, beads, X, t + 1, sums.TIN[t + 1]);
            first_pass.fetch_add(1, std::memory_order_release);
        } else if (t == 3) {
            sweep_wide<true, false, false>(xi, N, beads, X, nullptr, sums);
            first_pass.fetch_add(1, std::memory_order_release);
        } else {
            cou_frr_row_sweep(xi, N, beads, t - 3, sums);
        }
        if (t == 0) {
            spin_until([&] { return first_pass.load(std::memory_order_acquire) == 4; });
            viscosity_pass(sums, xi, N, X, true, vis);
        }
    });
}

// The first sweep shared by three threads, with the lower triangle not yet filled in: one fills
// it in bead by bead and counts the beads done, the others follow it, one with FRI and TIN and
// then the viscosity pass, the other with COU and FRR.
void follow_the_fill(const Friction& xi, float* full, int N, const BeadVectors& beads, float* X, PairSums& sums,
                     ViscosityPass& vis) {
    std::atomic<int> progress{0};  // beads whose columns are complete
    fork_join(3, [&](int t) {
        if (t == 2) {
            fill_publishing(full, N, progress);
        } else if (t == 0) {
            sweep_wide<true, true, false>(xi, N, beads, X, nullptr, sums, &progress);
            viscosity_pass(sums, xi, N, X, true, vis);
        } else {
            sweep_wide<false, false, true>(xi, N, beads, X, nullptr, sums, &progress);
        }
    });
}

// The supermatrix built, inverted on `blas` BLAS threads and summed, with one helper thread on
// a core of its own beside the library's: the helper builds the supermatrix while the calling
// thread starts the library's workers, stands by through the inversion, and the moment the
// library returns fills in the lower triangle bead by bead, stops the library's workers and
// runs COU and FRR behind the fill; the calling thread runs ready() and follows the fill with
// FRI and TIN and then the viscosity pass. The helper starts before the inversion: a thread
// started or woken after it would begin too late to gain.
void beside_the_library(const Friction& xi, float* full, int IND, int N, float* X, const float* E, int blas, int& INFO1,
                        int& INFO2, const BeadVectors& beads, Callback ready, PairSums& sums, ViscosityPass& vis) {
    std::atomic<bool> built{false}, inverted{false};
    std::atomic<int> progress{0};  // beads whose columns are complete
    auto task = [&] {
        build_columns(full, IND, N, X, E, 0, 1);
        built.store(true, std::memory_order_release);
        spin_until([&] { return inverted.load(std::memory_order_acquire); });
        fill_publishing(full, N, progress);
        quiet_blas();
        sweep_wide<false, false, true>(xi, N, beads, X, nullptr, sums, &progress);
    };
    const Helper helper(task);
    // Nothing here throws: the helper is released whatever happens.
    [&]() noexcept {
        set_blas_threads(blas);
        spin_until([&] { return built.load(std::memory_order_acquire); });
        factor_and_invert(full, 3 * N, INFO1, INFO2);
        inverted.store(true, std::memory_order_release);
    }();
    ready();
    sweep_wide<true, true, false>(xi, N, beads, X, nullptr, sums, &progress);
    viscosity_pass(sums, xi, N, X, true, vis);
}
#endif

}  // namespace

void friction_supermatrix(float* full, int IND, int N, const float* X, const float* E, int threads, int blas,
                          int& INFO1, int& INFO2) {
    const std::size_t N3 = 3 * static_cast<std::size_t>(N);
    if (IND == HI_NONE) {
        // Free beads: the friction of a bead is its radius; nothing to invert.
        std::fill(full, full + N3 * N3, 0.0f);
        for (std::size_t k = 0; k < N3; ++k) full[k * N3 + k] = E[k / 3];
        return;
    }
    build_full(full, IND, N, X, E, threads);
    const BlasThreads library(blas);
    factor_and_invert(full, 3 * N, INFO1, INFO2);
}

void run_plan(const Plan& plan, float* full, int IND, int N, float* X, const float* E, const BeadVectors& beads,
              int& INFO1, int& INFO2, Callback ready, PairSums& sums, ViscosityPass& vis) {
    const int N3 = 3 * N;
    const Friction xi{full, N3};
#if !VARDOLIN_HAVE_AVX512_FORMS
    if (plan.wide) throw std::logic_error("run_plan: a plan of AVX-512 forms on a build without them");
#else
    if (plan.layout == Layout::BesideTheLibrary && IND != HI_NONE) {
        beside_the_library(xi, full, IND, N, X, E, plan.blas, INFO1, INFO2, beads, ready, sums, vis);
        return;
    }
#endif
    friction_supermatrix(full, IND, N, X, E, plan.threads, plan.blas, INFO1, INFO2);
    ready();
    switch (plan.fill) {
        case Fill::First: complete_lower(full, N3, plan.threads); break;
        case Fill::WithinTheSweep:
        case Fill::AheadOfTheSweeps: break;
    }
    switch (plan.layout) {
        case Layout::OneThread:
            one_thread(plan, xi, N, beads, X, plan.fill == Fill::WithinTheSweep ? full : nullptr, sums, vis);
            return;
        case Layout::TwoThreads: two_threads(plan, xi, N, beads, X, sums, vis); return;
#if VARDOLIN_HAVE_AVX512_FORMS
        case Layout::SevenThreads: seven_threads(xi, N, beads, X, sums, vis); return;
        case Layout::FollowTheFill:
        case Layout::BesideTheLibrary:  // free beads: nothing inverted, the same sweeps
            follow_the_fill(xi, full, N, beads, X, sums, vis);
            return;
#else
        default: return;
#endif
    }
}

}  // namespace vardolin::rigid
