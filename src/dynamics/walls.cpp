// Spring pull-back, walls and periodic boundaries after each position update.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dynamics/dynamics.hpp"
#include "records/dynamics_records.hpp"
#include "records/sampling_records.hpp"
#include "records/sidelist_records.hpp"
#include "runtime/fio.hpp"
#include "sampling/interactions.hpp"
#include "sampling/vectors.hpp"

namespace vardolin {

void fixed_beads(FArray<bool, MAXBEADS>& fixed) {
    for (int i = 1; i <= pos.N; ++i) fixed(i) = false;
    for (int k = 1; k <= intatom.NAT; ++k)
        if (intatom.IATTYPE(k) == 1) {
            const std::int32_t i = intatom.IAT(k);
            if (i >= 1 && i <= pos.N) fixed(i) = true;
        }
}

namespace {

// The side of spring ib that the pull-back moves, its end bead on the spring and the sign of
// its move along the spring's unit vector: the side without fixed beads (the smaller one, the
// second on a tie, when both have none); when both hold fixed beads, that of a free end bead
// (by the same rule when both ends are free), whose fixed beads then stay. null when both end
// beads are fixed.
struct PullSide {
    const sidelist_t* side;
    std::int32_t end;
    float sign;
};
PullSide pull_side(int ib, const FArray<bool, MAXBEADS>* fixed) {
    const PullSide first{&bounceleft, intbond.IB1(ib), 1.0f}, second{&bounceright, intbond.IB2(ib), -1.0f};
    const bool smaller_first = bounceleft.NCHILD(ib) < bounceright.NCHILD(ib);
    if (fixed == nullptr) return smaller_first ? first : second;
    auto holds_fixed = [&](const PullSide& p) {
        if ((*fixed)(p.end)) return true;
        for (int m = 1; m <= p.side->NCHILD(ib); ++m)
            if ((*fixed)(p.side->LCHILD(ib, m))) return true;
        return false;
    };
    const bool held1 = holds_fixed(first), held2 = holds_fixed(second);
    if (held1 != held2) return held1 ? second : first;
    if (held1) {
        const bool end1 = (*fixed)(first.end), end2 = (*fixed)(second.end);
        if (end1 && end2) return {nullptr, 0, 0.0f};
        if (end1 != end2) return end1 ? second : first;
    }
    return smaller_first ? first : second;
}

}  // namespace

void bounce(const FArray<bool, MAXBEADS>* fixed) {
    for (int ib = 1; ib <= intbond.NBOND; ++ib) {
        const float qmax = springsqmax.QMAX(ib);
        if (qmax < 0.0f) continue;
        float q;
        FArray<float, 3> u;
        distijbond(ib, intbond.IB1(ib), intbond.IB2(ib), q, u);
        // The limit lies 90 % of the way from the spring's origin to its limiting length.
        const interactions::SpringType* row = interactions::spring_type(intbond.IBOTYPE(ib));
        const float q0 = row != nullptr && row->pullback_origin > 0 ? intbond.PARBO(ib, row->pullback_origin) : 0.0f;
        const float limit = (qmax - q0) * 0.9f + q0;
        ++dynamicsstate.NBOUNCECHECK;
        if (!(q > limit)) continue;
        ++dynamicsstate.NBOUNCE;
        // A fixed bead never moves: the spring is pulled back from its free side.
        const PullSide p = pull_side(ib, fixed);
        if (p.side == nullptr) continue;
        const float sign = p.sign * (q - limit);
        auto shift = [&](std::int32_t i) {
            if (fixed != nullptr && (*fixed)(i)) return;
            for (int a = 1; a <= 3; ++a) pos.X(a, i) += sign * u(a);
        };
        shift(p.end);
        for (int m = 1; m <= p.side->NCHILD(ib); ++m) shift(p.side->LCHILD(ib, m));
    }
}

namespace {

// A periodic wall needs a box length above 0 along its axis (the wall-file reader refuses any
// other; this guards walls set up without it).
void check_box(int type, float L) {
    if (L > 0.0f) return;
    fio::write(fio::SCREEN,
               "(' ***ERROR IN BOUNCEWALL. Periodic wall of type', I2, ' has box length', 1PE10.3, "
               "/, '    (must be above 0)')",
               type, L);
    stop_run();
}

// The folds of the periodic walls. A bead's image count along an axis is the nearest whole
// number of box lengths L in its coordinate q, nint(q / L) (halves away from zero). Most beads
// lie well inside the box, where that count is 0: with |q| at most inside = 0.4999 L the
// quotient cannot round up to 0.5, so one compare settles them.
struct Fold {
    float L;
    float inside;
};
Fold fold_of(float L) { return {L, L * 0.4999f}; }

// A count that no counter holds: the coordinate is not a finite number, or lies 2^31 box
// lengths or more away.
constexpr std::int64_t RUNAWAY = INT64_MIN;

std::int64_t images(float q, const Fold& f) {
    if (std::fabs(q) <= f.inside) return 0;
    const float n = nint_away(q / f.L);
    if (n >= -2147483648.0f && n < 2147483648.0f) return static_cast<std::int64_t>(n);
    return RUNAWAY;
}

bool fits(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// Whether bead i's counter along axis a can take a fold of n box lengths.
bool countable(std::int32_t i, int a, std::int64_t n) { return n != RUNAWAY && fits(periodic.IMGB(a, i) + n); }

// Along which of the axes of the folds f every bead lies inside (its count 0): one pass over
// the coordinates, four beads (twelve coordinates, x y z x, y z x y, z x y z) at a time. A
// coordinate that is not a number is not inside.
std::array<bool, 3> axes_inside(const std::array<Fold, 3>& f) {
    const float* x = pos.X.data();
    const int n3 = 3 * pos.N;
    bool out[3] = {false, false, false};
    int c = 0;
#if defined(__SSE2__)
    const __m128 no_sign = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 lim[3] = {_mm_setr_ps(f[0].inside, f[1].inside, f[2].inside, f[0].inside),
                           _mm_setr_ps(f[1].inside, f[2].inside, f[0].inside, f[1].inside),
                           _mm_setr_ps(f[2].inside, f[0].inside, f[1].inside, f[2].inside)};
    __m128 beyond[3] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    for (; c + 12 <= n3; c += 12)
        for (int r = 0; r < 3; ++r)
            beyond[r] = _mm_or_ps(beyond[r], _mm_cmpnle_ps(_mm_and_ps(_mm_loadu_ps(x + c + 4 * r), no_sign), lim[r]));
    for (int r = 0; r < 3; ++r) {
        const int m = _mm_movemask_ps(beyond[r]);
        for (int l = 0; l < 4; ++l)
            if (m & (1 << l)) out[(4 * r + l) % 3] = true;
    }
#endif
    for (; c < n3; ++c)
        if (!(std::fabs(x[c]) <= f[c % 3].inside)) out[c % 3] = true;
    return {!out[0], !out[1], !out[2]};
}

// A bead whose fold no counter can hold has run away: the blow-up of the step. Its coordinate
// is made not a number (when it is not one already), so that the run stops at the end of the
// block as in a box without walls, with the blow-up report; meanwhile no count is changed
// through it.
void run_away(std::int32_t bead, int axis) { pos.X(axis, bead) = std::numeric_limits<float>::quiet_NaN(); }

// Moves the bead at (x, y[, z]) of radial distance r2 = squared radius back inside
// [rmin, outer] by specular reflection along its radius. A bead exactly on the axis or at the
// centre, inside the inner boundary, has no radial direction: it is moved along x.
void reflect_radial(float* c, int dims, float rmin, float outer) {
    float r2 = 0.0f;
    for (int a = 0; a < dims; ++a) r2 += c[a] * c[a];
    if (!(r2 < rmin * rmin || r2 > outer * outer)) return;
    const float r = std::sqrt(r2);
    const float rrr = r < rmin ? 2.0f * rmin - r : 2.0f * outer - r;
    if (r == 0.0f) {
        c[0] = rrr;
        return;
    }
    for (int a = 0; a < dims; ++a) c[a] = rrr * c[a] / r;
}

}  // namespace

void bouncewall() {
    if (walldata.itypewall(1) == 0) return;
    const int nwall = walldata.NWALL;
    const float box[3] = {walldata.BOX(1), walldata.BOX(2), walldata.BOX(3)};
    for (int w = 1; w <= nwall; ++w) {
        const int t = walldata.itypewall(w);
        if (t >= 6 && t <= 8) check_box(t, box[t - 6]);
        if (t < 1 || t > 8) {
            fio::write(fio::SCREEN,
                       "('***ERROR IN BOUNCEWALL. Interaction type', I2, "
                       "' has not been programmed so far. (Sorry!)')",
                       t);
            stop_run();
        }
    }

    // Spring image counters, from the positions before folding. Along an axis where every bead
    // lies inside the box no count changes.
    std::array<Fold, 3> folds;
    bool only_folds = true;
    for (int a = 0; a < 3; ++a) folds[a] = fold_of(box[a]);
    for (int w = 1; w <= nwall; ++w) only_folds = only_folds && walldata.itypewall(w) >= 6;
    const std::array<bool, 3> inside = axes_inside(folds);
    FArray<std::int32_t, MAXBONDS>* img[3] = {&periodic.IMGX, &periodic.IMGY, &periodic.IMGZ};
    for (int w = 1; w <= nwall; ++w) {
        const int t = walldata.itypewall(w);
        if (t < 6 || inside[t - 6]) continue;
        const int a = t - 5;
        const Fold& f = folds[a - 1];
        FArray<std::int32_t, MAXBONDS>& counter = *img[a - 1];
        for (int b = 1; b <= intbond.NBOND; ++b) {
            const std::int32_t I = intbond.IB1(b);
            const std::int32_t J = intbond.IB2(b);
            const std::int64_t nI = images(pos.X(a, I), f);
            const std::int64_t nJ = images(pos.X(a, J), f);
            if (nI == nJ) continue;
            // A bead whose own count cannot take its fold changes no spring's either.
            if (!countable(I, a, nI)) {
                run_away(I, a);
                continue;
            }
            if (!countable(J, a, nJ)) {
                run_away(J, a);
                continue;
            }
            const std::int64_t v = static_cast<std::int64_t>(counter(b)) - nI + nJ;
            if (fits(v))
                counter(b) = static_cast<std::int32_t>(v);
            else
                run_away(J, a);
        }
    }

    // The beads, wall by wall in the order of the wall file (each bead meets the walls in that
    // order; one bead's moves do not depend on another's).
    for (int w = 1; w <= nwall; ++w) {
        const int t = walldata.itypewall(w);
        const float a = walldata.PARW(w, 1);
        const float e = walldata.PARW(w, 2);
        if (t <= 3) {
            for (int i = 1; i <= pos.N; ++i) {
                float& q = pos.X(t, i);
                const WallRoom room = wall_room(t, a, e, pos.SIGMA(i));
                if (q > room.hi) q = 2.0f * room.hi - q;
                if (q < room.lo) q = 2.0f * room.lo - q;
            }
        } else if (t <= 5) {
            const int dims = t == 4 ? 2 : 3;
            for (int i = 1; i <= pos.N; ++i) {
                const WallRoom room = wall_room(t, a, e, pos.SIGMA(i));
                float c[3] = {pos.X(1, i), pos.X(2, i), pos.X(3, i)};
                reflect_radial(c, dims, room.lo, room.hi);
                for (int k = 0; k < dims; ++k) pos.X(k + 1, i) = c[k];
            }
        } else {
            // With folds alone the coordinates along an axis change only by its folds.
            const int ax = t - 5;
            if (only_folds && inside[ax - 1]) continue;
            const Fold& f = folds[ax - 1];
            for (int i = 1; i <= pos.N; ++i) {
                const std::int64_t n = images(pos.X(ax, i), f);
                if (n == 0) continue;
                if (!countable(i, ax, n)) {
                    run_away(i, ax);
                    continue;
                }
                periodic.IMGB(ax, i) = static_cast<std::int32_t>(periodic.IMGB(ax, i) + n);
                pos.X(ax, i) = pos.X(ax, i) - f.L * static_cast<float>(n);
            }
        }
    }
}

bool periodic_walls() {
    if (walldata.itypewall(1) == 0) return false;
    for (int w = 1; w <= walldata.NWALL; ++w) {
        const int t = walldata.itypewall(w);
        if (t >= 6 && t <= 8) return true;
    }
    return false;
}

void ImageCounters::keep() {
    const std::int32_t* b = periodic.IMGB.data();
    beads_.assign(b, b + 3 * static_cast<std::size_t>(pos.N));
    const std::size_t nb = static_cast<std::size_t>(intbond.NBOND);
    springs_.resize(3 * nb);
    std::copy_n(periodic.IMGX.data(), nb, springs_.begin());
    std::copy_n(periodic.IMGY.data(), nb, springs_.begin() + nb);
    std::copy_n(periodic.IMGZ.data(), nb, springs_.begin() + 2 * nb);
}

void ImageCounters::put_back() const {
    std::copy(beads_.begin(), beads_.end(), periodic.IMGB.data());
    const std::size_t nb = springs_.size() / 3;
    std::copy_n(springs_.begin(), nb, periodic.IMGX.data());
    std::copy_n(springs_.begin() + nb, nb, periodic.IMGY.data());
    std::copy_n(springs_.begin() + 2 * nb, nb, periodic.IMGZ.data());
}

void no_walls() {
    walldata.itypewall(1) = 0;
    for (int k = 1; k <= 3; ++k) walldata.BOX(k) = 0.0f;
}

void check_conformation_inside_walls(int IOUT) {
    if (walldata.itypewall(1) == 0) return;
    for (int w = 1; w <= walldata.NWALL; ++w) {
        const int t = walldata.itypewall(w);
        if (t < 1 || t > 5) continue;
        const float a = walldata.PARW(w, 1);
        const float e = walldata.PARW(w, 2);
        for (int i = 1; i <= pos.N; ++i) {
            const float sigma = pos.SIGMA(i);
            const WallRoom room = wall_room(t, a, e, sigma);
            float q;
            if (t <= 3) {
                q = pos.X(t, i);
            } else {
                const int dims = t == 4 ? 2 : 3;
                float r2 = 0.0f;
                for (int k = 1; k <= dims; ++k) r2 += pos.X(k, i) * pos.X(k, i);
                q = std::sqrt(r2);
            }
            // Decimal coordinates placed on a boundary may round to just beyond it.
            const float slack = 1e-5f * (std::fabs(a) + std::fabs(e) + sigma);
            if (q >= room.lo - slack && q <= room.hi + slack) continue;
            fio::write({fio::SCREEN, IOUT},
                       "('*** ERROR: bead', I5, ' of the initial conformation, of radius', 1PE11.3, "
                       "' at', 3(1PE11.3), /, '    lies outside wall', I3, ' of type', I2, "
                       "' with parameters', 2(1PE11.3), /, '    (its centre must keep a bead radius "
                       "inside the walls): move the bead or the wall')",
                       i, sigma, pos.X(1, i), pos.X(2, i), pos.X(3, i), w, t, a, e);
            stop_run();
        }
    }
}

void check_conformation_apart_from_images(int IOUT) {
    const float box[3] = {walldata.BOX(1), walldata.BOX(2), walldata.BOX(3)};
    if (!(box[0] > 0.0f || box[1] > 0.0f || box[2] > 0.0f)) return;
    static const char* const axis_name[3] = {"x", "y", "z"};
    for (int i = 1; i < pos.N; ++i) {
        for (int j = i + 1; j <= pos.N; ++j) {
            float d[3];
            int shifted = -1;  // an axis along which j lies whole box lengths away
            float r2 = 0.0f, slack = 0.0f;
            for (int a = 0; a < 3; ++a) {
                d[a] = pos.X(a + 1, j) - pos.X(a + 1, i);
                float m = d[a];
                if (box[a] > 0.0f) {
                    const float n = nint_away(d[a] / box[a]);
                    if (n != 0.0f) {
                        if (shifted < 0) shifted = a;
                        m = d[a] - box[a] * n;
                        slack += 1e-5f * box[a];  // coordinates given one box length apart may round
                    }
                }
                r2 += m * m;
            }
            if (shifted < 0 || !(r2 <= slack * slack)) continue;
            fio::write({fio::SCREEN, IOUT},
                       "('*** ERROR: beads', I5, ' and', I5, \" of the initial conformation lie on each other's "
                       "periodic image\", /, '    (separation', 3(1PE11.3), ', box length', 1PE11.3, ' along ', A, "
                       "'):', /, '    the molecule meets its own image; move a bead or enlarge the box')",
                       i, j, d[0], d[1], d[2], box[shifted], std::string_view(axis_name[shifted]));
            stop_run();
        }
    }
}

void report_pullbacks(int IOUT, std::int32_t IMOL) {
    if (mode.workmode == 3 || springsqmax.IBOUNCE != 1) return;
    fio::write(IOUT,
               "('Molecule:', I3, '   Spring pull-backs at 0.9 of the limiting length:', I12, "
               "' of', I14, ' spring checks')",
               IMOL, dynamicsstate.NBOUNCE, dynamicsstate.NBOUNCECHECK);
}

}  // namespace vardolin
