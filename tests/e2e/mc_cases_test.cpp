// Whole Monte Carlo cases through the program: every file a case writes, checked against its
// layout, and the checks of the driver that stop a case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

const std::string kReal9 = R"([ -]\d\.\d\dE[+-]\d\d)";  // 1PE9.2

bool matches(const std::string& line, const std::string& re) { return std::regex_match(line, std::regex(re)); }

ChainCase first_case() {
    ChainCase c;
    c.generic = "first";
    c.nmol = 3;
    c.nsteps = 2000;  // 2000 blocks: a conformation every 200, a report every 100
    c.nconf = 10;
    c.deltamc = "0.2";
    c.beads = {"0.0 0.0 0.0 0.5", "0.6 0.3 0.0 0.5", "1.0 0.9 0.2 0.5"};
    return c;
}

ChainCase second_case() {
    ChainCase c;
    c.generic = "second";
    c.nmol = 2;
    c.nsteps = 1000;  // 1000 blocks: a conformation every 200, a report every 50
    c.nconf = 5;
    c.iseed = 999;  // not used: the generator is seeded once per run
    c.deltamc = "0.25";
    c.beads = {"0.0 0.0 0.0 0.4", "0.5 0.5 0.0 0.4"};
    return c;
}

// The conformation records at the end of a Monte Carlo trajectory file: imol, iconf and the
// coordinates of each record, in file order.
struct TmcRecord {
    int imol, iconf;
    std::vector<double> x;
};
std::vector<TmcRecord> tail_records(const std::string& text, int nmol, int nconf, int n) {
    const std::vector<std::string> tok = tokens_of(text);
    const std::size_t per = 2 + 3 * static_cast<std::size_t>(n);
    const std::size_t count = static_cast<std::size_t>(nmol) * (nconf + 1);
    std::vector<TmcRecord> recs;
    if (tok.size() < per * count) return recs;
    for (std::size_t r = 0, k = tok.size() - per * count; r < count; ++r) {
        TmcRecord rec{std::stoi(tok[k]), std::stoi(tok[k + 1]), {}};
        for (std::size_t j = 2; j < per; ++j) rec.x.push_back(std::stod(tok[k + j]));
        recs.push_back(rec);
        k += per;
    }
    return recs;
}

