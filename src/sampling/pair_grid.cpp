#include "sampling/pair_grid.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "records/sampling_records.hpp"

// How the neighbour list is kept exact. Each listed pair has a reach: for the types with a
// cutoff, the half-width of the pre-test box on the stored coordinates (no periodic image);
// for type 6, the minimum-image distance 2^(1/6) |p2| beyond which (p2/r)^6 falls below 0.5.
// A pair whose beads lie farther apart than its reach adds exactly 0. The list holds every
// pair within its reach plus a skin, found through a cell grid in double precision, with a
// margin that covers the rounding of the single-precision tests of the pair loops (1e-4 of
// the reach and 1e-5 of the largest coordinate or box length, where those tests round to a
// few parts in 1e7). The list stays valid while no bead has moved by more than half the skin
// since it was built: then no pair has come nearer by more than the skin.

namespace vardolin {

std::array<float, 3> box_lengths() { return {walldata.PARW(6, 1), walldata.PARW(7, 1), walldata.PARW(8, 1)}; }

namespace {

// Below this many listed pairs the plain loop is as fast as building and walking a list.
constexpr int MIN_PAIRS = 512;
// With more of the listed pairs than this share in the neighbour list, the plain loop, which
// walks the pair list in order in groups of eight, is faster than visiting the list.
constexpr double MAX_SHARE = 0.25;
// The skin, as a share of the longest reach.
constexpr double SKIN = 0.3;
// Margins over the reach, relative and (times the largest coordinate) absolute.
constexpr double REL = 1e-4;
constexpr double ABS = 1e-5;
// 2^(1/6): type 6 adds nothing beyond 2^(1/6) |p2|.
constexpr double TYPE6_REACH = 1.122462048309373;

enum Kind : std::uint8_t {
    NEVER,   // fails its pre-test wherever the beads are (a cutoff below 0)
    BOX,     // the pre-test box on the stored coordinates
    SPHERE,  // the minimum-image distance (type 6)
    ALWAYS,  // no finite reach, or a pair of a bead with itself
};

struct Index {
    std::uint64_t stamp = 0;
    int n = 0;
    int npairs = 0;
    bool usable = false;
    std::vector<Kind> kind;            // by position u - 1
    std::vector<float> reach;          // by position u - 1
    std::vector<std::int32_t> head;    // by (a - 1) n + b - 1, a < b: a position of that pair, or 0
    std::vector<std::int32_t> next;    // by u - 1: the next position of the same two beads, or 0
    std::vector<std::int32_t> always;  // the positions of kind ALWAYS
    double box_reach = 0.0;            // the longest reach of kind BOX
    double sphere_reach = 0.0;         // the longest reach of kind SPHERE
    bool any_box = false;
    bool any_sphere = false;

