// Unformatted records: their bytes, reading them back, and damaged records.
#include <gtest/gtest.h>

#include <string>

#include "runtime/fio.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::fio {
namespace {

using testing::TempDir;

// Each test gets its own temporary directory for the life of the fixture. TearDown closes every
// channel even when an ASSERT ends a test early, so channel 9 is not left open for the next test.
class Unformatted : public ::testing::Test {
  protected:
    void TearDown() override { close_all(); }
    TempDir dir_;
};

TEST_F(Unformatted, RecordBytes) {
    open(9, "tra.bin", Status::unknown, Form::unformatted);
    const float x[2] = {1.0f, -2.0f};
    write_unformatted(9, std::int32_t{7}, std::int64_t{3}, fstr<3>("abc"), arr(x, 2));
    write_unformatted(9, 0.5f);
    close(9);
    // Each record is framed by its 4-byte little-endian length, before and after. The first record
    // holds 4 + 8 + 3 + 8 = 23 (0x17) bytes: the int32, the int64, the three characters, then 1.0f
    // (0x3F800000) and -2.0f (0xC0000000). The second record holds the 4 bytes of 0.5f
    // (0x3F000000).
    const std::string want = std::string("\x17\0\0\0", 4) + std::string("\x07\0\0\0", 4) +
                             std::string("\x03\0\0\0\0\0\0\0", 8) + "abc" + std::string("\0\0\x80\x3f", 4) +
                             std::string("\0\0\0\xc0", 4) + std::string("\x17\0\0\0", 4) +
                             std::string("\x04\0\0\0", 4) + std::string("\0\0\0\x3f", 4) + std::string("\x04\0\0\0", 4);
    EXPECT_EQ(TempDir::read_file("tra.bin"), want);
}

TEST_F(Unformatted, ReadBackStepBackAndEnd) {
    open(9, "tra.bin", Status::unknown, Form::unformatted);
    for (std::int32_t k = 1; k <= 3; ++k) write_unformatted(9, k, 10.0f * static_cast<float>(k));
    rewind(9);
    std::int32_t k = 0;
    float t = 0;
    ASSERT_TRUE(read_unformatted_eof(9, k, t));
    // Reading only k from record 2 skips its float, so the next backspace steps back to the start
    // of record 2, not record 3.
    ASSERT_TRUE(read_unformatted_eof(9, k));  // the rest of a longer record is skipped
    EXPECT_EQ(k, 2);
    backspace(9);
    ASSERT_TRUE(read_unformatted_eof(9, k, t));
    EXPECT_EQ(k, 2);
    EXPECT_EQ(t, 20.0f);
    ASSERT_TRUE(read_unformatted_eof(9, k, t));
    // At the end of the file the _eof form returns false, and k keeps 3 from the last record.
    EXPECT_FALSE(read_unformatted_eof(9, k, t));
    EXPECT_EQ(k, 3);
    const Item none[] = {target(k)};
    // At the end, the item-list read with false as its last argument throws IoError where the _eof
    // form returned false.
    EXPECT_THROW(read_unformatted_items(9, none, 1, false), IoError);
}

TEST_F(Unformatted, DamagedRecordsAreErrors) {
    const struct {
        std::string bytes;
        const char* message_part;
    } cases[] = {
        {std::string("\x04\0\0\0\x01\0\0\0\x05\0\0\0", 12), "its two lengths differ"},
        {std::string("\x08\0\0\0\x01\0\0\0", 8), "truncated record"},
        {std::string("\x04\0", 2), "truncated record"},
        {std::string("\x02\0\0\0\x01\0\x02\0\0\0", 10), "shorter than its items"},
        // A count above 1 MiB is refused before anything is allocated for it.
        {std::string("\x01\0\x10\0\x01\0\0\0", 8), "record of 1048577 bytes longer than the limit of 1048576 bytes"},
    };
    // The cases are: a leading length of 4 against a trailing 5; a length of 8 with only 4 bytes
    // after it; half of a length; a 2-byte record read into a 4-byte int32; and a length of
    // 0x00100001 = 1048577.
    for (const auto& c : cases) {
        TempDir::write_file("bad.bin", c.bytes);
        open(9, "bad.bin", Status::old, Form::unformatted);
        std::int32_t k = 0;
        try {
            (void)read_unformatted_eof(9, k);
            ADD_FAILURE() << c.message_part;
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
            EXPECT_EQ(e.file, "bad.bin");
        }
        // Closing lets the next case write bad.bin again and reopen channel 9 on it.
        close(9);
    }
}

}  // namespace
}  // namespace vardolin::fio