TEST(MonteCarloCases, TwoCasesWriteEveryFileInItsLayout) {
    TempDir dir;
    const ChainCase c1 = first_case();
    const ChainCase c2 = second_case();
    TempDir::write_file("in.dat", c1.text() + c2.text() + "*\n");
    const RunResult r = run_in_process("in.dat\n");
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    // Only the named files remain: the log and the trajectory file are scratch files.
    EXPECT_EQ(
        files_in(dir.path()),
        (std::set<std::string>{"in.dat", "brown001in.dat", "molec001in.dat", "initc001in.dat", "brown002in.dat",
                               "molec002in.dat", "initc002in.dat", "first-tmc.txt", "first-res.txt", "first-val.txt",
                               "second-tmc.txt", "second-res.txt", "second-val.txt", "finalcoorin.dat"}));
    EXPECT_EQ(lines_of(TempDir::read_file("brown001in.dat")).at(0), "     3");
    EXPECT_EQ(lines_of(TempDir::read_file("brown002in.dat")).at(0), "     2");

    // Screen: file announcements, run summary, reports and the end of the run.
    const std::string& out = r.out;
    const std::vector<std::string> expected = {
        "Open Monte Carlo trajectory file:" + padded("first-tmc.txt", 30),
        "Open Monte Carlo results file:" + padded("first-res.txt", 30),
        "Open Monte Carlo summary file for multiexecution:" + padded("first-val.txt", 30),
        "* Simulation data file is open: " + padded("brown001in.dat", 30),
        "* Molecular (mechanical) file is open: " + padded("molec001in.dat", 30),
        "** Initial coordinates file is open: " + padded("initc001in.dat", 30),
        "\nUnit of length= 1.000E-07 cm\nUnit of energy=",
        "erg\nUnit of time= 1.000E+00 s\n\n",
        std::string("** There is no flow field (itypeflow=0)\n** There is no electric field (itypeelec=0)\n"
                    "** There are no interaction with walls (itypewall=0)\n** There are no special data\n"
                    "Unit of length = 1.000E-07\nUnit of energy ="),
        std::string("\nUnit of time = 1.000E+00\nTemperature (Kelvin) taken as 1.000E+02\n"),
        std::string("** Other variables\n   * Deltatconf (time between conformations)= 4.0000E+01\n"
                    "   * Deltatblock (time for each block of steps)= 2.0000E-01\n Monitored properties are:\n"),
        std::string("Molecule:  1 conformation:     0  Pot.Energy="),
        std::string("Molecule:  1 conformation:     1  Pot.Energy="),
        std::string("Molecule:  3 conformation:    10  Pot.Energy="),
        std::string("Molecule:  2 conformation:     5  Pot.Energy="),
        std::string("Molecule:  1   Initial coords. of bead no. 1 and n are:\n          "
                    " 0.000E+00 0.000E+00 0.000E+00 1.000E+00 9.000E-01 2.000E-01\n"),
        std::string("Molecule:  3   Final coords. of bead no. 1 and n are:\n "),
        std::string(" \tWrite finalcoords\n"),
        std::string(" **** END OF INPUTFILE. END OF CALCULATIONS\n")};
    for (const std::string& line : expected) EXPECT_NE(out.find(line), std::string::npos) << line;
    EXPECT_EQ(out.find("Previous heating time"), std::string::npos);
    EXPECT_EQ(count_of(out, " Calculated properties are:"), 2);
    // 20 reports per molecule: 3 molecules of the first case, 2 of the second.
    EXPECT_EQ(count_of(out, " conformation:"), 100);
    // The second molecule starts from the first one's last conformation.
    EXPECT_EQ(count_of(out, "Reached end-of-file in initial coords. file"), 2 + 1);

    // Results files: banner, names, the case echo, rejection statistics and the results block.
    for (const ChainCase* c : {&c1, &c2}) {
        SCOPED_TRACE(c->generic);
        const std::vector<std::string> res = lines_of(TempDir::read_file(c->generic + "-res.txt"));
        ASSERT_GT(res.size(), 24u);
        EXPECT_EQ(res[0], "");
        EXPECT_EQ(res[3], std::string(25, ' ') + "Program QUENTARISO");
        EXPECT_EQ(res[9], "Main results file (THIS FILE): " + padded(c->generic + "-res.txt", 30));
        EXPECT_EQ(res[10], "MonteCarlo trajectory file: " + padded(c->generic + "-tmc.txt", 30));
        const std::size_t n = res.size();
        EXPECT_EQ(res[n - 11], "");
        EXPECT_EQ(res[n - 10], "* Monte Carlo rejection statistics");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(res[n - 9], m,
                                     std::regex(R"(    Rejected conformations \(last molecule\) :( {0,8}\d+))")));
        const int nrej = std::stoi(m[1]);
        ASSERT_TRUE(std::regex_match(res[n - 8], m,
                                     std::regex(R"(    Accepted conformations \(last molecule\) :( {0,8}\d+))")));
        const int nacc = std::stoi(m[1]);
        EXPECT_EQ(nrej + nacc, c->nsteps);  // one Metropolis step per block, no heating
        ASSERT_TRUE(std::regex_match(res[n - 7], m, std::regex(R"(    Percent of rejected :(\d\d\.\d\d|\s\d\.\d\d))")));
        EXPECT_NEAR(std::stod(m[1]), 100.0 * nrej / (nrej + nacc), 0.006);
        EXPECT_EQ(res[n - 6], "");
        EXPECT_EQ(res[n - 5], " Calculated properties are:");
        EXPECT_NE(res[n - 4].find("Square 1-N distance"), std::string::npos);
        EXPECT_NE(res[n - 3].find("Square radius of gyration"), std::string::npos);
        EXPECT_TRUE(matches(res[n - 2], " 2 Averages  :" + kReal9 + kReal9)) << res[n - 2];
        EXPECT_TRUE(matches(res[n - 1], " 2 Std.Errors:" + kReal9 + kReal9)) << res[n - 1];

        // Summary file: average and error of each property, one free-format record each,
        // holding the values of the results block to its printed digits.
        const std::vector<std::string> val = lines_of(TempDir::read_file(c->generic + "-val.txt"));
        ASSERT_EQ(val.size(), 4u);
        const std::vector<std::string> avg = tokens_of(res[n - 2].substr(14));
        const std::vector<std::string> err = tokens_of(res[n - 1].substr(14));
        for (int ip = 0; ip < 2; ++ip) {
            for (const auto& [line, printed] : {std::pair{val[2 * ip], avg[ip]}, std::pair{val[2 * ip + 1], err[ip]}}) {
                EXPECT_TRUE(matches(line, R"( +-?\d\.\d{7}E[+-]\d\d)") && line.size() == 16) << line;
                EXPECT_NEAR(std::stod(line), std::stod(printed), 0.006 * std::fabs(std::stod(printed)));
            }
        }
        EXPECT_GT(std::stod(val[0]), 0.0);
        EXPECT_GT(std::stod(val[1]), 0.0);  // several molecules give a standard error
    }

    // Monte Carlo trajectory files: the two names first; at the end one record per molecule for
    // its conformation 0 and one per stored conformation.
    std::vector<TmcRecord> last;
    for (const ChainCase* c : {&c1, &c2}) {
        SCOPED_TRACE(c->generic);
        const std::string text = TempDir::read_file(c->generic + "-tmc.txt");
        const std::vector<std::string> tmc = lines_of(text);
        ASSERT_GT(tmc.size(), 2u);
        EXPECT_EQ(tmc[0], " " + padded(c->generic + "-tmc.txt", 30));
        EXPECT_EQ(tmc[1], " " + padded(c->generic + "-res.txt", 30));
        const int n = static_cast<int>(c->beads.size());
        last = tail_records(text, c->nmol, c->nconf, n);
        ASSERT_EQ(last.size(), static_cast<std::size_t>(c->nmol * (c->nconf + 1)));
        for (int imol = 1, k = 0; imol <= c->nmol; ++imol)
            for (int iconf = 0; iconf <= c->nconf; ++iconf, ++k) {
                EXPECT_EQ(last[k].imol, imol);
                EXPECT_EQ(last[k].iconf, iconf);
            }
        // Conformation 0 of the first molecule is the initial conformation of the case.
        EXPECT_NEAR(last[0].x[3], c == &c1 ? 0.6 : 0.5, 1e-6);
        // Each molecule starts from the previous one's last conformation.
        for (int imol = 2; imol <= c->nmol; ++imol)
            EXPECT_EQ(last[(imol - 1) * (c->nconf + 1)].x, last[(imol - 1) * (c->nconf + 1) - 1].x);
    }

    // Final coordinates: the second case's last conformation, in cm, one bead per line.
    const std::vector<std::string> fin = lines_of(TempDir::read_file("finalcoorin.dat"));
    ASSERT_EQ(fin.size(), 2u);
    const std::string e16 = R"( {3}[ -]\d\.\d{6}E[+-]\d\d)";
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(matches(fin[i], e16 + e16 + e16)) << fin[i];
        const std::vector<std::string> v = tokens_of(fin[i]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::stod(v[k]), last.back().x[3 * i + k] * 1e-7,
                        1e-5 * std::fabs(last.back().x[3 * i + k] * 1e-7) + 1e-20);
    }
}