    // The neighbour list, for the box lengths and reference coordinates it was built at.
    bool listed = false;
    bool every = false;  // the list is too long to pay: the plain loop instead
    std::array<float, 3> box{};
    std::vector<double> ref;  // 3n coordinates, bead by bead
    double half_skin2 = 0.0;
    std::vector<std::uint64_t> marks;  // one bit per position, clear between builds
    std::vector<std::int32_t> list;
};

Index indexes[2];
std::uint64_t stamps = 0;
PairPath chosen_path = PairPath::automatic;

// The reach of pair u for the given use.
void classify(PairUse use, int u, Kind& kind, float& reach) {
    const int t = nonbonded.ITYPENB(u);
    const float p2 = nonbonded.PARNB(u, 2);
    const float p3 = nonbonded.PARNB(u, 3);
    reach = 0.0f;
    if (t == 6) {
        reach = std::fabs(p2);
        kind = std::isfinite(reach) ? SPHERE : ALWAYS;
        return;
    }
    float rc;
    if (use == PairUse::energy) {
        rc = t == 7 ? p2 : p3;
    } else if (t == 7) {
        rc = p2 > 0.0f ? p2 : (p3 > 0.0f ? p3 : 1e30f);
        if (!(rc < 1e30f)) {  // the force of type 7 has then neither pre-test nor cutoff
            kind = ALWAYS;
            return;
        }
    } else {
        rc = p3;
    }
    if (!std::isfinite(rc)) {
        kind = ALWAYS;
    } else if (rc < 0.0f) {
        kind = NEVER;
    } else {
        kind = BOX;
        reach = rc;
    }
}

void build_index(Index& ix, PairUse use) {
    const int n = pos.N;
    const int np = nonbonded.NNONBON;
    ix.stamp = samplingstate.PAIRLIST;
    ix.n = n;
    ix.npairs = np;
    ix.listed = false;
    ix.usable = n >= 1 && n <= MAXBEADS && np >= 1 && np <= MAXNONBON;
    if (!ix.usable) return;
    ix.kind.resize(np);
    ix.reach.resize(np);
    ix.next.assign(np, 0);
    ix.head.assign(static_cast<std::size_t>(n) * n, 0);
    ix.always.clear();
    ix.box_reach = ix.sphere_reach = 0.0;
    ix.any_box = ix.any_sphere = false;
    for (int u = 1; u <= np; ++u) {
        const int i = nonbonded.INB(u);
        const int j = nonbonded.JNB(u);
        if (i < 1 || i > n || j < 1 || j > n) {  // the plain loop reports it
            ix.usable = false;
            return;
        }
        Kind kind;
        float reach;
        classify(use, u, kind, reach);
        if (kind != NEVER && i == j) kind = ALWAYS;
        ix.kind[u - 1] = kind;
        ix.reach[u - 1] = reach;
        if (kind == ALWAYS) ix.always.push_back(u);
        if (kind != BOX && kind != SPHERE) continue;
        if (kind == BOX) {
            ix.any_box = true;
            ix.box_reach = std::max(ix.box_reach, static_cast<double>(reach));
        } else {
            ix.any_sphere = true;
            ix.sphere_reach = std::max(ix.sphere_reach, reach * TYPE6_REACH);
        }
        const std::size_t slot = static_cast<std::size_t>(std::min(i, j) - 1) * n + (std::max(i, j) - 1);
        ix.next[u - 1] = ix.head[slot];
        ix.head[slot] = u;
    }
    ix.marks.assign((static_cast<std::size_t>(np) + 63) / 64, 0);
}

// One axis of a cell grid: open (cells of the given width from origin on) or periodic with
// length span (the beads folded into [0, span)). One cell means every bead is a neighbour of
// every other along that axis.
struct Axis {
    double origin = 0.0;
    double span = 0.0;
    double width = 1.0;
    int cells = 1;
    bool cyclic = false;
};

int cell_of(const Axis& a, double v) {
    if (a.cells == 1) return 0;
    const double w = a.cyclic ? v - a.span * std::floor(v / a.span) : v - a.origin;
    const double c = std::floor(w / a.width);
    return c <= 0.0 ? 0 : (c >= a.cells - 1 ? a.cells - 1 : static_cast<int>(c));
}

// Cells at least h wide along the three axes, periodic where cyclic[k] (length box[k]);
// about as many cells as beads at most.
void set_axes(Axis (&ax)[3], const std::vector<double>& x, int n, double h, const bool (&cyclic)[3],
              const std::array<float, 3>& box) {
    h *= 1.0 + 1e-9;  // the rounding of the cell coordinates
    for (int k = 0; k < 3; ++k) {
        Axis& a = ax[k];
        a = Axis{};
        a.cyclic = cyclic[k];
        if (a.cyclic) {
            a.span = box[k];
        } else {
            double lo = x[k], hi = x[k];
            for (int i = 1; i < n; ++i) {
                lo = std::min(lo, x[3 * i + k]);
                hi = std::max(hi, x[3 * i + k]);
            }
            a.origin = lo;
            a.span = hi - lo;
        }
        const double c = std::min(std::floor(a.span / h), 1024.0);
        a.cells = c >= (a.cyclic ? 3.0 : 2.0) ? static_cast<int>(c) : 1;
        a.width = a.span / a.cells;
    }
    const long limit = std::max(64L, 2L * n);
    while (static_cast<long>(ax[0].cells) * ax[1].cells * ax[2].cells > limit) {
        Axis& a = *std::max_element(ax, ax + 3, [](const Axis& p, const Axis& q) { return p.cells < q.cells; });
        a.cells /= 2;
        if (a.cyclic && a.cells < 3) a.cells = 1;
        a.width = a.span / a.cells;
    }
}

// Calls visit(a, b) for every two beads a < b (0-based) in neighbouring cells.
template <class Visit>
void near_pairs(const std::vector<double>& x, int n, const Axis (&ax)[3], Visit&& visit) {
    static std::vector<int> cell, first, order, coord;
    const int n0 = ax[0].cells, n1 = ax[1].cells, n2 = ax[2].cells;
    const int ncells = n0 * n1 * n2;
    cell.resize(n);
    coord.resize(3 * static_cast<std::size_t>(n));
    first.assign(ncells + 1, 0);
    order.resize(n);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) coord[3 * i + k] = cell_of(ax[k], x[3 * i + k]);
        cell[i] = (coord[3 * i] * n1 + coord[3 * i + 1]) * n2 + coord[3 * i + 2];
        ++first[cell[i] + 1];
    }
    for (int c = 0; c < ncells; ++c) first[c + 1] += first[c];
    for (int i = 0; i < n; ++i) order[first[cell[i]]++] = i;  // first[c] now ends cell c
    for (int c = ncells; c > 0; --c) first[c] = first[c - 1];
    first[0] = 0;

