// A run stopped by SIGTERM or SIGINT, the built programs run as child processes with a time
// limit: the files hold every whole record written before the stop, standard error says where
// the run was stopped, and the exit status is 128 + the signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "e2e/program_run.hpp"
#include "support/child.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {
namespace {

// Waits at most `seconds` for `ready`, while the child runs.
template <class Ready>
bool wait_until(ProgramChild& child, int seconds, Ready ready) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (ready()) return true;
        if (!child.running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

std::uintmax_t size_of(const std::string& name) {
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(name, ec);
    return ec ? 0 : n;
}

// The processor time (user and system) the process has used, in seconds.
double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    const std::vector<std::string> f = tokens_of(text.substr(close + 1));  // from field 3, the state
    if (f.size() < 13) return 0.0;
    return (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Whether the process sleeps (waits) with a handler of the signal installed.
bool sleeps_catching(pid_t pid, int sig) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    bool sleeping = false, catching = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("State:", 0) == 0) sleeping = line.find('S') != std::string::npos && line.find("(sleeping)") != std::string::npos;
        if (line.rfind("SigCgt:", 0) == 0) catching = (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1) & 1u) != 0;
    }
    return sleeping && catching;
}

const char* name_of(int sig) { return sig == SIGTERM ? "SIGTERM" : "SIGINT"; }

// A Monte Carlo case far longer than the test: stopped while its first molecule stores
// conformations. The Monte Carlo trajectory file is written once its buffer holds some
// conformations, so its size says that the molecule loop runs.
TEST(Interrupt, AMonteCarloRunStopsAtAWholeRecordAndSaysWhere) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(name_of(sig));
        TempDir dir;
        ChainCase c;
        c.generic = "long";
        c.nmol = 2;
        c.nsteps = 500000000;
        c.nconf = 500000;  // a conformation every 1000 steps
        c.beads = {"0 0 0 0.5", "1 0 0 0.5"};
        TempDir::write_file("in.dat", c.text() + "*\n");
        TempDir::write_file("answer.txt", "in.dat\n");
        ProgramChild child(VARDOLIN_EXE, "answer.txt", "out.txt", "err.txt");
        ASSERT_TRUE(wait_until(child, 120, [] { return size_of("long-tmc.txt") > 0; }))
            << TempDir::read_file("out.txt") << TempDir::read_file("err.txt");
        kill(child.pid(), sig);
        const int w = child.wait(120);
        ASSERT_NE(w, -1) << "still running two minutes after the signal";
        ASSERT_TRUE(WIFEXITED(w)) << "ended by the signal " << (WIFSIGNALED(w) ? WTERMSIG(w) : 0);
        EXPECT_EQ(WEXITSTATUS(w), 128 + sig);

        const std::string err = TempDir::read_file("err.txt");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(err, m,
                                     std::regex("vardolin: run stopped by signal " + std::to_string(sig) + " \\(" +
                                                name_of(sig) + "\\) in case 1 \\(long\\), molecule 1, conformation ([0-9]+)\n")))
            << err;
        const std::string iconf = m[1];

        // Each conformation record of the Monte Carlo trajectory is two lines for two beads:
        // molecule, conformation and bead 1; bead 2. The last is the conformation named.
        const std::string tmc = TempDir::read_file("long-tmc.txt");
        ASSERT_EQ(tmc.back(), '\n');
        const std::vector<std::string> lines = lines_of(tmc);
        ASSERT_GE(lines.size(), 2u);
        const std::vector<std::string> head = tokens_of(lines[lines.size() - 2]);
        ASSERT_EQ(head.size(), 5u) << lines[lines.size() - 2];
        EXPECT_EQ(head[0], "1");
        EXPECT_EQ(head[1], iconf);
        EXPECT_EQ(tokens_of(lines.back()).size(), 3u) << lines.back();

        // The results file holds the case's parameters and no results; the summary file is
        // written with the results, so it is empty; no final coordinates.
        const std::string res = TempDir::read_file("long-res.txt");
        EXPECT_NE(res.find("Number of beads, N:     2\n"), std::string::npos) << res;
        EXPECT_EQ(res.find("Averages"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists("long-val.txt"));
        EXPECT_EQ(size_of("long-val.txt"), 0u);
        EXPECT_FALSE(std::filesystem::exists("finalcoorin.dat"));
    }
}

