// The built executable, answering its prompt through a pipe.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

struct ExeResult {
    int status;
    std::string out;
};

// A shell command's exit status (-1 when it did not exit) and what it writes to its standard
// output.
ExeResult run_shell(const std::string& cmd) {
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    for (std::size_t k; (k = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, k);
    const int w = pclose(p);
    return {WIFEXITED(w) ? WEXITSTATUS(w) : -1, out};
}

ExeResult run_executable(const std::string& answer) {
    return run_shell("printf '" + answer + "\\n' | " + VARDOLIN_EXE + " 2>&1");
}

TEST(Executable, RunsACaseFromAPipeAndReportsItsStatus) {
    TempDir dir;
    ChainCase c;
    c.generic = "tiny";
    c.nmol = 2;
    c.nsteps = 1000;
    c.nconf = 10;
    c.beads = {"0 0 0 0.5", "1 0 0 0.5", "1 1 0 0.5"};
    TempDir::write_file("in.dat", c.text() + "*\n");
    ExeResult r = run_executable("in.dat");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" Give name of main input file:\n"), std::string::npos);
    EXPECT_NE(r.out.find(" **** END OF INPUTFILE. END OF CALCULATIONS\n"), std::string::npos);
    EXPECT_EQ(lines_of(TempDir::read_file("tiny-val.txt")).size(), 4u);
    EXPECT_EQ(lines_of(TempDir::read_file("finalcoorin.dat")).size(), 3u);

    // A stop after an error message ends the process with status 1.
    c.nmol = 2039;
    TempDir::write_file("stop.dat", c.text() + "*\n");
    r = run_executable("stop.dat");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("number of molec or subtraj=  2039"), std::string::npos);

    // A main input file that does not exist: the diagnostic and a non-zero status.
    r = run_executable("missing.dat");
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("missing.dat"), std::string::npos);

    // A device without line ends as the main input file: the record limit ends the run.
    r = run_executable("\"/dev/zero\"");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("vardolin: input/output error on channel 4 (file '/dev/zero'): record longer than the "
                         "limit of 1048576 characters (1 MiB)\n"),
              std::string::npos)
        << r.out;
}

// A screen on a full device: the case's files are written, but the run ends with the
// diagnostic on standard error and status 2 instead of 0.
TEST(Executable, AScreenOnAFullDeviceEndsWithStatus2) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    TempDir dir;
    ChainCase c;
    c.generic = "tiny";
    c.beads = {"0 0 0 0.5", "1 0 0 0.5"};
    TempDir::write_file("in.dat", c.text() + "*\n");
    const ExeResult r = run_shell("printf 'in.dat\\n' | " + std::string(VARDOLIN_EXE) + " 2>&1 >/dev/full");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out,
              "vardolin: input/output error on channel 6 (standard output): write error: no space left on device\n");
}

// A file-size limit below what the case writes: the write that passes it fails, and the run
// ends with the diagnostic naming the channel and status 2 instead of being killed by the signal.
TEST(Executable, AFileSizeLimitEndsWithTheDiagnosticAndStatus2) {
    TempDir dir;
    ChainCase c;
    c.generic = "tiny";
    c.beads = {"0 0 0 0.5", "1 0 0 0.5", "1 1 0 0.5"};
    TempDir::write_file("in.dat", c.text() + "*\n");
    const std::string text = TempDir::read_file("in.dat");
    // One 1024-byte block (or 512, as the shell counts): the case's files are longer.
    const ExeResult r =
        run_shell("ulimit -f 1; printf 'in.dat\\n' | " + std::string(VARDOLIN_EXE) + " 2>&1 >/dev/null");
    EXPECT_EQ(r.status, 2) << r.out;
    // Which file meets the limit first depends on the block size the shell counts in.
    EXPECT_EQ(r.out.rfind("vardolin: input/output error on channel ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("): write error: file too large\n"), std::string::npos) << r.out;
    EXPECT_EQ(TempDir::read_file("in.dat"), text);
}

// A file whose write met the limit fails again when the run closes it: its diagnostic is
// written once. Limits from a few blocks to what the whole case needs, so that the limit falls in
// different files and at different times (during the case or only at the closing flush).
TEST(Executable, EveryInputOutputDiagnosticIsWrittenOnce) {
    TempDir dir;
    ChainCase c;
    c.generic = "tiny";
    c.nmol = 3;
    c.nsteps = 20000;
    c.nconf = 100;
    c.beads = {"0 0 0 0.5", "1 0 0 0.5", "1 1 0 0.5"};
    TempDir::write_file("in.dat", c.text() + "*\n");
    for (const int blocks : {1, 2, 4, 8, 16, 32, 48, 64, 96, 128}) {
        SCOPED_TRACE("ulimit -f " + std::to_string(blocks));
        const ExeResult r = run_shell("ulimit -f " + std::to_string(blocks) + "; printf 'in.dat\\n' | " +
                                      std::string(VARDOLIN_EXE) + " 2>&1 >/dev/null");
        const std::vector<std::string> lines = lines_of(r.out);
        EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size()) << r.out;
        if (r.status == 2) {
            EXPECT_NE(r.out.find("): write error: file too large\n"), std::string::npos) << r.out;
        }
    }
}

}  // namespace
}  // namespace vardolin::testing
