// The non-bonded pairs of the neighbour list against the loop over every listed pair: the
// energy and the forces bit for bit on random models while their beads move (periodic boxes,
// every type, odd parameters, repeated and reversed pairs), the same stops, and whole Monte
// Carlo and Brownian runs byte for byte. The force loop, in its one-pair and its eight-pair
// forms, against the force sum written out pair by pair.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dynamics/dynamics.hpp"
#include "e2e/program_run.hpp"
#include "records/records.hpp"
#include "sampling/nonbonded_energy.hpp"
#include "sampling/pair_grid.hpp"
#include "sampling/stops.hpp"
#include "sampling/swollen_chain.hpp"
#include "support/temp_dir.hpp"

using namespace vardolin;
using vardolin::testmodel::stops;
using vardolin::testmodel::swollen_chain;

namespace {

std::uint32_t bits(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Puts the default choice back whatever a test does.
struct PathGuard {
    ~PathGuard() { set_pair_path(PairPath::automatic); }
};

// The forces of the pairs written out plainly, one pair after the other in list order, by
// the force laws: the minimum-image vector, the pre-test on its coordinate differences (none
// for type 6; for type 7 its cutoff p2, else p3, else none), nothing beyond the cutoff, the
// law by type, -f U on the first bead and +f U on the second. A type-6 pair beyond
// 2^(1/6) p2 has no force and adds nothing (not even 0 times the direction of a bead gone to
// infinity).
std::vector<float> reference_forces() {
    std::vector<float> F(3 * pos.N, 0.0f);
    const float box[3] = {walldata.BOX(1), walldata.BOX(2), walldata.BOX(3)};
    for (int u = 1; u <= nonbonded.NNONBON; ++u) {
        const int t = nonbonded.ITYPENB(u), i = nonbonded.INB(u), j = nonbonded.JNB(u);
        const float p1 = nonbonded.PARNB(u, 1), p2 = nonbonded.PARNB(u, 2), p3 = nonbonded.PARNB(u, 3);
        float rc = t == 6 ? 1e30f : t == 7 ? (p2 > 0.0f ? p2 : p3 > 0.0f ? p3 : 1e30f) : p3;
        const bool cut = rc < 1e30f || (t != 6 && t != 7);
        float d[3];
        bool outside = false;
        for (int k = 0; k < 3; ++k) {
            d[k] = pos.X(k + 1, j) - pos.X(k + 1, i);
            if (box[k] > 0.0f) d[k] = d[k] - box[k] * std::round(d[k] / box[k]);
            if (std::fabs(d[k]) > rc) outside = true;
        }
        if (cut && outside) continue;
        const float r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (cut && r > rc) continue;
        const float q = p2 / r, q2 = q * q, x6 = q2 * q2 * q2;
        if (t == 6 && x6 < 0.5f) continue;
        float f = 0.0f;
        switch (t) {
            case 1: {
                const float r2 = r * r, r6 = r2 * r2 * r2;
                f = (12.0f * p1 / (r6 * r6) - 6.0f * p2 / r6) / r;
                break;
            }
            case 2: f = 2.0f * p2 * p1 * r * std::exp(-p2 * (r * r)); break;
            case 3: f = p2 * p1 * std::exp(-p2 * r); break;
            case 4: f = p2 <= 0.0f ? p1 / (r * r) : (p2 + 1.0f / r) * p1 * std::exp(-p2 * r) / r; break;
            case 5: f = 4.0f * p1 * (6.0f / r) * x6 * (2.0f * x6 - 1.0f); break;
            case 6: f = 4.0f * p1 * (6.0f / r) * x6 * (2.0f * x6 - 1.0f); break;
            case 7: f = p1; break;
            case 8: f = (60.0f / r) * p1 * (q2 * q2 - q2) * (q2 * q2) * (q2 * q2); break;
            case 9: f = (12.0f / r) * p1 * (q2 * q2 * (q2 * q2) * (q2 * q2)); break;
        }
        const float inv = 1.0f / r;
        for (int k = 0; k < 3; ++k) {
            const float fu = f * (d[k] * inv);
            F[3 * (i - 1) + k] += 0.0f - fu;
            F[3 * (j - 1) + k] += fu;
        }
    }
    return F;
}

std::vector<float> production_forces() {
    forces();
    return std::vector<float>(parfue.FUER.data(), parfue.FUER.data() + 3 * pos.N);
}

// Whether two force lists hold the same bits (NaN against NaN of any payload).
::testing::AssertionResult same_forces(const std::vector<float>& a, const std::vector<float>& b) {
    for (std::size_t c = 0; c < a.size(); ++c) {
        if (bits(a[c]) != bits(b[c]) && !(std::isnan(a[c]) && std::isnan(b[c])))
            return ::testing::AssertionFailure() << "component " << c << ": " << a[c] << " vs " << b[c];
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_energy(float a, float b) {
    if (bits(a) == bits(b) || (std::isnan(a) && std::isnan(b))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b;
}

void add(int i, int j, int t, float p1, float p2, float p3) {
    const int u = ++nonbonded.NNONBON;
    nonbonded.INB(u) = i;
    nonbonded.JNB(u) = j;
    nonbonded.ITYPENB(u) = t;
    nonbonded.PARNB(u, 1) = p1;
    nonbonded.PARNB(u, 2) = p2;
    nonbonded.PARNB(u, 3) = p3;
}

// Energy and forces by both loops at the current coordinates; the neighbour list's results
// must hold the same bits, and where every coordinate is finite the forces those of the plain
// sum. (A type-6 pair beyond its reach along one axis adds nothing even when another axis
// holds a coordinate that is not a number.)
void expect_same_sums(const std::string& what) {
    set_pair_path(PairPath::every_pair);
    const float e_all = nonbonded_energy();
    const std::vector<float> f_all = production_forces();
    set_pair_path(PairPath::neighbours);
    const float e_near = nonbonded_energy();
    const std::vector<float> f_near = production_forces();
    EXPECT_TRUE(same_energy(e_near, e_all)) << what;
    EXPECT_TRUE(same_forces(f_near, f_all)) << what;
    bool finite = true;
    for (int i = 1; i <= pos.N; ++i)
        for (int k = 1; k <= 3; ++k) finite = finite && std::isfinite(pos.X(k, i));
    if (finite) {
        EXPECT_TRUE(same_forces(f_all, reference_forces())) << what;
    }
}

// Moves every bead by a uniform amount within a (sometimes large) amplitude, and in a
// periodic box sometimes folds a bead by a box length.
void shake(std::mt19937& gen, float amplitude) {
    std::uniform_real_distribution<float> u(-amplitude, amplitude);
    for (int i = 1; i <= pos.N; ++i)
        for (int k = 1; k <= 3; ++k) pos.X(k, i) += u(gen);
    for (int k = 1; k <= 3; ++k) {
        const float box = walldata.BOX(k);
        if (box > 0.0f && gen() % 3 == 0) pos.X(k, 1 + gen() % pos.N) += box;
    }
}

}  // namespace

TEST(PairGrid, SwollenChainsGiveTheSumsOfEveryPairWhileTheyMove) {
    PathGuard guard;
    std::mt19937 gen(29);
    // Every pair of a chain listed with one type (the repulsive Lennard-Jones form as type 6,
    // and cut at its minimum as type 5), with the types mixed, in a periodic box smaller than
    // the chain, and listed in reverse and repeated.
    struct Case {
        const char* what;
        int n;
        float box;  // along x and z; 0 for none
        int mix;    // 0: type 6; 1: type 5; 2: every type; 3: types 5 and 6, pairs reversed and repeated
    };
    const Case cases[] = {{"type 6", 300, 0.0f, 0},           {"type 5", 300, 0.0f, 1},
                          {"every type", 120, 0.0f, 2},       {"periodic, every type", 150, 7.0f, 2},
                          {"periodic, type 6", 150, 5.0f, 0}, {"reversed and repeated", 100, 0.0f, 3}};
    for (const Case& c : cases) {
        reset_records();
        swollen_chain(gen, c.n, 0.7f);
        walldata.BOX(1) = c.box;
        walldata.BOX(3) = c.box;
        std::uniform_real_distribution<float> par(0.6f, 1.4f);
        for (int i = 1; i <= c.n; ++i)
            for (int j = i + 1; j <= c.n; ++j) {
                switch (c.mix) {
                    case 0: add(i, j, 6, 1.0f, 0.8f, 0.0f); break;
                    case 1: add(i, j, 5, 1.0f, 0.8f, 0.898f); break;
                    case 2: add(i, j, 1 + static_cast<int>(gen() % 9), par(gen), par(gen), 1.5f * par(gen)); break;
                    default:
                        add(j, i, 5 + static_cast<int>(gen() % 2), 1.0f, par(gen), 1.2f);
                        if (gen() % 4 == 0) add(i, j, 6, 0.5f, par(gen), 0.0f);
                }
            }
        pair_list_changed();
        set_pair_path(PairPath::neighbours);
        const PairSelection chosen = select_pairs(PairUse::forces);
        ASSERT_FALSE(chosen.every) << c.what;
        EXPECT_LT(chosen.count, nonbonded.NNONBON / 4) << c.what << ": the list leaves out most pairs";
        // Steps below the skin (the list is kept), beyond it (built anew) and far beyond.
        for (float amplitude : {0.01f, 0.01f, 0.05f, 0.3f, 0.01f, 2.0f}) {
            shake(gen, amplitude);
            expect_same_sums(std::string(c.what) + ", amplitude " + std::to_string(amplitude));
        }
    }
}

TEST(PairGrid, OddModelsGiveTheSumsOfEveryPair) {
    // Small clouds of beads with pairs drawn at random (a bead with itself included), cutoffs
    // at the pair distance or at a coordinate difference, infinite, undefined and negative
    // parameters and coordinates, coincident beads, periodic boxes.
    PathGuard guard;
    std::mt19937 gen(314);
    const float odd[] = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 1e-30f, 1e30f, -1.0f};
    auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
    reset_records();
    for (int model = 0; model < 600; ++model) {
        nonbonded.NNONBON = 0;
        const int n = 2 + pick(40);
        const float side = 1.0f + static_cast<float>(pick(5));
        std::uniform_real_distribution<float> coord(-side, side);
        pos.N = n;
        for (int i = 1; i <= n; ++i)
            for (int k = 1; k <= 3; ++k) pos.X(k, i) = coord(gen);
        if (pick(4) == 0) {
            const int a = 1 + pick(n), b = 1 + pick(n);
            for (int k = 1; k <= 3; ++k) pos.X(k, a) = pos.X(k, b);
        }
        std::uniform_real_distribution<float> par(-0.3f, 2.0f);
        const int npairs = 1 + pick(300);
        for (int u = 1; u <= npairs; ++u) {
            const int i = 1 + pick(n), j = 1 + pick(n);
            add(i, j, 1 + pick(9), par(gen), par(gen), par(gen));
            float d[3];
            for (int k = 0; k < 3; ++k) d[k] = pos.X(k + 1, j) - pos.X(k + 1, i);
            const int cut = nonbonded.ITYPENB(u) == 7 ? 2 : 3;
            switch (pick(6)) {
                case 0: nonbonded.PARNB(u, cut) = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]); break;
                case 1: nonbonded.PARNB(u, cut) = std::fabs(d[pick(3)]); break;
                case 2: nonbonded.PARNB(u, 1 + pick(3)) = odd[pick(8)]; break;
                default: break;
            }
        }
        for (int k = 1; k <= 3; ++k) walldata.BOX(k) = pick(3) == 0 ? 0.7f * side : 0.0f;
        pair_list_changed();
        for (int step = 0; step < 3; ++step) {
            if (step == 2 && pick(5) == 0) pos.X(1 + pick(3), 1 + pick(n)) = odd[2 + pick(3)];
            expect_same_sums("model " + std::to_string(model) + " step " + std::to_string(step));
            if (HasFailure()) return;
            shake(gen, 0.05f * side);
        }
    }
}

TEST(PairGrid, PairsWithoutAFormulaOrABeadStopAsInTheLoopOverEveryPair) {
    PathGuard guard;
    struct Case {
        const char* what;
        int type, j;
        float cutoff;
        bool stops;
    };
    // A chain of 40 beads 1 apart along x, every pair of type 5 with cutoff 1.5, and one more
    // pair from bead 1.
    const Case cases[] = {{"type 0 near", 0, 2, 1.5f, true},       {"type 10 far", 10, 30, 1.5f, false},
                          {"type 0, no box", 0, 30, -1.0f, false}, {"type 11, box beyond", 11, 30, 100.0f, true},
                          {"bead 41", 5, 41, 1.5f, true},          {"bead 0", 5, 0, 1.5f, true}};
    for (const Case& c : cases) {
        for (PairPath path : {PairPath::every_pair, PairPath::neighbours}) {
            reset_records();
            pos.N = 40;
            for (int i = 1; i <= 40; ++i) pos.X(1, i) = static_cast<float>(i);
            for (int i = 1; i <= 40; ++i)
                for (int j = i + 1; j <= 40; ++j) add(i, j, 5, 1.0f, 0.8f, 1.5f);
            add(1, c.j, c.type, 1.0f, 0.8f, c.cutoff);
            pair_list_changed();
            set_pair_path(path);
            EXPECT_EQ(stops(nonbonded_energy), c.stops) << c.what;
            EXPECT_EQ(stops(forces), c.stops) << c.what;
        }
    }
}

TEST(PairGrid, OnlyAListItsWriterAnnouncedGoesToTheNeighbourSearch) {
    // A list written without pair_list_changed() (after reset_records()) takes the loop over
    // every pair; once announced the neighbour list, which follows a list written anew and
    // announced again.
    PathGuard guard;
    set_pair_path(PairPath::neighbours);
    std::mt19937 gen(5);
    reset_records();
    swollen_chain(gen, 200, 0.7f);
    for (int i = 1; i <= 200; ++i)
        for (int j = i + 1; j <= 200; ++j) add(i, j, 6, 1.0f, 0.8f, 0.0f);
    EXPECT_TRUE(select_pairs(PairUse::energy).every);
    pair_list_changed();
    EXPECT_FALSE(select_pairs(PairUse::energy).every);
    expect_same_sums("first list");
    for (int u = 1; u <= nonbonded.NNONBON; ++u) nonbonded.PARNB(u, 2) = 1.6f;  // a longer reach
    pair_list_changed();
    expect_same_sums("second list");
    reset_records();
    EXPECT_TRUE(select_pairs(PairUse::forces).every);
}

namespace {

using vardolin::testing::run_in_process;
using vardolin::testing::RunResult;
using vardolin::testing::TempDir;

// Every file a run leaves in its folder, and its screen.
std::map<std::string, std::string> run_outputs(const std::map<std::string, std::string>& inputs,
                                               const std::string& main, int workmode) {
    TempDir dir;
    for (const auto& [name, text] : inputs) TempDir::write_file(name, text);
    const RunResult r = run_in_process(main + "\n", workmode, 0);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::map<std::string, std::string> out{{"(screen)", r.out}};
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        out[e.path().filename().string()] = TempDir::read_file(e.path().string());
    return out;
}

// The outputs of one run by each loop.
void expect_same_runs(const std::map<std::string, std::string>& inputs, const std::string& main, int workmode,
                      PairPath near) {
    PathGuard guard;
    set_pair_path(PairPath::every_pair);
    const auto all = run_outputs(inputs, main, workmode);
    set_pair_path(near);
    const auto neighbours = run_outputs(inputs, main, workmode);
    ASSERT_EQ(all.size(), neighbours.size());
    for (const auto& [name, text] : all) {
        ASSERT_TRUE(neighbours.count(name)) << name;
        EXPECT_TRUE(text == neighbours.at(name)) << main << ": " << name << " differs";
    }
}

std::string example(const char* name) {
    return TempDir::read_file((std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples" / name).string());
}

// A chain of n beads on a helix-like zigzag 1 apart, every pair but the bonded ones listed:
// type 6 of diameter 0.8, and every fifth pair type 5 with cutoff 1.5.
std::string chain_pairs(int n, const char* sep) {
    std::ostringstream s;
    s << (n - 1) * (n - 2) / 2 << "\n";
    for (int i = 1; i <= n; ++i)
        for (int j = i + 2; j <= n; ++j) {
            if ((i + j) % 5 == 0)
                s << i << sep << j << sep << "5" << sep << "1.0" << sep << "0.8" << sep << "1.5\n";
            else
                s << i << sep << j << sep << "6" << sep << "1.0" << sep << "0.8\n";
        }
    return s.str();
}

std::string chain_coordinates(int n, const char* tail) {
    std::ostringstream s;
    for (int i = 0; i < n; ++i) s << 0.8 * i << " " << 0.5 * (i % 2) << " " << 0.4 * (i % 3) << tail << "\n";
    return s.str();
}

}  // namespace

TEST(PairGrid, RunsGiveTheOutputsOfTheLoopOverEveryPair) {
    // The shipped Monte Carlo example through the neighbour list (its 36 pairs are too few for
    // the default choice), and a 40-bead chain in a Monte Carlo case and a free-draining
    // Brownian case of second order, with the default choice.
    expect_same_runs({{"chain.dat", example("chain.dat")}}, "chain.dat", 3, PairPath::neighbours);

    const int n = 40;
    std::ostringstream mc;
    mc << "pairs\nForty-bead chain\n2\n4000\n20\n4711\n1.0E-7\n4.1415E-14\n0.1\n"
       << n << "\n"
       << chain_coordinates(n, " 0.25") << n - 1 << "\n";
    for (int i = 1; i < n; ++i) mc << i << " " << i + 1 << " 2 3.0\n";
    mc << "0\n0\n" << chain_pairs(n, " ") << "300.0\n3\n*\n";
    expect_same_runs({{"pairs.dat", mc.str()}}, "pairs.dat", 3, PairPath::automatic);

    std::ostringstream mol;
    mol << "Forty-bead chain\n" << n << "\n";
    for (int i = 0; i < n; ++i) mol << "0.5\n";
    mol << n - 1 << "\n";
    for (int i = 1; i < n; ++i) mol << i << " " << i + 1 << " 2 3.0\n";
    mol << "0\n0\n" << chain_pairs(n, " ");
    std::string sim = example("bd-reduced-sim.txt");
    sim.replace(sim.find("20.0 "), 5, "2.0  ");  // TTRAJ
    sim.replace(sim.find("0.01 "), 5, "0.001");  // DELTAT
    sim.replace(sim.find("\n2 "), 3, "\n0 ");    // INTER: free draining
    sim.replace(sim.find("\n1 "), 3, "\n2 ");    // IORDER: second order
    const std::string main = "bd-log.txt\nbd-tra.txt\nmol.txt\ninit.txt\n-\n-\n-\n-\nsim.txt\n*\n";
    expect_same_runs(
        {{"bd.dat", main}, {"mol.txt", mol.str()}, {"init.txt", chain_coordinates(n, "")}, {"sim.txt", sim}}, "bd.dat",
        2, PairPath::automatic);
}
