// Channels: opening by status, scratch and default files, rewind, backspace, alternating
// reads and writes, and the errors that name the channel and the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/fio.hpp"
#include "support/child.hpp"
#include "support/console.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::fio {
namespace {

using testing::ConsoleCapture;
using testing::FedPipe;
using testing::TempDir;

class Channels : public ::testing::Test {
  protected:
    void TearDown() override { close_all(); }
    TempDir dir_;
};

TEST_F(Channels, OldMustExist) {
    try {
        open(4, fstr<30>("run1.dat").view(), Status::old);
        ADD_FAILURE();
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "file not found");
        EXPECT_EQ(e.channel, 4);
        EXPECT_EQ(e.file, "run1.dat");  // trailing blanks of the fixed-length name are not part of it
    }
    EXPECT_FALSE(is_open(4));
    TempDir::write_file("run1.dat", "3\n");
    EXPECT_TRUE(exists(fstr<30>("run1.dat").view()));
    EXPECT_FALSE(exists("missing.dat"));
    EXPECT_FALSE(exists("   "));
    open(4, "run1.dat", Status::old);
    EXPECT_TRUE(is_open(4));
    EXPECT_EQ(file_name(4), "run1.dat");
    std::int32_t n = 0;
    read_list(4, n);
    EXPECT_EQ(n, 3);
    std::filesystem::create_directory("adir");
    EXPECT_THROW(open(4, "adir", Status::old), IoError);
    EXPECT_THROW(open(4, "", Status::unknown), IoError);
    try {
        open(4, "no-such-dir/out.txt", Status::unknown);
        ADD_FAILURE();
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "cannot create the file: its directory does not exist");
    }
}

// Two names are one file when they reach one file, whether it exists or is still to be created.
TEST_F(Channels, SameFileByNameByIdentityAndByFolder) {
    std::filesystem::create_directory("sub");
    TempDir::write_file("here.txt", "1\n");
    std::filesystem::create_symlink("here.txt", "link.txt");
    // Links whose target is not yet created: writing through one creates its target.
    std::filesystem::create_symlink("new.txt", "dangling.txt");
    std::filesystem::create_symlink("dangling.txt", "chain.txt");
    std::filesystem::create_symlink("../new.txt", "sub/up.txt");  // relative to the link's folder
    std::filesystem::create_symlink("sub/new.txt", "down.txt");
    std::filesystem::create_symlink(std::filesystem::current_path() / "new.txt", "absolute.txt");
    std::filesystem::create_symlink("loop2.txt", "loop1.txt");
    std::filesystem::create_symlink("loop1.txt", "loop2.txt");
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"here.txt", "here.txt   ", true},       // trailing blanks of a fixed-length name
        {"here.txt", "./here.txt", true},        // an existing file by two paths
        {"here.txt", "link.txt", true},          // and through a link
        {"here.txt", "sub/../here.txt", true},
        {"new.txt", "./new.txt", true},          // a file not yet created, by two paths
        {"new.txt", "sub/../new.txt", true},
        {"sub/new.txt", "./sub/new.txt", true},
        {"new.txt", "sub/new.txt", false},       // one name in two folders
        {"new.txt", "other.txt", false},
        {"here.txt", "sub/here.txt", false},     // one existing, one to be created
        {"new.txt", "dangling.txt", true},       // a file to be created and a link to it
        {"./new.txt", "chain.txt", true},        // through a link to that link
        {"new.txt", "sub/up.txt", true},
        {"dangling.txt", "absolute.txt", true},
        {"sub/new.txt", "down.txt", true},
        {"new.txt", "down.txt", false},
        {"here.txt", "dangling.txt", false},
        {"loop1.txt", "new.txt", false},         // a loop of links creates no file
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(same_file(c.a, c.b), c.same);
        EXPECT_EQ(same_file(c.b, c.a), c.same);
    }
}

