#include "sampling/pair_grid.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "records/sampling_records.hpp"
#include "sampling/pair_types.hpp"

// How the neighbour list is kept exact. Each listed pair has a reach: for the types with a
// cutoff, the half-width of the pre-test box (on the nearest image in a periodic box); for
// type 6, the minimum-image distance 2^(1/6) |p2| beyond which (p2/r)^6 falls below 0.5.
// A pair whose beads lie farther apart than its reach adds exactly 0. The list holds every
// pair within its reach plus a skin, found through a cell grid in double precision, with a
// margin that covers the rounding of the single-precision tests of the pair loops (1e-4 of
// the reach and 1e-5 of the largest coordinate or box length, where those tests round to a
// few parts in 1e7). The list stays valid while no bead has moved by more than half the skin
// since it was built: then no pair has come nearer by more than the skin.
//
// How it is kept cheap. The index of a pair list (built once per list: the reach of every
// pair, and where the positions of two beads are) serves every build of the neighbour list;
// a build sorts the beads into a hashed cell grid, tries the beads of neighbouring cells,
// marks the positions of the pairs found in a bitmap over the list and reads them out in
// ascending order, with a copy of their beads, types and parameters, so that a step walks
// the list as it walks consecutive pairs.

namespace vardolin {

std::array<float, 3> box_lengths() { return {walldata.BOX(1), walldata.BOX(2), walldata.BOX(3)}; }

namespace {

// The choice between the neighbour list and the loop over every pair, and the skin
// (bench/bench_pairs; the figures are in bench/RESULTS.md). Below MIN_PAIRS listed pairs the
// loop over every pair is as fast as the list or faster; above it the list is faster while it
// leaves out a good share of the pairs, and once it holds more than MAX_SHARE of them walking
// it takes about as long as the loop over every pair, which needs no list.
constexpr int MIN_PAIRS = 256;
constexpr double MAX_SHARE = 0.6;
// The skin, as a share of the longest reach: wide enough that the list of a 1000-bead chain
// in free-draining Brownian dynamics lasts a few tens of steps.
constexpr double SKIN = 0.7;
// Margins over the reach, relative and (times the largest coordinate) absolute.
constexpr double REL = 1e-4;
constexpr double ABS = 1e-5;
// 2^(1/6): type 6 adds nothing beyond 2^(1/6) |p2|.
constexpr double TYPE6_REACH = 1.122462048309373;

enum Kind : std::uint8_t {
    NEVER,   // fails its pre-test wherever the beads are (a cutoff below 0)
    BOX,     // the pre-test box (on the nearest image in a periodic box)
    SPHERE,  // the minimum-image distance (type 6)
    ALWAYS,  // no finite reach, or a pair of a bead with itself
};

// A pair's reach: the half-width of its box, or |p2| of type 6 (its sphere has radius
// 2^(1/6) |p2|).
struct Reach {
    float r;
    Kind kind;
};

struct Index {
    std::uint64_t stamp = 0;
    int n = 0;
    int npairs = 0;
    bool usable = false;
    std::vector<Reach> reach;  // by position u - 1
    // Where the positions of the pair of beads a < b (0-based) are. A list in the order of
    // (a, b) without repeats, as a case lists every pair i < j, keeps the rows: the positions
    // row[a] .. row[a + 1] - 1 hold the pairs of a with the beads other[u - 1], ascending.
    // Any other list keeps a table over every pair of beads.
    bool sorted = false;
    std::vector<std::int32_t> row;     // n + 1
    std::vector<std::int32_t> other;   // by u - 1
    std::vector<std::int32_t> head;    // by a n + b: a position of that pair, or 0
    std::vector<std::int32_t> next;    // by u - 1: the next position of the same two beads, or 0
    std::vector<std::int32_t> always;  // the positions of kind ALWAYS
    double box_reach = 0.0;            // the longest reach of kind BOX
    double sphere_reach = 0.0;         // the longest reach of kind SPHERE
    bool any_box = false;
    bool any_sphere = false;
    bool uniform = true;  // every pair of kind BOX or SPHERE has the same kind and reach
    bool same = true;     // every pair has the type and the three parameters of the first

