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
        // The placeholder run-time bodies read and write nothing.
        TempDir::write_file("probe.txt", "");
        if (!fio::exists("probe.txt")) GTEST_SKIP() << "run-time layer not available yet";
        reset_records();
        fio::set_console(&keyboard_, &screen_, &errors_);
        fio::open(8, "log.txt", fio::Status::unknown);
    }
    void TearDown() override {
        fio::close_all();
        fio::set_console(nullptr, nullptr, nullptr);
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
            EXPECT_NE(screen().find(message), std::string::npos)
                << "expected: " << message << "\nscreen:\n"
                << screen();
        }
    }

    TempDir dir_;
    std::istringstream keyboard_;
    std::ostringstream screen_;
    std::ostringstream errors_;
};

}  // namespace vardolin::testing
