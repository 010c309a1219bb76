// Spring side lists. For spring k from bead a to bead b, the left list holds the beads reached
// from a by walking along springs without passing through b, in breadth-first order (each
// layer in the order of the beads that reached it, each bead's neighbours in increasing bead
// number); the right list holds every other bead but a and b, in increasing bead number.
#include "sampling/sidelists.hpp"

#include <algorithm>

#include "records/run_records.hpp"
#include "records/sidelist_records.hpp"
#include "runtime/fio.hpp"

namespace vardolin {

void childrenbead(std::int32_t I, std::int32_t J, std::int32_t& FLAG) {
    FLAG = 0;
    for (int k = 1; k <= intbond.NBOND; ++k) {
        if ((intbond.IB1(k) == I && intbond.IB2(k) == J) || (intbond.IB1(k) == J && intbond.IB2(k) == I)) {
            FLAG = 1;
            return;
        }
    }
}

namespace {

// Neighbour lists of the springs: the beads joined to bead i by some spring are
// adj[start[i] .. start[i + 1] - 1], in increasing order and each once. A spring that joins a
// bead to itself makes the bead its own neighbour. Ends outside 1..N have no list.
struct Neighbours {
    std::int32_t start[MAXBEADS + 2];
    std::int32_t adj[2 * MAXBONDS];
};

void build_neighbours(Neighbours& nb, int n, int nbond) {
    std::int32_t count[MAXBEADS + 2] = {};
    auto in_range = [n](int i) { return i >= 1 && i <= n; };
    for (int k = 1; k <= nbond; ++k) {
        const int a = intbond.IB1(k), b = intbond.IB2(k);
        if (!in_range(a) || !in_range(b)) continue;
        ++count[a];
        if (b != a) ++count[b];
    }
    nb.start[1] = 0;
    for (int i = 1; i <= n; ++i) nb.start[i + 1] = nb.start[i] + count[i];
    std::int32_t fill[MAXBEADS + 2];
    std::copy(nb.start, nb.start + n + 2, fill);
    for (int k = 1; k <= nbond; ++k) {
        const int a = intbond.IB1(k), b = intbond.IB2(k);
        if (!in_range(a) || !in_range(b)) continue;
        nb.adj[fill[a]++] = b;
        if (b != a) nb.adj[fill[b]++] = a;
    }
    // Sort each list and drop repeated neighbours (several springs between the same beads).
    int out = 0;
    for (int i = 1; i <= n; ++i) {
        std::int32_t* first = nb.adj + nb.start[i];
        std::int32_t* last = nb.adj + nb.start[i + 1];
        std::sort(first, last);
        last = std::unique(first, last);
        nb.start[i] = out;
        for (std::int32_t* p = first; p != last; ++p) nb.adj[out++] = *p;
    }
    nb.start[n + 1] = out;
}

}  // namespace

void bouncelist() {
    const int nbond = intbond.NBOND;
    if (nbond < 1) return;
    const int n = pos.N;

    static Neighbours nb;
    build_neighbours(nb, n, nbond);

    // placed[i] == k marks bead i as placed while spring k is built.
    static std::int32_t placed[MAXBEADS + 1];
    std::fill(placed, placed + MAXBEADS + 1, 0);
    auto in_range = [n](int i) { return i >= 1 && i <= n; };

    for (int k = 1; k <= nbond; ++k) {
        const int a = intbond.IB1(k), b = intbond.IB2(k);
        if (in_range(a)) placed[a] = k;
        if (in_range(b)) placed[b] = k;

        // First layer: every neighbour of a except b, whether placed or not.
        int nleft = 0;
        if (in_range(a)) {
            for (int p = nb.start[a]; p < nb.start[a + 1]; ++p) {
                const int j = nb.adj[p];
                if (j == b) continue;
                bounceleft.LCHILD(k, ++nleft) = j;
                placed[j] = k;
            }
        }
        // Further layers: the beads appended so far, in list order, each adding its
        // neighbours that are not yet placed.
        for (int q = 1; q <= nleft; ++q) {
            const int r = bounceleft.LCHILD(k, q);
            for (int p = nb.start[r]; p < nb.start[r + 1]; ++p) {
                const int m = nb.adj[p];
                if (placed[m] == k) continue;
                bounceleft.LCHILD(k, ++nleft) = m;
                placed[m] = k;
            }
        }
        bounceleft.NCHILD(k) = nleft;

        // Second side: every bead that is neither on the first side nor a or b.
        int nright = 0;
        for (int j = 1; j <= n; ++j) {
            if (placed[j] != k) bounceright.LCHILD(k, ++nright) = j;
        }
        bounceright.NCHILD(k) = nright;

        const int nsum = nleft + nright + 2;
        if (nsum != n) {
            fio::write_list(fio::SCREEN, "Number of total children of spring", k,
                            " not equal to           number of beads");
            fio::write_list(fio::SCREEN, "Nchildren=", nsum, " N=", n);
            stop_run();
        }
    }
}

}  // namespace vardolin