    for (int a = 0; a < n; ++a) {
        int near[3][3];
        int count[3];
        for (int k = 0; k < 3; ++k) {
            const int c = coord[3 * a + k];
            const int m = ax[k].cells;
            count[k] = 0;
            if (m == 1) {
                near[k][count[k]++] = 0;
            } else if (ax[k].cyclic) {
                near[k][count[k]++] = (c + m - 1) % m;
                near[k][count[k]++] = c;
                near[k][count[k]++] = (c + 1) % m;
            } else {
                if (c > 0) near[k][count[k]++] = c - 1;
                near[k][count[k]++] = c;
                if (c + 1 < m) near[k][count[k]++] = c + 1;
            }
        }
        for (int p = 0; p < count[0]; ++p)
            for (int q = 0; q < count[1]; ++q)
                for (int r = 0; r < count[2]; ++r) {
                    const int c = (near[0][p] * n1 + near[1][q]) * n2 + near[2][r];
                    for (int s = first[c]; s < first[c + 1]; ++s) {
                        const int b = order[s];
                        if (b > a) visit(a, b);
                    }
                }
    }
}

// Builds the neighbour list at the current coordinates; false when some coordinate or box
// length is not finite (the plain loop then handles every pair).
bool build_list(Index& ix, const std::array<float, 3>& box) {
    const int n = ix.n;
    ix.ref.resize(3 * static_cast<std::size_t>(n));
    double scale = 0.0;
    for (int i = 1; i <= n; ++i) {
        for (int k = 1; k <= 3; ++k) {
            const float v = pos.X(k, i);
            if (!std::isfinite(v)) return false;
            ix.ref[3 * (i - 1) + (k - 1)] = v;
            scale = std::max(scale, static_cast<double>(std::fabs(v)));
        }
    }
    bool cyclic[3];
    bool periodic = false;
    for (int k = 0; k < 3; ++k) {
        if (std::isnan(box[k]) || std::isinf(box[k])) return false;
        cyclic[k] = box[k] > 0.0f;
        periodic = periodic || cyclic[k];
        if (cyclic[k]) scale = std::max(scale, static_cast<double>(box[k]));
    }
    const double slack = ABS * scale + 1e-30;
    const double longest = std::max(ix.box_reach, ix.sphere_reach);
    const double skin = SKIN * longest;
    ix.half_skin2 = 0.25 * skin * skin;
    const double grow = 1.0 + REL;
    const std::vector<double>& x = ix.ref;
    std::uint64_t* marks = ix.marks.data();
    auto mark = [marks](int u) { marks[(u - 1) >> 6] |= std::uint64_t{1} << ((u - 1) & 63); };
    for (int u : ix.always) mark(u);

    // The two tests, with the skin and the margins.
    auto in_box = [&](int a, int b, float reach) {
        const double lim = reach * grow + slack + skin;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(x[3 * b + k] - x[3 * a + k]) > lim) return false;
        return true;
    };
    auto in_sphere = [&](int a, int b, float reach) {
        const double lim = reach * TYPE6_REACH * grow + slack + skin;
        double r2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            double d = x[3 * b + k] - x[3 * a + k];
            if (cyclic[k]) d -= box[k] * std::round(d / box[k]);
            r2 += d * d;
        }
        return r2 <= lim * lim;
    };
    const std::int32_t* head = ix.head.data();
    const std::int32_t* next = ix.next.data();
    const Kind* kind = ix.kind.data();
    const float* reach = ix.reach.data();
    // With periodic axes the pre-test boxes lie in the stored coordinates and the type-6
    // spheres in the periodic images: one grid for each.
    const bool together = !periodic;
    const bool none[3] = {false, false, false};
    Axis ax[3];
    if (ix.any_box || (together && ix.any_sphere)) {
        const double h = (together ? longest : ix.box_reach) * grow + slack + skin;
        set_axes(ax, x, n, h, none, box);
        near_pairs(x, n, ax, [&](int a, int b) {
            for (int u = head[a * n + b]; u != 0; u = next[u - 1]) {
                const Kind k = kind[u - 1];
                if (k == BOX ? in_box(a, b, reach[u - 1]) : (together && in_sphere(a, b, reach[u - 1])))
                    mark(u);
            }
        });
    }
    if (!together && ix.any_sphere) {
        set_axes(ax, x, n, ix.sphere_reach * grow + slack + skin, cyclic, box);
        near_pairs(x, n, ax, [&](int a, int b) {
            for (int u = head[a * n + b]; u != 0; u = next[u - 1])
                if (kind[u - 1] == SPHERE && in_sphere(a, b, reach[u - 1])) mark(u);
        });
    }

    ix.list.clear();
    const std::size_t words = ix.marks.size();
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t m = marks[w];
        if (m == 0) continue;
        marks[w] = 0;
        do {
            ix.list.push_back(static_cast<std::int32_t>(w * 64 + __builtin_ctzll(m) + 1));
            m &= m - 1;
        } while (m != 0);
    }
    ix.box = box;
    ix.listed = true;
    return true;
}

