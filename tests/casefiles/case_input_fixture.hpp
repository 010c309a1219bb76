// The fixture of the Monte Carlo case input tests: a case body with every item, the case run
// in-process as the driver calls it, and the case data files that the default body gives.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "casefiles/case_input.hpp"
#include "records/records.hpp"
#include "runtime/fio.hpp"
#include "support/console.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::case_input_test {

using vardolin::testing::ConsoleCapture;
using vardolin::testing::TempDir;

// A case body; each field is the text of its item, line ends included where it has several.
struct Body {
    std::string title = "Test chain";
    std::string nmol = "2            ! molecules";
    std::string nsteps = "1000";
    std::string nconf = "10";
    std::string icase;  // only with the extended options
    std::string iseed = "12345";
    std::string unitl = "1.0E-8";
    std::string unite = "4.11E-14";
    std::string deltamc = "0.05";
    std::string beads =
        "4\n"
        "1.0 1.0 1.0 0.123456\n"
        "2.0 0.0000123456 1.0 0.5\n"
        "3.0 0.0 1.0 0.5\n"
        "4.0 1.0 1.0 0.5";
    std::string springs =
        "3\n"
        "1 2 1 100.0 1.5 word\n"
        "2 3 6\n"
        "  30.0 1.0 2.0\n"
        "3 4 2 50.0";
    std::string angles = "1\n1 2 3 1 120.0 5.0";
    std::string torsions = "1\n1 2 3 4 2 1.5";
    std::string pairs = "1\n1 4 1 1.0 2.0 3.0";
    std::string temp = "298.0";
    std::string props = "4\n0.01\n10000.0";

    std::string text() const {
        std::string s = title + "\n" + nmol + "\n" + nsteps + "\n" + nconf + "\n";
        if (!icase.empty()) s += icase + "\n";
        s += iseed + "\n" + unitl + "\n" + unite + "\n" + deltamc + "\n" + beads + "\n" + springs + "\n" + angles +
             "\n" + torsions + "\n" + pairs + "\n" + temp + "\n" + props + "\n";
        return s;
    }
};

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// Fixed-notation real of a G field: the digits right-aligned in w-4 columns, then 4 blanks.
inline std::string g(const std::string& digits, int w) { return std::string(w - 4 - digits.size(), ' ') + digits + "    "; }
inline std::string right(const std::string& s, int w) { return std::string(w - s.size(), ' ') + s; }
// A free-format real in fixed notation: 11 columns and 4 blanks.
inline std::string ff(const std::string& digits) { return g(digits, 15); }

class CaseInput : public ::testing::Test {
  protected:
    TempDir dir;
    ConsoleCapture console;
    int status = -1;  // -1: returned normally; otherwise the status of the stop

    void SetUp() override { fresh(); }
    // A new run: every channel closed, records zero, the deliverable's configuration.
    void fresh() {
        fio::close_all();
        reset_records();
        mode.workmode = 3;
        mode.extendedmode = 0;
        generafiles.INPUTFILE = "mc.txt";
        console.clear();
        status = -1;
    }
    void TearDown() override { fio::close_all(); }

    // Runs the case input on the main input file text as the driver would call it: main input
    // file on channel 4, log, Monte Carlo trajectory and results files open.
    void run(const std::string& main_text, const std::string& answers = "") {
        TempDir::write_file("mc.txt", main_text);
        console.type(answers);
        fio::open(4, "mc.txt", fio::Status::old);
        fio::open(8, "case-log.txt", fio::Status::unknown);
        fio::open(17, "abc-tmc.txt", fio::Status::unknown);
        fio::open(18, "abc-res.txt", fio::Status::unknown);
        call();
    }
    void call() {
        try {
            quentarisoinput();
        } catch (const RunStop& s) {
            status = s.status;
        }
        fio::flush_all();
    }
    // Closes the case's channels so that the files can be read back whole.
    void finish() { fio::close_all(); }

    std::vector<std::string> file(const std::string& name) { return lines_of(TempDir::read_file(name)); }
    std::string screen() const { return console.screen(); }
    std::vector<std::string> screen_lines() const { return lines_of(console.screen()); }
};

inline const std::vector<std::string> kMolecFile = {
    "Test chain                      ! Title",
    "             4,",
    g("0.1235", 17) + ",",
    g("0.5000", 17) + ",",
    g("0.5000", 17) + ",",
    g("0.5000", 17) + ",",
    "             3,",
    "    1,    2,  1," + g("100.0", 12) + "," + g("1.500", 12) + ",",
    "    2,    3,  6," + g("30.00", 12) + "," + g("1.000", 12) + "," + g("2.000", 12) + ",",
    "    3,    4,  2," + g("50.00", 12) + ",",
    "             1,",
    "    1,    2,    3,  1, 120.0000000," + g("5.000", 12) + ",",
    "             1,",
    "    1,    2,    3,    4,  2," + g("1.500", 12) + ",",
    "             1,",
    "    1,    4,  1," + g("1.000", 12) + "," + g("2.000", 12) + "," + g("3.000", 12) + ",",
    "-9",
};

inline const std::vector<std::string> kInitFile = {
    g("1.000", 17) + "," + g("1.000", 17) + "," + g("1.000", 17) + ",",
    g("2.000", 17) + "," + right("0.1235E-04", 17) + "," + g("1.000", 17) + ",",
    g("3.000", 17) + "," + g("0.000", 17) + "," + g("1.000", 17) + ",",
    g("4.000", 17) + "," + g("1.000", 17) + "," + g("1.000", 17) + ",",
};

inline const std::vector<std::string> kBrownFile = {
    "     2", g("0.000", 10), g("50.00", 10), "    11", "    20", "0.5000E-01",
    "     1", "     9",       "     1",       " 12345", "     0",
};

inline std::string pad30(const std::string& s) { return s + std::string(30 - s.size(), ' '); }
}  // namespace vardolin::case_input_test
