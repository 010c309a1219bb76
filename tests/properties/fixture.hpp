// A small bead model in the global records, and a capture of the screen, for the tests of the
// property routines.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <sstream>
#include <string>

#include "records/records.hpp"
#include "runtime/fio.hpp"

namespace vardolin::testing {

class PropsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_records();
        units.UNITL = 1.0f;
        units.UNITE = 1.0f;
        units.UNITT = 1.0f;
        fio::set_console(&in_, &out_, &err_);
    }
    void TearDown() override {
        fio::close_all();
        fio::set_console(nullptr, nullptr, nullptr);
    }

    // Beads as {x, y, z, radius}, in the case's unit of length.
    void beads(std::initializer_list<std::array<float, 4>> b) {
        int i = 0;
        for (const auto& v : b) {
            ++i;
            pos.X(1, i) = v[0];
            pos.X(2, i) = v[1];
            pos.X(3, i) = v[2];
            pos.SIGMA(i) = v[3];
        }
        pos.N = i;
    }

    std::string screen() {
        fio::flush_all();
        return out_.str();
    }

    std::istringstream in_;
    std::ostringstream out_;
    std::ostringstream err_;
};

}  // namespace vardolin::testing