// Whether some bead has moved by more than half the skin since the list was built (or has
// a coordinate that is not a number).
bool moved_too_far(const Index& ix) {
    const double* ref = ix.ref.data();
    for (int i = 1; i <= ix.n; ++i) {
        const double dx = pos.X(1, i) - ref[3 * (i - 1)];
        const double dy = pos.X(2, i) - ref[3 * (i - 1) + 1];
        const double dz = pos.X(3, i) - ref[3 * (i - 1) + 2];
        if (!(dx * dx + dy * dy + dz * dz <= ix.half_skin2)) return true;
    }
    return false;
}

}  // namespace

void pair_list_changed() { samplingstate.PAIRLIST = ++stamps; }

void set_pair_path(PairPath path) { chosen_path = path; }

PairSelection select_pairs(PairUse use) {
    const PairSelection every;
    if (chosen_path == PairPath::every_pair || samplingstate.PAIRLIST == 0) return every;
    const int np = nonbonded.NNONBON;
    if (chosen_path == PairPath::automatic && np < MIN_PAIRS) return every;
    Index& ix = indexes[use == PairUse::energy ? 0 : 1];
    if (ix.stamp != samplingstate.PAIRLIST || ix.n != pos.N || ix.npairs != np) build_index(ix, use);
    if (!ix.usable) return every;
    const std::array<float, 3> box = box_lengths();
    if (!ix.listed || box != ix.box || moved_too_far(ix)) {
        if (!build_list(ix, box)) {
            ix.listed = false;
            return every;
        }
        ix.every = chosen_path == PairPath::automatic && static_cast<double>(ix.list.size()) > MAX_SHARE * np;
    }
    if (ix.every) return every;
    return {false, ix.list.data(), static_cast<int>(ix.list.size())};
}

}  // namespace vardolin
