// Stops and their statuses, the input/output diagnostic, the console pause and the
// floating-point set-up.
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>
#include <string>

#include "runtime/fio.hpp"
#include "support/console.hpp"
#include "support/temp_dir.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace vardolin {
namespace {

using testing::ConsoleCapture;
using testing::TempDir;

TEST(Stop, StatusesOfARun) {
    ConsoleCapture con;
    EXPECT_EQ(run_guarded([] {}), 0);
    EXPECT_EQ(run_guarded([] { stop_run(); }), 1);  // a stop after a routine's message
    EXPECT_EQ(run_guarded([] { stop_run(0); }), 0);
    EXPECT_EQ(con.errors(), "");  // a stop adds no text of its own
    EXPECT_EQ(run_guarded([] { fio::open(4, "missing-main-input.txt", fio::Status::old); }), 2);
    EXPECT_EQ(con.errors(),
              "vardolin: input/output error on channel 4 (file 'missing-main-input.txt'): file not found\n");
}

TEST(Stop, DiagnosticNamesUnnamedFilesToo) {
    ConsoleCapture con("x\n");
    EXPECT_EQ(run_guarded([] {
                  std::int32_t v = 0;
                  fio::read_list(fio::KEYBOARD, v);
              }),
              2);
    EXPECT_EQ(con.errors(),
              "vardolin: input/output error on channel 5 (standard input): cannot read 'x' as an integer (item 1, "
              "record 1)\n");
}

// A file name with a byte that is not printable text (read from an input line with a stray escape
// or carriage return) is shown escaped in the diagnostic.
TEST(Stop, DiagnosticShowsControlBytesOfAFileNameEscaped) {
    ConsoleCapture con;
    EXPECT_EQ(run_guarded([] { fio::open(4, "in\x1b]0;x\x07put\r", fio::Status::old); }), 2);
    EXPECT_EQ(con.errors(),
              "vardolin: input/output error on channel 4 (file 'in\\x1B]0;x\\x07put\\x0D'): file not found\n");
}

// printable(): text a message may show as it is stays; any other byte is \xHH.
TEST(Quoted, BytesThatAreNotPrintableTextAreEscaped) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"chain-log.txt ~!", "chain-log.txt ~!"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\x7f", "tab\\x09here\\x7F"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},  // é, €, an emoji
        {"caf\xe9", "caf\\xE9"},                          // Latin-1, not UTF-8
        {"\xc2\x85", "\\xC2\\x85"},                         // a C1 control character
        {"\xe2\x82", "\\xE2\\x82"},                         // a character cut short
        {"\xc0\xaf \xed\xa0\x80", "\\xC0\\xAF \\xED\\xA0\\x80"},  // an overlong form, a surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(fio::printable(c.in), c.out) << c.out;
    EXPECT_EQ(fio::quoted("x\ny"), "'x\\x0Ay'");
}

TEST(Stop, EveryChannelIsClosedAndFlushedAtTheEnd) {
    TempDir dir;
    ConsoleCapture con;
    const int status = run_guarded([] {
        fio::open(18, "res.txt", fio::Status::unknown);
        fio::write(18, "('results', I3)", 1);
        fio::write(fio::SCREEN, "('on screen')");
        stop_run();
    });
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(fio::is_open(18));
    EXPECT_EQ(TempDir::read_file("res.txt"), "results  1\n");
    EXPECT_EQ(con.screen(), "on screen\n");
    // Another exception passes through, with the files closed on its way.
    EXPECT_THROW(run_guarded([] {
                     fio::open(18, "res2.txt", fio::Status::unknown);
                     fio::write(18, "('partial')");
                     throw std::logic_error("bug");
                 }),
                 std::logic_error);
    EXPECT_FALSE(fio::is_open(18));
    EXPECT_EQ(TempDir::read_file("res2.txt"), "partial\n");
}

// A screen whose writes fail (a full device): the run ends with one diagnostic naming standard
// output and status 2, also when the failure only shows at the final flush.
TEST(Stop, AScreenThatCannotBeWrittenEndsTheRunWithStatus2) {
    struct FullDevice : std::streambuf {
        bool full_now;
        explicit FullDevice(bool full) : full_now(full) {}
        int_type overflow(int_type c) override {
            if (!full_now) return c;
            errno = ENOSPC;
            return traits_type::eof();
        }
        std::streamsize xsputn(const char*, std::streamsize n) override {
            if (!full_now) return n;
            errno = ENOSPC;
            return 0;
        }
        int sync() override {
            full_now = true;
            errno = ENOSPC;
            return -1;
        }
    };
    for (const bool full_now : {true, false}) {
        SCOPED_TRACE(full_now);
        FullDevice device(full_now);
        std::ostream screen(&device);
        std::istringstream keyboard;
        std::ostringstream err;
        fio::set_console(&keyboard, &screen, &err);
        bool after = false;
        const int status = run_guarded([&] {
            fio::write(fio::SCREEN, "('on screen')");
            after = true;
        });
        fio::set_console(nullptr, nullptr, nullptr);
        EXPECT_EQ(status, 2);
        EXPECT_EQ(after, !full_now);  // the first failed write ends the run
        EXPECT_EQ(err.str(),
                  "vardolin: input/output error on channel 6 (standard output): write error: no space left on "
                  "device\n");
    }
}

TEST(Pause, Answers) {
    const struct {
        const char* typed;
        bool resumes;
    } cases[] = {
        {"\n", true},         {"c\n", true},          {"Cont\n", true}, {"CONTINUE\n", true},
        {"continue\n", true}, {"  c \n", true},       {"", true},  // the end of standard input resumes
        {"no\n", false},      {"CONTINUEX\n", false}, {"x\n", false},   {"go\n", false},
    };
    for (const auto& c : cases) {
        ConsoleCapture con(c.typed);
        bool resumed = false;
        try {
            pause();
            resumed = true;
        } catch (const RunStop& s) {
            EXPECT_EQ(s.status, 0);
        }
        EXPECT_EQ(resumed, c.resumes) << '"' << c.typed << '"';
        EXPECT_EQ(con.screen(), "Program paused. PAUSE prompt> ");
    }
    ConsoleCapture con("\n");
    pause(" PAUSA--- CONTINUAR O ABORTAR PROGRAMA");
    EXPECT_EQ(con.screen(), " PAUSA--- CONTINUAR O ABORTAR PROGRAMA PAUSE prompt> ");
}

#if defined(__x86_64__) || defined(__i386__)
TEST(FpEnvironment, SubnormalsFlushToZero) {
    const unsigned saved = _mm_getcsr();
    set_fp_environment();
    EXPECT_EQ(_mm_getcsr() & 0x8040u, 0x8040u);
    volatile float tiny = 1e-30f;
    volatile float product = tiny * 1e-10f;  // 1e-40 is subnormal in single precision
    EXPECT_EQ(product, 0.0f);
    _mm_setcsr(saved);
}
#endif

}  // namespace
}  // namespace vardolin