// A run waiting for the name of its main input file (standard input a pipe whose writer writes
// nothing) stops at the signal: the wait is broken off, not resumed.
TEST(Interrupt, AWaitForTheKeyboardIsBrokenOff) {
    TempDir dir;
    ASSERT_EQ(mkfifo("keyboard.fifo", 0600), 0);
    const int writer = ::open("keyboard.fifo", O_RDWR);  // a writer that never writes
    ASSERT_GE(writer, 0);
    ProgramChild child(VARDOLIN_EXE, "keyboard.fifo", "out.txt", "err.txt");
    // The prompt is written out before the keyboard is read.
    ASSERT_TRUE(wait_until(child, 120, [&child] {
        return size_of("out.txt") > 0 && sleeps_catching(child.pid(), SIGTERM);
    }));
    kill(child.pid(), SIGTERM);
    const int w = child.wait(60);
    ::close(writer);
    ASSERT_NE(w, -1) << "still waiting a minute after the signal";
    ASSERT_TRUE(WIFEXITED(w)) << "ended by the signal " << (WIFSIGNALED(w) ? WTERMSIG(w) : 0);
    EXPECT_EQ(WEXITSTATUS(w), 143);
    EXPECT_EQ(TempDir::read_file("err.txt"), "vardolin: run stopped by signal 15 (SIGTERM)\n");
    EXPECT_EQ(TempDir::read_file("out.txt"), " Give name of main input file:\n");
}

// A Brownian case of one block of 10^9 steps: the stop comes at the next step, long before the
// block ends, and the unformatted trajectory ends with the molecule's starting conformation, a
// whole record.
TEST(Interrupt, ABrownianRunStopsInsideALongBlock) {
    TempDir dir;
    TempDir::write_file("chain.dat", "bd-log.txt\nbd-tra.txt\nmol.txt\ninit.txt\n-\n-\n-\n-\nsim.txt\n*\n");
    TempDir::write_file("mol.txt", "Three beads\n3\n0.5\n0.5\n0.5\n2\n1 2 2 1.0\n2 3 2 1.0\n0\n0\n0\n");
    TempDir::write_file("init.txt", "0 0 0\n1.5 0 0\n3 0 0\n");
    // One molecule; TTRAJ 1e7 in steps of 0.01, 10^9 steps between refreshes: one block, two
    // conformations (the starting one and one at the end of the block).
    TempDir::write_file("sim.txt", "1\n0.0\n1.0E7\n2\n1\n0.01\n1000000000\n0\n1\n4711\n0\n");
    TempDir::write_file("answer.txt", "chain.dat\n");
    ProgramChild child(VARDOLIN_BD_EXE, "answer.txt", "out.txt", "err.txt");
    // A second of processor time: the case is read in a few milliseconds, so the block runs.
    ASSERT_TRUE(wait_until(child, 120, [&child] { return cpu_seconds(child.pid()) >= 1.0; }))
        << TempDir::read_file("out.txt") << TempDir::read_file("err.txt");
    kill(child.pid(), SIGTERM);
    const int w = child.wait(60);
    ASSERT_NE(w, -1) << "still running a minute after the signal";
    ASSERT_TRUE(WIFEXITED(w)) << "ended by the signal " << (WIFSIGNALED(w) ? WTERMSIG(w) : 0);
    EXPECT_EQ(WEXITSTATUS(w), 143);
    EXPECT_EQ(TempDir::read_file("err.txt"),
              "vardolin: run stopped by signal 15 (SIGTERM) in case 1 (bd-log.txt), molecule 1, conformation 0\n");
    EXPECT_NE(TempDir::read_file("bd-log.txt")
                  .find("Molecule:  1   Initial coords. of bead no. 1 and n are:\n           0.000E+00 0.000E+00 "
                        "0.000E+00 3.000E+00 0.000E+00 0.000E+00\n"),
              std::string::npos);

    // The unformatted records: byte count, data, byte count, up to the end of the file.
    const std::string tra = TempDir::read_file("bd-tra.txt");
    std::size_t at = 0, last = 0;
    std::uint32_t last_size = 0;
    while (at + 4 <= tra.size()) {
        std::uint32_t n = 0;
        std::memcpy(&n, tra.data() + at, 4);
        ASSERT_LE(at + 8 + n, tra.size()) << "a record cut at byte " << at;
        std::uint32_t again = 0;
        std::memcpy(&again, tra.data() + at + 4 + n, 4);
        ASSERT_EQ(again, n) << "at byte " << at;
        last = at + 4;
        last_size = n;
        at += 8 + n;
    }
    EXPECT_EQ(at, tra.size());
    // Molecule 1, conformation 0, time 0 and the three beads.
    ASSERT_EQ(last_size, 4u + 4u + 4u + 9u * 4u);
    std::int32_t imol = 0, iconf = -1;
    float xyz[9];
    std::memcpy(&imol, tra.data() + last, 4);
    std::memcpy(&iconf, tra.data() + last + 4, 4);
    std::memcpy(xyz, tra.data() + last + 12, sizeof xyz);
    EXPECT_EQ(imol, 1);
    EXPECT_EQ(iconf, 0);
    EXPECT_EQ(xyz[6], 3.0f);
}

}  // namespace
}  // namespace vardolin::testing
