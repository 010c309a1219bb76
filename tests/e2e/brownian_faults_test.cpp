// Brownian cases (work modes 1 and 2) that must stop with a message and status 1, each derived
// from a shipped Brownian example by changing one or two lines of one of its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/example_files.hpp"
#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

// One file of an example with some of its lines replaced.
struct Changed {
    const char* file;
    std::map<int, std::string> lines;
};

// Copies the files of the example (work mode 2: "bd-reduced", 1: "bd-physical") into the current
// directory, with the changes applied; returns the name of the main input file.
std::string example_case(int workmode, const std::vector<Changed>& changes) {
    const std::string prefix = workmode == 2 ? "bd-reduced" : "bd-physical";
    for (const auto& f : std::filesystem::directory_iterator(std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples")) {
        const std::string name = f.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::map<int, std::string> lines;
        for (const Changed& c : changes)
            if (name == c.file) lines = c.lines;
        TempDir::write_file(name, example_with(name.c_str(), lines));
    }
    return prefix + ".dat";
}

// The text of every file in the current directory.
std::map<std::string, std::string> contents() {
    std::map<std::string, std::string> m;
    for (const std::string& name : files_in(std::filesystem::current_path())) m[name] = TempDir::read_file(name);
    return m;
}

struct Refusal {
    const char* name;
    int workmode;
    std::vector<Changed> changes;
    std::string message;  // a part of the screen output
};

// Refused before the log and trajectory files are opened: no file is created or changed.
TEST(BrownianFaults, OutputNamedAsAnInputFileIsRefusedBeforeAnyFileIsOpened) {
    const std::vector<Refusal> refusals = {
        {"log named as the main input file", 2, {{"bd-reduced.dat", {{1, "bd-reduced.dat"}}}},
         "ERROR! Log file: bd-reduced.dat\n"
         "   the main input file and the log file would be one file: bd-reduced.dat\n"
         "   AN OUTPUT FILE MUST NOT OVERWRITE AN INPUT FILE OF THE RUN OR THE OTHER OUTPUT FILE\n"},
        {"trajectory named as the molecular file", 2, {{"bd-reduced.dat", {{2, "bd-reduced-mol.txt"}}}},
         "   the molecular file and the trajectory file would be one file: bd-reduced-mol.txt\n"},
        {"log named as the flow file by another path", 2, {{"bd-reduced.dat", {{1, "./bd-reduced-flow.txt"}}}},
         "   the flow file and the log file would be one file: ./bd-reduced-flow.txt\n"},
        {"log and trajectory one new file", 2, {{"bd-reduced.dat", {{1, "out.txt"}, {2, "out.txt"}}}},
         "   the log file and the trajectory file would be one file: out.txt\n"},
        {"physical units: log named as the main input file", 1, {{"bd-physical.dat", {{1, "bd-physical.dat"}}}},
         "   the main input file and the log file would be one file: bd-physical.dat\n"},
        {"physical units: trajectory named as the molecular file", 1,
         {{"bd-physical.dat", {{2, "bd-physical-mol.txt"}}}},
         "   the molecular file and the trajectory file would be one file: bd-physical-mol.txt\n"},
        {"physical units: log named as the simulation data file", 1,
         {{"bd-physical.dat", {{1, "bd-physical-sim.txt"}}}},
         "   the simulation data file and the log file would be one file: bd-physical-sim.txt\n"},
    };
    for (const Refusal& f : refusals) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string input = example_case(f.workmode, f.changes);
        const auto before = contents();
        const RunResult r = run_in_process(input + "\n", f.workmode, 0);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(f.message), std::string::npos) << r.out;
        EXPECT_EQ(contents(), before);
    }
}

}  // namespace
}  // namespace vardolin::testing