// A unit of length near the top of single precision: a coordinate in cm beyond that range is
// written as the number it is (the reduced coordinate of the trajectory file times the unit),
// not as Infinity; the properties in cm are left without value, as any property that is not a
// finite number.
TEST(MonteCarloCases, FinalCoordinatesBeyondSinglePrecisionKeepTheirValue) {
    TempDir dir;
    ChainCase c;
    c.nmol = 1;
    c.nconf = 1;
    c.unitl = "3.0E+38";
    c.beads = {"0.0 0.0 0.0 0.5", "1.0 0.0 0.0 0.5", "2.0 0.0 0.0 0.5"};
    TempDir::write_file("in.dat", c.text() + "*\n");
    const RunResult r = run_in_process("in.dat\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<TmcRecord> last = tail_records(TempDir::read_file("chain-tmc.txt"), 1, 1, 3);
    ASSERT_EQ(last.size(), 2u);
    const std::vector<std::string> fin = lines_of(TempDir::read_file("finalcoorin.dat"));
    ASSERT_EQ(fin.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::string> v = tokens_of(fin[i]);
        ASSERT_EQ(v.size(), 3u) << fin[i];
        for (int k = 0; k < 3; ++k) {
            const double cm = last.back().x[3 * i + k] * 3.0e38;
            EXPECT_NEAR(std::stod(v[k]), cm, 1e-6 * std::fabs(cm) + 1e-30) << fin[i];
        }
    }
    EXPECT_GT(std::fabs(std::stod(tokens_of(fin[2])[0])), 3.4e38);  // beyond single precision
}

TEST(MonteCarloCases, GenericNameIsCutTo22Characters) {
    TempDir dir;
    ChainCase c = first_case();
    c.generic = "abcdefghijklmnopqrstuvwxyz";
    c.nmol = -1;  // the case input refuses it once the case files are open
    TempDir::write_file("in.dat", c.text() + "*\n");
    const RunResult r = run_in_process("in.dat\n");
    EXPECT_EQ(r.status, 1);  // the stop after the case input's message
    EXPECT_EQ(r.out.find("END OF CALCULATIONS"), std::string::npos);
    const std::set<std::string> files = files_in(dir.path());
    for (const char* suffix : {"-tmc.txt", "-res.txt", "-val.txt"})
        EXPECT_EQ(files.count(std::string("abcdefghijklmnopqrstuv") + suffix), 1u) << suffix;
}

TEST(MonteCarloCases, TooManyMoleculesStopAfterTheSimulationDataFile) {
    for (const int nmol : {2038, 2039}) {
        SCOPED_TRACE(nmol);
        TempDir dir;
        ChainCase c = first_case();
        c.nmol = nmol;
        c.nsteps = 1000;
        c.nconf = 1;
        c.beads = {"0 0 0 0.5", "1 0 0 0.5"};
        // 2038 molecules run (quickly: 1000 steps each); 2039 stop with the message.
        TempDir::write_file("in.dat", c.text() + "*\n");
        const RunResult r = run_in_process("in.dat\n");
        const std::string msg = "ERROR:\nnumber of molec or subtraj=  2039 must be less or equal than  2038\n";
        if (nmol == 2039) {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.out.find("   * Number of molecules =  2039\n"), std::string::npos);
            EXPECT_NE(r.out.find(msg), std::string::npos);
            EXPECT_EQ(r.out.find("Molecular (mechanical) file is open"), std::string::npos);
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out.find("number of molec or subtraj"), std::string::npos);
            // More than 100 molecules: no per-molecule coordinate lines.
            EXPECT_EQ(r.out.find("Initial coords. of bead"), std::string::npos);
            EXPECT_EQ(r.out.find("Final coords. of bead"), std::string::npos);
        }
    }
}

