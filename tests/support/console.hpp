// Redirects the keyboard, the screen and standard error of the run-time layer to strings for
// one test, restoring the real console on destruction.
#pragma once

#include <sstream>
#include <string>

#include "runtime/fio.hpp"

namespace vardolin::testing {

class ConsoleCapture {
  public:
    explicit ConsoleCapture(const std::string& keyboard = {}) : in_(keyboard) { fio::set_console(&in_, &out_, &err_); }
    ~ConsoleCapture() { fio::set_console(nullptr, nullptr, nullptr); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // What was written to the screen (channel 6) and to standard error so far.
    std::string screen() const { return out_.str(); }
    std::string errors() const { return err_.str(); }
    void clear() {
        out_.str({});
        err_.str({});
    }
    // Replaces what is left to read on the keyboard.
    void type(const std::string& keyboard) {
        in_.clear();
        in_.str(keyboard);
    }

  private:
    std::istringstream in_;
    std::ostringstream out_;
    std::ostringstream err_;
};

}  // namespace vardolin::testing