TEST_F(Channels, UnknownCreatesOrIsWrittenFromTheStartAndTruncated) {
    open(13, "new.txt", Status::unknown);
    write(13, "(I6)", 42);
    close(13);
    EXPECT_EQ(TempDir::read_file("new.txt"), "    42\n");

    TempDir::write_file("old.txt", "first line\nsecond line\nthird line\n");
    open(13, "old.txt", Status::unknown);  // an existing file reads from its start
    FString<10> t;
    read(13, "(A10)", t);
    EXPECT_EQ(t.view(), "first line");
    rewind(13);
    write(13, "('new')");
    close(13);
    EXPECT_EQ(TempDir::read_file("old.txt"), "new\n");

    // A write after reads cuts the file behind the record it writes.
    TempDir::write_file("mid.txt", "1\n2\n3\n");
    open(13, "mid.txt", Status::unknown);
    std::int32_t v = 0;
    read_list(13, v);
    write(13, "('x')");
    close(13);
    EXPECT_EQ(TempDir::read_file("mid.txt"), "1\nx\n");
}

TEST_F(Channels, ScratchIsNamelessAndAlternatesWritesAndReads) {
    open(1, "scratch.txt", Status::scratch);
    EXPECT_EQ(file_name(1), "");
    write(1, "(A5, 3I1, A30)", "molec", 0, 1, 2, fstr<30>("run.dat"));
    write(1, "(A5, 3I1, A30)", "initc", 0, 1, 2, fstr<30>("run.dat"));
    rewind(1);
    FString<30> a, b;
    read_list(1, a);
    read_list(1, b);
    EXPECT_EQ(a.str(), "molec012run.dat");
    EXPECT_EQ(b.str(), "initc012run.dat");
    EXPECT_FALSE(read_list_eof(1, a));
    close(1);
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));  // no user file was touched or left
}

// A scratch file given a name: the file holds what the scratch file held (an existing file's
// longer text gone), and the channel writes on after it, in either form; a channel that is no
// scratch file, and a name in a missing folder, are errors of the channel.
TEST_F(Channels, ANamedScratchFileBecomesTheFileWithEverythingWritten) {
    TempDir::write_file("log.txt", "an older and longer log\nof three\nlines\n");
    open(8, "log.txt", Status::scratch);
    write(8, "('first')");
    EXPECT_EQ(TempDir::read_file("log.txt"), "an older and longer log\nof three\nlines\n");  // untouched so far
    name_scratch(8, "log.txt   ");
    EXPECT_EQ(file_name(8), "log.txt");
    write(8, "('second')");
    close(8);
    EXPECT_EQ(TempDir::read_file("log.txt"), "first\nsecond\n");

    open(9, "", Status::scratch, Form::unformatted);
    write_unformatted(9, std::int32_t{7});
    name_scratch(9, "tra.bin");
    write_unformatted(9, std::int32_t{8});
    close(9);
    const std::string rec7("\x04\0\0\0\x07\0\0\0\x04\0\0\0", 12), rec8("\x04\0\0\0\x08\0\0\0\x04\0\0\0", 12);
    EXPECT_EQ(TempDir::read_file("tra.bin"), rec7 + rec8);

    open(8, "a.txt", Status::unknown);
    EXPECT_THROW(name_scratch(8, "b.txt"), IoError);
    open(8, "", Status::scratch);
    try {
        name_scratch(8, "no-such-dir/log.txt");
        ADD_FAILURE();
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "cannot create the file: its directory does not exist");
        EXPECT_EQ(e.file, "no-such-dir/log.txt");
    }
    EXPECT_EQ(default_file_name(2), "fort.2");
}

TEST_F(Channels, AWriteToAnUnopenedChannelGoesToItsDefaultFile) {
    write(2, "('listing', I3)", 1);
    EXPECT_TRUE(is_open(2));
    EXPECT_EQ(file_name(2), "fort.2");
    write(2, "('listing', I3)", 2);
    close_all();
    EXPECT_EQ(TempDir::read_file("fort.2"), "listing  1\nlisting  2\n");
    // Written from its start when it exists.
    write(2, "('again')");
    close(2);
    EXPECT_EQ(TempDir::read_file("fort.2"), "again\n");
    // Reading an unopened channel reads its default file, which must exist.
    std::int32_t v = 0;
    EXPECT_THROW(read_list(3, v), IoError);
    EXPECT_THROW(write(-1, "('x')"), IoError);
}