// A case without molecules is converted and samples nothing: the screen and the results file
// say so in place of statistics and averages, and the summary file stays empty. It does so
// also after a case that left a property set behind.
TEST(MonteCarloCases, CaseWithoutMoleculesSaysSoInPlaceOfResults) {
    TempDir dir;
    ChainCase before = second_case();
    ChainCase c = first_case();
    c.nmol = 0;
    c.nsteps = 0;  // nothing is stored, which only matters when there are molecules
    TempDir::write_file("in.dat", before.text() + c.text() + "*\n");
    const RunResult r = run_in_process("in.dat\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string notice = "\n* No molecule was run (NMOL = 0): nothing was sampled and no property averaged\n";
    const std::string out = r.out.substr(r.out.find("Open Monte Carlo trajectory file:first"));
    EXPECT_NE(out.find(notice), std::string::npos);
    EXPECT_EQ(out.find("Molecule:"), std::string::npos);
    EXPECT_EQ(out.find("Rejected conformations"), std::string::npos);
    EXPECT_EQ(out.find("Averages"), std::string::npos);
    EXPECT_NE(out.find(" **** END OF INPUTFILE. END OF CALCULATIONS\n"), std::string::npos);
    const std::string res = TempDir::read_file("first-res.txt");
    EXPECT_NE(res.find(notice), std::string::npos);
    EXPECT_EQ(res.find("Averages"), std::string::npos);
    EXPECT_EQ(TempDir::read_file("first-val.txt"), "");
}

// The lines the molecule loop prints at its limits: the per-molecule coordinate lines up to 100
// molecules only, a report before the first stored conformation with the property set the run
// holds (none in its first case, the previous case's last one after that), and a percentage
// of 100 that does not fit its field.
TEST(MonteCarloCases, MoleculeLoopLinesAtTheirLimits) {
    TempDir dir;
    auto two_beads = [](const std::string& generic, int nmol) {
        ChainCase c;
        c.generic = generic;
        c.nmol = nmol;
        c.nsteps = 1000;  // 1000 blocks: a conformation every 100, a report every 50
        c.nconf = 10;
        c.beads = {"0 0 0 0.5", "1 0 0 0.5"};
        return c;
    };
    const ChainCase hundred = two_beads("hundred", 100);
    const ChainCase more = two_beads("more", 101);
    ChainCase stuck = two_beads("stuck", 1);
    stuck.deltamc = "1000.0";  // every step stretches the stiff spring beyond any acceptance
    stuck.spring_h = "1000.0";
    TempDir::write_file("in.dat", hundred.text() + more.text() + stuck.text() + "*\n");
    const RunResult r = run_in_process("in.dat\n");
    ASSERT_EQ(r.status, 0) << r.err;

    const std::string& out = r.out;
    const std::size_t second = out.find("Open Monte Carlo trajectory file:more");
    const std::size_t third = out.find("Open Monte Carlo trajectory file:stuck");
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);
    const std::string first_case = out.substr(0, second);
    const std::string second_case = out.substr(second, third - second);
    const std::string third_case = out.substr(third);

    EXPECT_EQ(count_of(first_case, "   Initial coords. of bead no. 1 and n are:\n"), 100);
    EXPECT_EQ(count_of(first_case, "   Final coords. of bead no. 1 and n are:\n"), 100);
    EXPECT_EQ(count_of(second_case, "coords. of bead no. 1"), 0);
    EXPECT_EQ(count_of(third_case, "coords. of bead no. 1"), 2);
    EXPECT_EQ(count_of(first_case, " conformation:"), 100 * 20);

    // Reports after blocks 50 and 100: conformations 0 and 1. The first one of the run has no
    // property set yet.
    const std::vector<std::string> lines = lines_of(first_case);
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.rfind("Molecule:  1 conformation:", 0) == 0; });
    ASSERT_LT(at + 4, lines.end());
    EXPECT_TRUE(matches(at[0], R"(Molecule:  1 conformation:     0  Pot\.Energy=[ -]\d\.\d{3}E[+-]\d\d)")) << at[0];
    EXPECT_EQ(at[3], " 0 Properties:");
    EXPECT_EQ(at[4].rfind("Molecule:  1 conformation:     1  Pot.Energy=", 0), 0u) << at[4];
    EXPECT_TRUE(matches(at[7], " 2 Properties:" + kReal9 + kReal9)) << at[7];

    // The second case's first report shows the first case's last stored property set.
    std::string last_props;
    for (const std::string& l : lines)
        if (l.rfind(" 2 Properties:", 0) == 0) last_props = l;
    const std::vector<std::string> lines2 = lines_of(second_case);
    const auto at2 = std::find_if(lines2.begin(), lines2.end(),
                                  [](const std::string& l) { return l.rfind("Molecule:  1 conformation:", 0) == 0; });
    ASSERT_LT(at2 + 3, lines2.end());
    EXPECT_EQ(at2[0].rfind("Molecule:  1 conformation:     0", 0), 0u);
    EXPECT_EQ(at2[3], last_props);

    EXPECT_NE(third_case.find("    Rejected conformations (last molecule) :     1000\n"
                              "    Accepted conformations (last molecule) :        0\n"
                              "    Percent of rejected :*****\n"),
              std::string::npos);
    EXPECT_NE(TempDir::read_file("stuck-res.txt").find("\n    Percent of rejected :*****\n"), std::string::npos);

    // The molecule that accepted no move is flagged on the screen and in the results file, and
    // only that one.
    const std::string warning =
        "WARNING! Molecule:    1 accepted no Monte Carlo move (      1000 steps rejected):\n"
        "   its conformations are all its starting one, not a sample\n";
    EXPECT_EQ(count_of(out, "WARNING! Molecule:"), 1);
    EXPECT_NE(third_case.find(warning), std::string::npos);
    EXPECT_NE(TempDir::read_file("stuck-res.txt").find(warning), std::string::npos);
}