    // The neighbour list, for the box lengths and reference coordinates it was built at.
    bool listed = false;
    std::array<float, 3> box{};
    std::vector<double> ref;  // 3n coordinates, bead by bead
    double half_skin2 = 0.0;
    std::vector<std::uint64_t> marks;    // one bit per position, clear between builds
    std::vector<std::uint64_t> summary;  // one bit per word of marks that is not 0
    std::vector<std::int32_t> list;
    // The entries of the listed pairs, copied in the order of the list.
    std::vector<std::int32_t> li, lj, lt;
    std::vector<float> lp1, lp2, lp3;
};

Index indexes[2];
std::uint64_t stamps = 0;
PairPath chosen_path = PairPath::automatic;

// The reach of pair u for the given use.
void classify(PairUse use, int u, Kind& kind, float& reach) {
    const interactions::PairType* row = interactions::pair_type(nonbonded.ITYPENB(u));
    const interactions::Cutoff cutoff = row != nullptr ? row->cutoff : interactions::Cutoff::third;
    const float p2 = nonbonded.PARNB(u, 2);
    const float p3 = nonbonded.PARNB(u, 3);
    reach = 0.0f;
    if (cutoff == interactions::Cutoff::sphere) {
        reach = std::fabs(p2);
        kind = std::isfinite(reach) ? SPHERE : ALWAYS;
        return;
    }
    float rc;
    if (cutoff == interactions::Cutoff::third) {
        rc = p3;
    } else if (use == PairUse::energy) {
        rc = p2;
    } else {
        rc = p2 > 0.0f ? p2 : (p3 > 0.0f ? p3 : 1e30f);
        if (!(rc < 1e30f)) {  // the force has then neither pre-test nor cutoff
            kind = ALWAYS;
            return;
        }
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
    ix.reach.resize(np);
    ix.always.clear();
    ix.box_reach = ix.sphere_reach = 0.0;
    ix.any_box = ix.any_sphere = false;
    ix.uniform = true;
    ix.same = true;
    Reach first{0.0f, NEVER};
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
        ix.reach[u - 1] = {reach, kind};
        if (kind == ALWAYS) ix.always.push_back(u);
        if (kind != BOX && kind != SPHERE) continue;
        if (first.kind == NEVER) first = {reach, kind};
        ix.uniform = ix.uniform && first.kind == kind && first.r == reach;
        if (kind == BOX) {
            ix.any_box = true;
            ix.box_reach = std::max(ix.box_reach, static_cast<double>(reach));
        } else {
            ix.any_sphere = true;
            ix.sphere_reach = std::max(ix.sphere_reach, reach * TYPE6_REACH);
        }
    }
    // The rows when the list runs in the order of its pairs of beads.
    ix.sorted = true;
    long long last = -1;
    for (int u = 1; u <= np && ix.sorted; ++u) {
        const long long key = static_cast<long long>(std::min(nonbonded.INB(u), nonbonded.JNB(u)) - 1) * n +
                              (std::max(nonbonded.INB(u), nonbonded.JNB(u)) - 1);
        ix.sorted = key > last;
        last = key;
    }
    if (ix.sorted) {
        ix.row.assign(n + 1, 0);
        ix.other.resize(np);
        for (int u = 1; u <= np; ++u) {
            ++ix.row[std::min(nonbonded.INB(u), nonbonded.JNB(u))];
            ix.other[u - 1] = std::max(nonbonded.INB(u), nonbonded.JNB(u)) - 1;
        }
        ix.row[0] = 1;
        for (int a = 0; a < n; ++a) ix.row[a + 1] += ix.row[a];
        ix.head.clear();
        ix.next.clear();
    } else {
        ix.next.assign(np, 0);
        ix.head.assign(static_cast<std::size_t>(n) * n, 0);
        for (int u = np; u >= 1; --u) {
            const Kind kind = ix.reach[u - 1].kind;
            if (kind != BOX && kind != SPHERE) continue;
            const int i = nonbonded.INB(u);
            const int j = nonbonded.JNB(u);
            const std::size_t slot = static_cast<std::size_t>(std::min(i, j) - 1) * n + (std::max(i, j) - 1);
            ix.next[u - 1] = ix.head[slot];
            ix.head[slot] = u;
        }
    }
    for (int u = 2; u <= np && ix.same; ++u) {
        ix.same = nonbonded.ITYPENB(u) == nonbonded.ITYPENB(1);
        for (int m = 1; m <= 3; ++m)
            ix.same = ix.same && std::memcmp(nonbonded.PARNB.at(u, m), nonbonded.PARNB.at(1, m), sizeof(float)) == 0;
    }
    ix.marks.assign((static_cast<std::size_t>(np) + 63) / 64, 0);
    ix.summary.assign((ix.marks.size() + 63) / 64, 0);
}

// The nearest whole number to v, a tie either way (the list's margins cover the pair loops'
// choice), without a library call: the sum with 1.5 * 2^52 rounds v to a whole number.
inline double nearest_whole(double v) {
    constexpr double shift = 6755399441055744.0;
    return std::fabs(v) < 2251799813685248.0 ? (v + shift) - shift : v;
}

// A separation d along an axis of length L > 0 taken to its nearest image; one within half a
// box length is its own (no division for the pairs of a box larger than the molecule).
inline double nearest_separation(double d, double L) {
    return std::fabs(d) <= 0.5 * L ? d : d - L * nearest_whole(d / L);
}

// One axis of a cell grid: open (cells of the given width from origin on, as many as the
// beads reach) or periodic with length span, the beads folded into [0, span) and cut into
// `cells` cells. One cell along a periodic axis makes every bead a neighbour of every other
// along it.
struct Axis {
    double origin = 0.0;
    double span = 0.0;
    double width = 1.0;
    int cells = 1;
    bool cyclic = false;
};

constexpr int FAR_CELL = 1 << 20;  // open axes: cells beyond are one cell (a wider one)

int cell_of(const Axis& a, double v) {
    if (a.cyclic) {
        if (a.cells == 1) return 0;
        const double c = std::floor((v - a.span * std::floor(v / a.span)) / a.width);
        return c <= 0.0 ? 0 : (c >= a.cells - 1 ? a.cells - 1 : static_cast<int>(c));
    }
    const double c = std::floor((v - a.origin) / a.width);
    return c <= 0.0 ? 0 : (c >= FAR_CELL ? FAR_CELL : static_cast<int>(c));
}

// Cells at least h wide along the three axes, periodic where cyclic[k] (length box[k]).
void set_axes(Axis (&ax)[3], const std::vector<double>& x, int n, double h, const bool (&cyclic)[3],
              const std::array<float, 3>& box) {
    h *= 1.0 + 1e-9;  // the rounding of the cell coordinates
    for (int k = 0; k < 3; ++k) {
        Axis& a = ax[k];
        a = Axis{};
        a.cyclic = cyclic[k];
        if (a.cyclic) {
            a.span = box[k];
            const double c = std::min(std::floor(a.span / h), 1024.0);
            a.cells = c >= 3.0 ? static_cast<int>(c) : 1;
            a.width = a.span / a.cells;
        } else {
            double lo = x[k];
            for (int i = 1; i < n; ++i) lo = std::min(lo, x[3 * i + k]);
            a.origin = lo;
            a.width = h;
        }
    }
}

// Calls found(a, b) with a < b (0-based) for every two beads in neighbouring cells whose
// separation x_b - x_a passes near(dx, dy, dz), and perhaps for some twice. The cells are
// kept in a hash table of about four buckets per bead; the beads of a bucket that another
// cell shares are tried as well. Each bead tries the beads after it in its own bucket and the
// buckets of half its neighbour cells, the other half finding it in turn.
template <class Near, class Found>
void near_pairs(const std::vector<double>& x, int n, const Axis (&ax)[3], Near&& near, Found&& found) {
    static std::vector<int> first, bead, cells;
    static std::vector<unsigned> bucket;
    static std::vector<double> xs, ys, zs;
    int buckets = 64;
    while (buckets < 4 * n) buckets *= 2;
    const unsigned mask = static_cast<unsigned>(buckets - 1);
    const unsigned mult[3] = {73856093u, 19349663u, 83492791u};
    bucket.resize(n);
    cells.resize(3 * static_cast<std::size_t>(n));
    first.assign(buckets + 1, 0);
    bead.resize(n);
    xs.resize(n);
    ys.resize(n);
    zs.resize(n);
    for (int i = 0; i < n; ++i) {
        unsigned h = 0;
        for (int k = 0; k < 3; ++k) {
            cells[3 * i + k] = cell_of(ax[k], x[3 * i + k]);
            h ^= static_cast<unsigned>(cells[3 * i + k]) * mult[k];
        }
        bucket[i] = h & mask;
        ++first[bucket[i] + 1];
    }
    for (unsigned c = 0; c < mask + 1; ++c) first[c + 1] += first[c];
    // The beads bucket by bucket, with their coordinates in that order.
    for (int i = 0; i < n; ++i) {
        const int s = first[bucket[i]]++;  // first[c] ends bucket c afterwards
        bead[s] = i;
        xs[s] = x[3 * i];
        ys[s] = x[3 * i + 1];
        zs[s] = x[3 * i + 2];
    }
    for (int c = buckets; c > 0; --c) first[c] = first[c - 1];
    first[0] = 0;

    auto try_pair = [&](int s, int t) {
        if (near(xs[t] - xs[s], ys[t] - ys[s], zs[t] - zs[s])) {
            const int a = bead[s], b = bead[t];
            if (a != b) found(std::min(a, b), std::max(a, b));
        }
    };
    for (int s = 0; s < n; ++s) {
        const int a = bead[s];
        const unsigned own = bucket[a];
        for (int t = s + 1; t < first[own + 1]; ++t) try_pair(s, t);
        // The hash terms of the neighbouring cells along each axis, offsets -1, 0, +1 (only
        // 0 along a periodic axis of one cell).
        unsigned term[3][3];
        bool has[3][3];
        for (int k = 0; k < 3; ++k) {
            const int c = cells[3 * a + k];
            const int m = ax[k].cells;
            const bool single = ax[k].cyclic && m == 1;
            for (int d = -1; d <= 1; ++d) {
                const int cd = ax[k].cyclic ? (c + d + m) % m : c + d;
                term[k][d + 1] = static_cast<unsigned>(cd) * mult[k];
                has[k][d + 1] = !single || d == 0;
            }
        }
        // The offsets after (0, 0, 0) in the order of (dx, dy, dz).
        for (int dx = 0; dx <= 2; ++dx)
            for (int dy = 0; dy <= 2; ++dy)
                for (int dz = 0; dz <= 2; ++dz) {
                    if (dx * 9 + dy * 3 + dz <= 13 || !has[0][dx] || !has[1][dy] || !has[2][dz]) continue;
                    const unsigned c = (term[0][dx] ^ term[1][dy] ^ term[2][dz]) & mask;
                    for (int t = first[c]; t < first[c + 1]; ++t) try_pair(s, t);
                }
    }
}

// Calls f(u) for the positions u of the pair of beads a < b (0-based); with the uniform
// reach, perhaps for positions whose pairs have no reach (a superset is harmless).
template <class F>
inline void for_positions(const Index& ix, int a, int b, F&& f) {
    if (!ix.sorted) {
        for (int u = ix.head[static_cast<std::size_t>(a) * ix.n + b]; u != 0; u = ix.next[u - 1]) f(u);
        return;
    }
    int lo = ix.row[a];
    int hi = ix.row[a + 1];
    if (lo == hi) return;
    const std::int32_t* other = ix.other.data() - 1;  // other[u] for position u
    // Rows without gaps (every pair i < j listed) find it at once.
    const int guess = lo + (b - other[lo]);
    if (guess >= lo && guess < hi && other[guess] == b) {
        f(guess);
        return;
    }
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (other[mid] < b)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < ix.row[a + 1] && other[lo] == b) f(lo);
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
    for (int k = 0; k < 3; ++k) {
        if (std::isnan(box[k]) || std::isinf(box[k])) return false;
        cyclic[k] = box[k] > 0.0f;
        if (cyclic[k]) scale = std::max(scale, static_cast<double>(box[k]));
    }
    const double slack = ABS * scale + 1e-30;
    const double longest = std::max(ix.box_reach, ix.sphere_reach);
    const double skin = SKIN * longest;
    ix.half_skin2 = 0.25 * skin * skin;
    const double grow = 1.0 + REL;
    const std::vector<double>& x = ix.ref;
    std::uint64_t* marks = ix.marks.data();
    std::uint64_t* summary = ix.summary.data();
    auto mark = [marks, summary](int u) {
        const int w = (u - 1) >> 6;
        marks[w] |= std::uint64_t{1} << ((u - 1) & 63);
        summary[w >> 6] |= std::uint64_t{1} << (w & 63);
    };
    for (int u : ix.always) mark(u);

