// The passes of the direct method (trv_vol.cpp) and the plans that lay them out on threads.
//
// The method's passes over one conformation are: the build of the mobility supermatrix into the
// upper triangle of a full-storage matrix, its inversion there into the friction supermatrix,
// the fill of the lower triangle, the first sweep over the ordered bead pairs (the friction
// about the centre of the beads and the first viscosity pass), the viscosity centre, and the
// second sweep (the viscosity sums about that centre). trv_vol.cpp writes each pass the way its
// formulas read (the reference forms). The fast forms give the same bits: the portable
// short-vector sweep (direct_sweeps.cpp), the AVX-512 sweeps (direct_sweeps_avx512.cpp), the
// tiled and the bead-by-bead fills (fill_lower.cpp); a Plan (direct_plan.cpp) says which forms
// run and on how many threads, and run_plan (direct_layouts.cpp) runs them.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "rigidbody/internal.hpp"
#include "rigidbody/rigidbody.hpp"
#include "rigidbody/simd.hpp"

namespace vardolin::rigid {

// Four single-precision lanes; the arithmetic on them is lane by lane, the same IEEE operations
// as on scalars.
using v4 = float __attribute__((vector_size(16)));
using v4i = int __attribute__((vector_size(16)));

// The two axes other than a, in increasing order.
constexpr int OTHER_AXES[4][2] = {{0, 0}, {2, 3}, {1, 3}, {1, 2}};

// The friction supermatrix in full storage: order n = 3N, column by column, leading dimension
// n. Block (i, j) has Xi_ij(r, c) = row(i, r)[3(j-1) + c-1] once the lower triangle is filled
// in: for fixed i, row r of the blocks Xi_ij, j = 1..N, runs down the column 3(i-1)+r.
struct Friction {
    const float* A;
    int n;
    const float* row(int i, int r) const {
        return A + static_cast<std::size_t>(3 * (i - 1) + r - 1) * static_cast<std::size_t>(n);
    }
};

// Per bead j, six vectors (lane 3 zero): the rows of the cross-product matrix U(r_j), and the
// coordinates in the axis orders the first viscosity pass takes them, r = (x, y, z),
// r^b1 = (y, x, x) and r^b2 = (z, z, y), with b1 < b2 the two axes other than the lane's.
// Kept from call to call and grown at the largest N met.
struct BeadVectors {
    std::vector<v4> w;
    void fill(int N, const float* X) {
        const auto x = coords(X, N);
        if (w.size() < 6 * static_cast<std::size_t>(N)) w.resize(6 * static_cast<std::size_t>(N));
        for (int j = 1; j <= N; ++j) {
            const float px = x(j, 1), py = x(j, 2), pz = x(j, 3);
            v4* u = &w[6 * static_cast<std::size_t>(j - 1)];
            u[0] = v4{0.0f, -pz, py, 0.0f};
            u[1] = v4{pz, 0.0f, -px, 0.0f};
            u[2] = v4{-py, px, 0.0f, 0.0f};
            u[3] = v4{px, py, pz, 0.0f};
            u[4] = v4{py, px, px, 0.0f};
            u[5] = v4{pz, pz, py, 0.0f};
        }
    }
    const v4* at(int j) const { return &w[6 * static_cast<std::size_t>(j - 1)]; }
};

// The sums of the first sweep: the friction about the centre of the beads (FRI, COU, FRR) and
// the first viscosity pass (SUM1, TIN). SUM1 and FRI add up the same blocks in the same order.
struct PairSums {
    Mat3 FRI, COU, FRR, SUM1;
    float TIN[4];  // TIN[1..3]
};

// The viscosity centre relative to the centre of the beads, the flag of its singular matrix, and
// the four sums of the second sweep about it.
struct ViscosityPass {
    float xcv[4];  // xcv[1..3]
    int KDET;      // 1: the matrix of the centre's equations was singular
    float S[5];    // S[1..4]
};

// ---- Reference forms (trv_vol.cpp): the passes as the formulas write them, on one thread.

// The lower triangle of the n x n matrix A (leading dimension n) from its upper triangle.
void reference_fill(float* A, int n);
// The first sweep over the filled-in matrix, X the N x 3 coordinates about the centre of the beads.
void reference_first_sweep(const Friction& xi, int N, const float* X, PairSums& s);
// The second sweep, X the coordinates about the viscosity centre; the sums into S[1..4].
void reference_second_sweep(const Friction& xi, int N, const float* X, float S[5]);
// Every pass in its reference form: the supermatrix of interaction IND into full (order 3N, the
// free-bead matrix for HI_NONE), inverted on `blas` BLAS threads, filled in and summed; X is
// shifted to the viscosity centre.
void reference_passes(float* full, int IND, int N, float* X, const float* E, int blas, int& INFO1, int& INFO2,
                      PairSums& sums, ViscosityPass& vis);

// The viscosity centre from the first sweep's sums, X shifted to it, and the second sweep (in
// its AVX-512 form when wide).
void viscosity_pass(const PairSums& sums, const Friction& xi, int N, float* X, bool wide, ViscosityPass& v);

// ---- Fast forms.

// The friction supermatrix in the upper triangle of full (order 3N): the mobility supermatrix
// of interaction IND for the N beads at X (N x 3, radii E) built with its beads dealt out to
// `threads` threads and inverted on `blas` BLAS threads; for HI_NONE the free beads' radii on the
// diagonal, nothing inverted.
void friction_supermatrix(float* full, int IND, int N, const float* X, const float* E, int threads, int blas,
                          int& INFO1, int& INFO2);

// The lower triangle of A (order n) from its upper triangle, tile by tile, on nt threads.
void complete_lower(float* A, int n, int nt);

// The portable first sweep for the sums it is asked for: FRI (= SUM1) and TIN when OWN_FT, COU
// and FRR when OWN_CR. Each call runs over every pair in order; two calls with disjoint sums may
// run at once.
template <bool OWN_FT, bool OWN_CR>
void sweep_portable(const Friction& xi, int N, const BeadVectors& beads, PairSums& s);

#if VARDOLIN_HAVE_AVX512_FORMS
// The lower triangle of the matrix of N beads filled in bead by bead, progress counting the beads
// whose columns are complete, for threads that follow the fill.
VARDOLIN_AVX512 void fill_publishing(float* full, int N, std::atomic<int>& progress);

// The three columns of bead i (0-based p0 = 3(i-1)) of A (order n) below the diagonal.
VARDOLIN_AVX512 void fill_bead_columns(float* A, int n, int p0);

// The AVX-512 first sweep for the sums it owns: FRI (= SUM1) when OWN_FRI, TIN when OWN_TIN,
// COU and FRR when OWN_CR. With fill (the matrix of xi), it fills in the columns of each bead
// just before it reads them; with progress, row i waits until another thread has completed the
// columns of bead i.
template <bool OWN_FRI, bool OWN_TIN, bool OWN_CR>
VARDOLIN_AVX512 void sweep_wide(const Friction& xi, int N, const BeadVectors& beads, const float* X, float* fill,
                                PairSums& s, std::atomic<int>* progress = nullptr);
// TIN(a) alone, for one axis a (three of these share out the sweep's TIN).
VARDOLIN_AVX512 void tin_axis_sweep(const Friction& xi, int N, const BeadVectors& beads, const float* X, int a,
                                    float& tin);
// Row a of COU and FRR alone (three of these share out the sweep's COU and FRR).
VARDOLIN_AVX512 void cou_frr_row_sweep(const Friction& xi, int N, const BeadVectors& beads, int a, PairSums& s);
// The AVX-512 second sweep.
VARDOLIN_AVX512 void second_sweep_wide(const Friction& xi, int N, const float* X, float S[5]);
#endif

// ---- Plans (direct_plan.cpp) and their layouts on threads (direct_layouts.cpp).

// How the passes after the build share out the threads.
enum class Layout {
    // Every pass on the calling thread.
    OneThread,
    // The first sweep split by sums: one thread FRI and TIN, then the viscosity pass; another
    // COU and FRR.
    TwoThreads,
    // The first sweep on seven threads (AVX-512): TIN one axis each, FRI, COU and FRR one row
    // each; the calling thread starts the viscosity pass as soon as FRI and TIN are complete.
    SevenThreads,
    // Free beads (AVX-512): one thread fills in the lower triangle bead by bead, one follows it
    // with FRI and TIN and then the viscosity pass, another with COU and FRR.
    FollowTheFill,
    // A threaded inversion (AVX-512) with one helper thread beside the library's: the helper
    // builds the supermatrix while the calling thread starts the library's workers; once the
    // library returns the helper fills in the lower triangle bead by bead, stops the workers and
    // follows the fill with COU and FRR, while the calling thread follows it with FRI and TIN
    // and then the viscosity pass.
    BesideTheLibrary,
};

// Where the lower triangle is filled in.
enum class Fill {
    // All of it before the sweeps, tile by tile, on Plan::threads threads.
    First,
    // By the one-thread sweep, the columns of each bead just before it reads them (the AVX-512
    // form; the portable form fills the whole triangle first on the calling thread).
    WithinTheSweep,
    // On a thread of its own, bead by bead, the sweeps following it.
    AheadOfTheSweeps,
};

struct Plan {
    Layout layout;
    Fill fill;
    bool wide;    // the AVX-512 forms of the sweeps
    int threads;  // threads sharing the build and a Fill::First fill
    int blas;     // BLAS threads of the inversion
};

// The plan for N beads, with an inversion or without (free beads), on `cores` cores, on a
// processor with the AVX-512 forms (wide) or without.
Plan choose_plan(int N, bool inverts, int cores, bool wide);

// Threads sharing the fill of the lower triangle of a matrix of the given order (fill_lower).
int fill_threads_for_order(int order, int cores);

// Every layout and fill with the forms it runs in, at thread counts that exercise its sharing:
// the plans the tests compare with the reference forms.
std::vector<Plan> every_plan();

// A call back without ownership: fn(obj).
struct Callback {
    void* obj;
    void (*fn)(void*);
    template <class F>
    explicit Callback(F& f) : obj(&f), fn([](void* o) { (*static_cast<F*>(o))(); }) {}
    void operator()() const { fn(obj); }
};

// Runs the passes on plan: the supermatrix of interaction IND for the N beads at X (N x 3, about
// the centre of the beads, radii E) into full (order 3N; the free-bead matrix for HI_NONE),
// inverted, filled in and summed. ready() runs on the calling thread once the upper triangle
// holds the friction supermatrix, before anything reads it. X is shifted to the viscosity
// centre.
void run_plan(const Plan& plan, float* full, int IND, int N, float* X, const float* E, const BeadVectors& beads,
              int& INFO1, int& INFO2, Callback ready, PairSums& sums, ViscosityPass& vis);

}  // namespace vardolin::rigid