// The generator is seeded once per run: the second case continues the first case's sequence
// whatever its own seed, and differs from the same case run first with that seed.
TEST(MonteCarloCases, SecondCaseContinuesTheFirstCasesRandomNumbers) {
    ChainCase first;
    first.generic = "one";
    first.beads = {"0 0 0 0.5", "1 0 0 0.5", "2 0 0 0.5"};
    auto second_with_seed = [&](int seed) {
        ChainCase c = first;
        c.generic = "two";
        c.iseed = seed;
        return c;
    };
    auto summary_of_two = [&](const std::string& text) {
        TempDir dir;
        TempDir::write_file("in.dat", text + "*\n");
        const RunResult r = run_in_process("in.dat\n");
        EXPECT_EQ(r.status, 0) << r.err;
        return TempDir::read_file("two-val.txt") + TempDir::read_file("finalcoorin.dat");
    };
    const std::string with_999 = summary_of_two(first.text() + second_with_seed(999).text());
    const std::string with_1 = summary_of_two(first.text() + second_with_seed(1).text());
    const std::string alone = summary_of_two(second_with_seed(first.iseed).text());
    EXPECT_EQ(with_999, with_1);
    EXPECT_NE(with_999, alone);
}

TEST(MonteCarloCases, ExtendedOptionsKeepTheLogAndAFormattedTrajectory) {
    TempDir dir;
    ChainCase c = second_case();
    c.generic = "ext";
    c.icase = "12";
    c.visc = "0.01";
    c.molw = "5000.0";
    TempDir::write_file("in.dat", c.text() + "*\n");
    const RunResult r = run_in_process("in.dat\n", 3, 1);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const std::string& line :
         {"Log/Results file is open: " + padded("ext-log.txt", 30) + "\n",
          std::string("NEW CASE ") + std::string(50, '=') + "\n",
          "Begin data reading in Monte Carlo mode\nOpen trajectory file:" + padded("ext-tra.txt", 30) +
              "\n   Write heading lines with names of the other files...\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;

    const std::vector<std::string> log = lines_of(TempDir::read_file("ext-log.txt"));
    ASSERT_GT(log.size(), 12u);
    EXPECT_EQ(log[3], std::string(25, ' ') + "Program QUENTARISO");
    EXPECT_EQ(log[9], "Log/Results (THIS)   file: " + padded("ext-log.txt", 30));
    EXPECT_EQ(log[10], " Work mode: Monte Carlo,physical units           3");
    EXPECT_EQ(log[11], "Main input data file is open: " + padded("in.dat", 30));

    // Free-format records: the main input file, the work mode and the seven names first; the
    // conformation records last, with the image counters after the coordinates.
    const std::string tra = TempDir::read_file("ext-tra.txt");
    const std::vector<std::string> lines = lines_of(tra);
    const std::vector<std::string> head = {" " + padded("in.dat", 30),
                                           "            3",
                                           " " + padded("molec001in.dat", 30),
                                           " " + padded("initc001in.dat", 30),
                                           " " + padded("-", 30),
                                           " " + padded("-", 30),
                                           " " + padded("-", 30),
                                           " " + padded("-", 30),
                                           " " + padded("brown001in.dat", 30)};
    ASSERT_GT(lines.size(), head.size());
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]);
    const std::vector<std::string> tok = tokens_of(tra);
    const std::size_t per = 3 + 6 + 6;  // imol, iconf, time, 2 beads x 3 coordinates, 2 x 3 counters
    ASSERT_GT(tok.size(), per * 12);
    for (int rec = 0; rec < 12; ++rec) {  // 2 molecules, 6 conformations each
        const std::size_t k = tok.size() - per * (12 - rec);
        EXPECT_EQ(tok[k], std::to_string(rec / 6 + 1));
        EXPECT_EQ(tok[k + 1], std::to_string(rec % 6));
        EXPECT_NEAR(std::stod(tok[k + 2]), 200 * 0.25 * (rec % 6), 1e-3);  // TIME, blocks x amplitude
        for (std::size_t j = 9; j < per; ++j) EXPECT_EQ(tok[k + j], "0");
    }
}

}  // namespace
}  // namespace vardolin::testing