TEST_F(Channels, OpeningAConnectedChannelClosesItsFileFirst) {
    open(8, "a.txt", Status::unknown);
    write(8, "('to a')");
    open(8, "b.txt", Status::unknown);
    write(8, "('to b')");
    close(8);
    EXPECT_EQ(TempDir::read_file("a.txt"), "to a\n");
    EXPECT_EQ(TempDir::read_file("b.txt"), "to b\n");
}

TEST_F(Channels, BackspaceReReadsTheLineJustRead) {
    // The two passes over an interaction entry: indices and type, back one record, then all.
    TempDir::write_file("molec.txt", "    2,\n    1,    2,  2,  0.1235    ,\n    2,    3,  6, 1.0, 2.0, 3.0,\n-9");
    open(10, "molec.txt", Status::old);
    std::int32_t n = 0, i = 0, j = 0, type = 0;
    float p[3] = {0, 0, 0};
    read_list(10, n);
    read_list(10, i, j, type);
    backspace(10);
    read_list(10, i, j, type, arr(p, 1));
    EXPECT_EQ(p[0], 0.1235f);
    read_list(10, i, j, type);
    backspace(10);
    read_list(10, i, j, type, arr(p, 3));
    EXPECT_EQ(type, 6);
    EXPECT_EQ(p[2], 3.0f);
    // The last line has no line end; stepping back still finds its start.
    read_list(10, i);
    backspace(10);
    read_list(10, j);
    EXPECT_EQ(i, -9);
    EXPECT_EQ(j, -9);
    // After the end was met, the next read meets it again.
    EXPECT_FALSE(read_list_eof(10, i));
    backspace(10);
    EXPECT_FALSE(read_list_eof(10, i));
    // A read over several lines steps back over its last line only; the first record stays put.
    rewind(10);
    read_list(10, n);
    backspace(10);
    backspace(10);
    read_list(10, n);
    EXPECT_EQ(n, 2);
}

// A named pipe as an input file: opened for reading only, so that it ends when its writer
// closes it, and read as far as the reads need, with every step back and rewind as on a
// regular file. The text is longer than the pieces the pipe is read in.
TEST_F(Channels, ANamedPipeIsReadOnlyAndStepsBackAsARegularFile) {
    const testing::Watchdog watchdog(120);
    const int n = 9000;
    std::string text = std::to_string(n) + "\n";
    for (int k = 1; k <= n; ++k) text += std::to_string(k) + " " + std::to_string(k + 1) + " 2 " + std::to_string(k) + ".5\n";
    ASSERT_GT(text.size(), 2u * 65536u);
    FedPipe pipe("entries.fifo", text);
    open(10, "entries.fifo", Status::old);
    std::int32_t count = 0, i = 0, j = 0, type = 0;
    float p = 0;
    read_list(10, count);
    ASSERT_EQ(count, n);
    for (int k = 1; k <= n; ++k) {
        read_list(10, i, j, type);
        backspace(10);
        read_list(10, i, j, type, p);
        ASSERT_EQ(j, k + 1);
        ASSERT_EQ(p, static_cast<float>(k) + 0.5f);
    }
    EXPECT_FALSE(read_list_eof(10, i));
    EXPECT_TRUE(pipe.finished());
    rewind(10);
    read_list(10, count, i);
    EXPECT_EQ(count, n);
    EXPECT_EQ(i, 1);
    try {
        write(10, "('x')");
        ADD_FAILURE();
    } catch (const IoError& e) {
        EXPECT_EQ(e.file, "entries.fifo");
        EXPECT_STREQ(e.what(), "write to an input file, which is open for reading only");
    }

    // Unformatted records through a pipe: read, stepped back over and read again.
    open(9, "tra.bin", Status::unknown, Form::unformatted);
    for (std::int32_t k = 1; k <= 3; ++k) write_unformatted(9, k, 0.25f * static_cast<float>(k));
    close(9);
    FedPipe records("tra.fifo", TempDir::read_file("tra.bin"));
    open(9, "tra.fifo", Status::old, Form::unformatted);
    float x = 0;
    ASSERT_TRUE(read_unformatted_eof(9, i, x));
    ASSERT_TRUE(read_unformatted_eof(9, i, x));
    backspace(9);
    ASSERT_TRUE(read_unformatted_eof(9, i, x));
    EXPECT_EQ(i, 2);
    ASSERT_TRUE(read_unformatted_eof(9, i, x));
    EXPECT_EQ(x, 0.75f);
    EXPECT_FALSE(read_unformatted_eof(9, i, x));
    EXPECT_TRUE(records.finished());
}