    // The separation of two beads taken to its nearest image along the periodic axes (none
    // without a periodic axis), and whether it lies within a box or a sphere of the given
    // half-width or radius.
    auto nearest = [&cyclic, &box](double& dx, double& dy, double& dz) {
        if (cyclic[0]) dx = nearest_separation(dx, box[0]);
        if (cyclic[1]) dy = nearest_separation(dy, box[1]);
        if (cyclic[2]) dz = nearest_separation(dz, box[2]);
    };
    auto in_box = [](double dx, double dy, double dz, double lim) {
        return std::fabs(dx) <= lim && std::fabs(dy) <= lim && std::fabs(dz) <= lim;
    };
    auto in_sphere = [](double dx, double dy, double dz, double lim) {
        return dx * dx + dy * dy + dz * dz <= lim * lim;
    };
    const Reach* reach = ix.reach.data();
    const bool boxes = ix.any_box, spheres = ix.any_sphere;
    const double box_lim = ix.box_reach * grow + slack + skin;
    const double sphere_lim = ix.sphere_reach * grow + slack + skin;
    // The pairs of beads near enough for the longest reach, on a grid that wraps around the
    // periodic axes: those of one reach all join the list; otherwise each by its own reach.
    Axis ax[3];
    set_axes(ax, x, n, std::max(boxes ? box_lim : 0.0, spheres ? sphere_lim : 0.0), cyclic, box);
    near_pairs(
        x, n, ax,
        [&](double dx, double dy, double dz) {
            nearest(dx, dy, dz);
            return (boxes && in_box(dx, dy, dz, box_lim)) || (spheres && in_sphere(dx, dy, dz, sphere_lim));
        },
        [&](int a, int b) {
            for_positions(ix, a, b, [&](int u) {
                if (ix.uniform) {
                    mark(u);
                    return;
                }
                const Reach& p = reach[u - 1];
                double dx = x[3 * b] - x[3 * a], dy = x[3 * b + 1] - x[3 * a + 1], dz = x[3 * b + 2] - x[3 * a + 2];
                nearest(dx, dy, dz);
                if (p.kind == BOX ? boxes && in_box(dx, dy, dz, p.r * grow + slack + skin)
                                  : spheres && in_sphere(dx, dy, dz, p.r * TYPE6_REACH * grow + slack + skin))
                    mark(u);
            });
        });

