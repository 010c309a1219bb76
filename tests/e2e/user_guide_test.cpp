// The worked Brownian-dynamics examples of docs/brownian-user-guide.md, taken from the page
// itself: every file it shows is the shipped one, and the cases run and do what the page says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

const std::filesystem::path SOURCE(VARDOLIN_SOURCE_DIR);

// The files the page shows: a line "File `name`..." followed by a fenced block.
std::map<std::string, std::string> files_of_page(const std::string& page) {
    std::map<std::string, std::string> files;
    const std::vector<std::string> lines = lines_of(page);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].rfind("File `", 0) != 0) continue;
        const std::size_t end = lines[k].find('`', 6);
        const std::string name = lines[k].substr(6, end - 6);
        std::size_t j = k + 1;
        while (j < lines.size() && lines[j].rfind("```", 0) != 0) ++j;
        std::string text;
        for (++j; j < lines.size() && lines[j].rfind("```", 0) != 0; ++j) text += lines[j] + "\n";
        files[name] = text;
    }
    return files;
}

// The averages line " 2 Averages  :" of a run's screen: the two values.
std::pair<double, double> averages(const std::string& out) {
    const auto at = out.find(" 2 Averages  :");
    EXPECT_NE(at, std::string::npos) << out;
    std::istringstream s(out.substr(at + 14, 20));
    double r2 = 0, rg2 = 0;
    s >> r2 >> rg2;
    return {r2, rg2};
}

// The bead x coordinates of every stored conformation of a text trajectory of six beads: the
// file ends with NMOL x NCONF records of molecule, conformation, time, 18 coordinates and 18
// image counts.
std::vector<float> stored_x(const std::string& trajectory, int nmol, int nconf) {
    const std::vector<std::string> t = tokens_of(trajectory);
    const std::size_t per = 3 + 18 + 18;
    const std::size_t n = static_cast<std::size_t>(nmol * nconf) * per;
    EXPECT_GE(t.size(), n);
    std::vector<float> x;
    if (t.size() < n) return x;
    std::size_t at = t.size() - n;
    for (int m = 1; m <= nmol; ++m)
        for (int c = 0; c < nconf; ++c, at += per) {
            EXPECT_EQ(std::stoi(t[at]), m);
            EXPECT_EQ(std::stoi(t[at + 1]), c);
            for (int b = 0; b < 6; ++b) x.push_back(std::stof(t[at + 3 + 3 * b]));
        }
    return x;
}

class UserGuide : public ::testing::Test {
  protected:
    void SetUp() override {
        files = files_of_page(TempDir::read_file((SOURCE / "docs" / "brownian-user-guide.md").string()));
    }
    void write_page_files() const {
        for (const auto& [name, text] : files) TempDir::write_file(name, text);
    }
    std::map<std::string, std::string> files;
};

TEST_F(UserGuide, ShowsTheShippedFiles) {
    ASSERT_EQ(files.size(), 11u);
    for (const auto& [name, text] : files)
        EXPECT_EQ(text, TempDir::read_file((SOURCE / "examples" / name).string())) << name;
}

// Six beads of radius 0.5 between planes at x = -1 and x = 6: every stored bead centre lies in
// [-0.5, 5.5]. The same case without the planes lets the chain drift out of that slab.
TEST_F(UserGuide, WorkMode2ChainStaysBetweenItsPlates) {
    for (const bool plates : {true, false}) {
        SCOPED_TRACE(plates ? "plates" : "no plates");
        TempDir dir;
        write_page_files();
        if (!plates) TempDir::write_file("bd-reduced-wall.txt", "-1\n");
        const RunResult r = run_in_process("bd-reduced-ext.dat\n", 2, 1);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("     flow interval 1 up to time  2.00E+01 parameters:  5.00E-01"), std::string::npos);
        const std::vector<float> x = stored_x(TempDir::read_file("bd-reduced-ext-tra.txt"), 2, 11);
        ASSERT_EQ(x.size(), 2u * 11u * 6u);
        float lo = x[0], hi = x[0];
        for (float v : x) lo = std::min(lo, v), hi = std::max(hi, v);
        if (plates) {
            EXPECT_GE(lo, -0.5f - 1e-5f);
            EXPECT_LE(hi, 5.5f + 1e-5f);
        } else {
            EXPECT_TRUE(lo < -0.5f || hi > 5.5f) << lo << " " << hi;
        }
    }
}

// The physical-unit case is the reduced chain in its flow written in cm, erg and s
// (L = 1e-7 cm, unit of time 2.3309096e-9 s, shear rate 0.5 per unit of time): run from the same
// seed, its averages are the reduced example's times L^2 = 1e-14 cm^2, to the three digits
// printed.
TEST_F(UserGuide, WorkMode1ChainIsTheReducedChainInCm) {
    std::pair<double, double> physical, reduced;
    {
        TempDir dir;
        write_page_files();
        const RunResult r = run_in_process("bd-physical-ext.dat\n", 1, 1);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("     flow interval 1 up to time  2.00E+01 parameters:  5.00E-01"), std::string::npos);
        physical = averages(r.out);
    }
    {
        TempDir dir;
        for (const char* f : {"bd-reduced.dat", "bd-reduced-sim.txt", "bd-reduced-mol.txt", "bd-reduced-init.txt",
                              "bd-reduced-flow.txt"})
            std::filesystem::copy_file(SOURCE / "examples" / f, f);
        const RunResult r = run_in_process("bd-reduced.dat\n", 2, 0);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        reduced = averages(r.out);
    }
    EXPECT_NEAR(physical.first, reduced.first * 1e-14, reduced.first * 1e-14 * 0.011);
    EXPECT_NEAR(physical.second, reduced.second * 1e-14, reduced.second * 1e-14 * 0.011);
}

}  // namespace
}  // namespace vardolin::testing