TEST_F(Channels, EmptyLinesAndCarriageReturnsAreRecords) {
    TempDir::write_file("crlf.txt", "abc\r\n\r\n5\r\n");
    open(7, "crlf.txt", Status::old);
    FString<4> t;
    read(7, "(A4)", t);
    EXPECT_EQ(t.view(), "abc ");
    std::int32_t v = 0;
    read_list(7, v);  // the empty line is skipped as a line end
    EXPECT_EQ(v, 5);
}

TEST_F(Channels, ScreenAndKeyboardAreTheConsole) {
    ConsoleCapture con("typed\n");
    write(SCREEN, "('on screen')");
    FString<5> t;
    read_list(KEYBOARD, t);
    EXPECT_EQ(t.view(), "typed");
    EXPECT_EQ(con.screen(), "on screen\n");
    EXPECT_THROW(write(KEYBOARD, "('x')"), IoError);
    EXPECT_THROW(read_list(SCREEN, t), IoError);
    EXPECT_THROW(write_unformatted(SCREEN, 1), IoError);
    // Opened on a file, channel 6 writes there until it is closed.
    open(SCREEN, "screen.txt", Status::unknown);
    write(SCREEN, "('in file')");
    close(SCREEN);
    write(SCREEN, "('back')");
    EXPECT_EQ(TempDir::read_file("screen.txt"), "in file\n");
    EXPECT_EQ(con.screen(), "on screen\nback\n");
}

// A record may hold up to 1 MiB; a longer one, or a file without line ends, is an error that
// names the file and the limit instead of a read that fills the memory.
TEST_F(Channels, RecordsLongerThanOneMebibyteAreErrors) {
    constexpr std::size_t limit = 1048576;
    TempDir::write_file("long.txt", std::string(limit, 'x') + "\n" + std::string(limit + 1, 'y') + "\n");
    open(4, "long.txt", Status::old);
    FString<3> t;
    read_list(4, t);
    EXPECT_EQ(t.view(), "xxx");
    try {
        read_list(4, t);
        ADD_FAILURE();
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "record longer than the limit of 1048576 characters (1 MiB)");
        EXPECT_EQ(e.channel, 4);
        EXPECT_EQ(e.file, "long.txt");
    }
    if (exists("/dev/zero")) {
        open(4, "/dev/zero", Status::old);
        try {
            read_list(4, t);
            ADD_FAILURE();
        } catch (const IoError& e) {
            EXPECT_STREQ(e.what(), "record longer than the limit of 1048576 characters (1 MiB)");
            EXPECT_EQ(e.file, "/dev/zero");
        }
    }
    ConsoleCapture con(std::string(limit + 1, 'k') + "\n");
    try {
        read_list(KEYBOARD, t);
        ADD_FAILURE();
    } catch (const IoError& e) {
        EXPECT_EQ(e.channel, KEYBOARD);
        EXPECT_STREQ(e.what(), "record longer than the limit of 1048576 characters (1 MiB)");
    }
}

TEST_F(Channels, FormMismatchIsAnError) {
    open(9, "tra.bin", Status::unknown, Form::unformatted);
    EXPECT_THROW(write(9, "('text')"), IoError);
    open(17, "tmc.txt", Status::unknown);
    EXPECT_THROW(write_unformatted(17, 1), IoError);
}

}  // namespace
}  // namespace vardolin::fio