    // The marked positions in ascending order, the marks cleared for the next build.
    ix.list.clear();
    for (std::size_t v = 0; v < ix.summary.size(); ++v) {
        std::uint64_t words = summary[v];
        summary[v] = 0;
        for (; words != 0; words &= words - 1) {
            const std::size_t w = v * 64 + __builtin_ctzll(words);
            for (std::uint64_t m = marks[w]; m != 0; m &= m - 1)
                ix.list.push_back(static_cast<std::int32_t>(w * 64 + __builtin_ctzll(m) + 1));
            marks[w] = 0;
        }
    }
    const std::size_t m = ix.list.size();
    for (auto* v : {&ix.li, &ix.lj, &ix.lt}) v->resize(m);
    for (auto* v : {&ix.lp1, &ix.lp2, &ix.lp3}) v->resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        const int u = ix.list[k];
        ix.li[k] = nonbonded.INB(u);
        ix.lj[k] = nonbonded.JNB(u);
    }
    if (ix.same && m > 0) {  // no need to gather the rest from the whole list
        std::fill(ix.lt.begin(), ix.lt.end(), nonbonded.ITYPENB(1));
        std::fill(ix.lp1.begin(), ix.lp1.end(), nonbonded.PARNB(1, 1));
        std::fill(ix.lp2.begin(), ix.lp2.end(), nonbonded.PARNB(1, 2));
        std::fill(ix.lp3.begin(), ix.lp3.end(), nonbonded.PARNB(1, 3));
    } else {
        for (std::size_t k = 0; k < m; ++k) {
            const int u = ix.list[k];
            ix.lt[k] = nonbonded.ITYPENB(u);
            ix.lp1[k] = nonbonded.PARNB(u, 1);
            ix.lp2[k] = nonbonded.PARNB(u, 2);
            ix.lp3[k] = nonbonded.PARNB(u, 3);
        }
    }
    ix.box = box;
    ix.listed = true;
    return true;
}

