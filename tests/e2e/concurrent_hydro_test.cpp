// The hydrodynamics of the stored conformations computed concurrently on worker threads gives
// the files and the console of the run that computes them one by one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "e2e/program_run.hpp"
#include "properties/property_sets.hpp"
#include "records/records.hpp"
#include "run/program.hpp"
#include "runtime/fio.hpp"
#include "support/temp_dir.hpp"

using namespace vardolin;
using namespace vardolin::testing;

namespace {

struct Outcome {
    int status;
    std::string console;
    std::map<std::string, std::string> files;
    std::int64_t ahead;  // conformations a worker computed
};

// Runs the main input text in a directory of its own with the given number of cores for the
// hydrodynamics (1: one by one, one BLAS thread).
Outcome run_with(const std::string& text, int threads, int extendedmode) {
    TempDir dir;
    TempDir::write_file("case.dat", text);
    const RunResult r = run_in_process("case.dat\n", 3, extendedmode, 3, threads);
    Outcome o{r.status, r.out, {}, hydropar.NAHEAD};
    for (const std::string& name : files_in(dir.path())) o.files[name] = TempDir::read_file(name);
    return o;
}

// A chain of 40 beads of radius 0.4 one unit apart, in property mode 4.
std::string chain_text(bool extended) {
    ChainCase c;
    c.generic = "conc";
    c.nmol = 3;
    c.nsteps = 4000;
    c.nconf = 8;
    c.deltamc = "0.3";
    for (int i = 0; i < 40; ++i) c.beads.push_back(std::to_string(i) + ".0 0.0 0.0 0.4");
    c.visc = "0.01";
    c.molw = "1.0E5";
    c.propsmode = 4;
    if (extended) c.icase = "12";
    return c.text() + "*\n";
}

}  // namespace

TEST(ConcurrentHydro, SameFilesAndConsoleAsOneByOne) {
    for (int extended : {0, 1}) {
        SCOPED_TRACE(extended);
        const std::string text = chain_text(extended == 1);
        const Outcome one = run_with(text, 1, extended);
        const Outcome four = run_with(text, 4, extended);
        ASSERT_EQ(one.status, 0) << one.console;
        ASSERT_EQ(four.status, 0) << four.console;
        EXPECT_EQ(one.ahead, 0);
        EXPECT_EQ(four.ahead, 3 * 8);  // every stored conformation went through a worker
        EXPECT_NE(one.console.find(" Properties:"), std::string::npos);  // progress reports
        EXPECT_EQ(one.console, four.console);
        ASSERT_EQ(one.files.size(), four.files.size());
        for (const auto& [name, content] : one.files) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(four.files.count(name));
            EXPECT_TRUE(content == four.files.at(name));
        }
        EXPECT_GT(one.files.size(), 3u);
    }
}

// A computation that must not write cannot: the transfer throws before anything is written,
// and the guard ends with its scope.
TEST(ConcurrentHydro, TransfersAreRefusedUnderTheGuard) {
    std::ostringstream out;
    fio::set_console(nullptr, &out, nullptr);
    {
        const fio::RefuseTransfers quiet;
        EXPECT_THROW(fio::write(fio::SCREEN, "('NOTICE')"), fio::TransferRefused);
        EXPECT_THROW(fio::write_list(fio::SCREEN, 1.0f), fio::TransferRefused);
        EXPECT_THROW(vardolin::pause(), fio::TransferRefused);
    }
    fio::write(fio::SCREEN, "('AFTER')");
    fio::flush_all();
    fio::set_console(nullptr, nullptr, nullptr);
    EXPECT_EQ(out.str(), "AFTER\n");
}
