// Spring pull-back, walls and periodic boundaries after each position update.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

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

// The nearest whole number of box lengths L in the coordinate q of a bead (halves away from
// zero). A coordinate that is not a number, or lies 2^31 box lengths or more away, belongs to a
// molecule that has run away: the run stops rather than count images that no integer holds.
std::int32_t box_lengths(float q, float L, std::int32_t bead, int axis) {
    const float n = nint_away(q / L);
    if (n >= -2147483648.0f && n < 2147483648.0f) return static_cast<std::int32_t>(n);
    fio::write(fio::SCREEN,
               "(' ***ERROR IN BOUNCEWALL. Bead', I5, ' coordinate', I2, ' =', 1PE10.3, "
               "' is not a number or beyond', /, '    the periodic images that can be counted "
               "(box length', 1PE10.3, ')')",
               bead, axis, q, L);
    stop_run();
}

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
    }

    // Spring image counters, from the positions before folding.
    FArray<std::int32_t, MAXBONDS>* img[3] = {&periodic.IMGX, &periodic.IMGY, &periodic.IMGZ};
    for (int b = 1; b <= intbond.NBOND; ++b) {
        const std::int32_t I = intbond.IB1(b);
        const std::int32_t J = intbond.IB2(b);
        for (int w = 1; w <= nwall; ++w) {
            const int t = walldata.itypewall(w);
            if (t < 6 || t > 8) continue;
            const int a = t - 5;
            const float L = box[a - 1];
            (*img[a - 1])(b) = (*img[a - 1])(b)-box_lengths(pos.X(a, I), L, I, a) + box_lengths(pos.X(a, J), L, J, a);
        }
    }

    for (int i = 1; i <= pos.N; ++i) {
        const float sigma = pos.SIGMA(i);
        for (int w = 1; w <= nwall; ++w) {
            const int t = walldata.itypewall(w);
            const float a = walldata.PARW(w, 1);
            const float e = walldata.PARW(w, 2);
            switch (t) {
                case 1:
                case 2:
                case 3: {
                    float& q = pos.X(t, i);
                    const WallRoom room = wall_room(t, a, e, sigma);
                    if (q > room.hi) q = 2.0f * room.hi - q;
                    if (q < room.lo) q = 2.0f * room.lo - q;
                    break;
                }
                case 4:
                case 5: {
                    const WallRoom room = wall_room(t, a, e, sigma);
                    const int dims = t == 4 ? 2 : 3;
                    float c[3] = {pos.X(1, i), pos.X(2, i), pos.X(3, i)};
                    reflect_radial(c, dims, room.lo, room.hi);
                    for (int k = 0; k < dims; ++k) pos.X(k + 1, i) = c[k];
                    break;
                }
                case 6:
                case 7:
                case 8: {
                    const int ax = t - 5;
                    const float L = box[ax - 1];
                    const std::int32_t n = box_lengths(pos.X(ax, i), L, i, ax);
                    if (n != 0) {
                        periodic.IMGB(ax, i) += n;
                        pos.X(ax, i) = pos.X(ax, i) - L * static_cast<float>(n);
                    }
                    break;
                }
                default:
                    fio::write(fio::SCREEN,
                               "('***ERROR IN BOUNCEWALL. Interaction type', I2, "
                               "' has not been programmed so far. (Sorry!)')",
                               t);
                    stop_run();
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