// Whether some bead has moved by more than half the skin since the list was built (or has
// a coordinate that is not a number). In a periodic box every test of the list takes the
// nearest image, so a bead folded back by whole box lengths has moved by what is left.
bool moved_too_far(const Index& ix) {
    const double* ref = ix.ref.data();
    const bool periodic = ix.box[0] > 0.0f || ix.box[1] > 0.0f || ix.box[2] > 0.0f;
    for (int i = 1; i <= ix.n; ++i) {
        double d[3];
        for (int k = 0; k < 3; ++k) d[k] = pos.X(k + 1, i) - ref[3 * (i - 1) + k];
        if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= ix.half_skin2) continue;
        // Near enough on the nearest image (never farther than the separation itself)?
        if (!periodic) return true;
        double d2 = 0.0;
        for (int k = 0; k < 3; ++k) {
            if (ix.box[k] > 0.0f) d[k] = nearest_separation(d[k], ix.box[k]);
            d2 += d[k] * d[k];
        }
        if (!(d2 <= ix.half_skin2)) return true;
    }
    return false;
}

}  // namespace

void pair_list_changed() { samplingstate.PAIRLIST = ++stamps; }

void set_pair_path(PairPath path) { chosen_path = path; }

PairSelection select_pairs(PairUse use) {
    PairSelection every;
    every.count = nonbonded.NNONBON;
    every.i = nonbonded.INB.data();
    every.j = nonbonded.JNB.data();
    every.type = nonbonded.ITYPENB.data();
    every.p1 = nonbonded.PARNB.at(1, 1);
    every.p2 = nonbonded.PARNB.at(1, 2);
    every.p3 = nonbonded.PARNB.at(1, 3);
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
    }
    // A list with most of the pairs is no faster to walk than the pair list itself.
    if (chosen_path == PairPath::automatic && static_cast<double>(ix.list.size()) > MAX_SHARE * np) return every;
    return {false,          static_cast<int>(ix.list.size()),
            ix.list.data(), ix.li.data(),
            ix.lj.data(),   ix.lt.data(),
            ix.lp1.data(),  ix.lp2.data(),
            ix.lp3.data()};
}

}  // namespace vardolin
