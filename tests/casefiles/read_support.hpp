// Shared set-up of the reader tests: a fresh working directory, zeroed records, the screen
// captured, the log on channel 8, and every channel closed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "records/records.hpp"
#include "runtime/fio.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {

class ReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_records();
        fio::set_console(&keyboard_, &screen_, &errors_);
        fio::open(8, "log.txt", fio::Status::unknown);
    }
    void TearDown() override {
        fio::close_all();
        fio::set_console(nullptr, nullptr, nullptr);
    }

    // Writes `text` as the file `name` and reads it with `reader` on channel `ch`, copying to
    // the trajectory file on channel 9 as the driver does (unformatted unless the extended
    // options are on).
    template <class Reader>
    void read_through(const std::string& name, const std::string& text, int ch, Reader reader) {
        TempDir::write_file(name, text);
        fio::open(9, "tra", fio::Status::unknown,
                  mode.extendedmode == 1 ? fio::Form::formatted : fio::Form::unformatted);
        fio::open(ch, name, fio::Status::old);
        reader(8, ch, 9);
        fio::close(ch);
    }

    std::string screen() const { return screen_.str(); }
    std::string log() {
        fio::flush_all();
        return TempDir::read_file("log.txt");
    }

    // Runs f, which must stop the run with status 1 after an error message.
    template <class F>
    void expect_stop(F&& f, const std::string& message) {
        try {
            f();
            ADD_FAILURE() << "no stop; expected: " << message;
        } catch (const RunStop& s) {
            EXPECT_EQ(s.status, 1) << message;
            EXPECT_NE(screen().find(message), std::string::npos) << "expected: " << message << "\nscreen:\n"
                                                                 << screen();
        }
    }

    TempDir dir_;
    std::istringstream keyboard_;
    std::ostringstream screen_;
    std::ostringstream errors_;
};

}  // namespace vardolin::testing
