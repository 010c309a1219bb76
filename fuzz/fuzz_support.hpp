// Shared set-up of the fuzz targets: a private working directory, emptied before every input,
// the console on strings, the records zeroed, and the run's own ends (a stop or an input/output
// diagnostic) taken as normal ends. Anything else (a crash, a sanitizer report, an exception
// that is neither) is a finding.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "properties/property_sets.hpp"
#include "records/records.hpp"
#include "run/program.hpp"
#include "runtime/fio.hpp"
#include "runtime/work_budget.hpp"

namespace vardolin::fuzzing {

// The target's working directory, made once per process under the temporary directory.
inline const std::filesystem::path& work_dir() {
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vardolin-fuzz-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) std::abort();
        std::filesystem::current_path(tmpl);
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

// Empties the working directory and, unless the target reads no record, zeroes every record
// before an input.
inline void fresh_start(bool records = true) {
    const auto& dir = work_dir();
    fio::close_all();
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    if (records) {
        reset_records();
        reset_property_state();
    }
    reset_work_budget();
}

inline void write_file(const std::string& name, std::string_view text) {
    std::ofstream(name, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Runs body as the program runs its work: a stop or a diagnostic is a normal end.
template <class F>
void run_as_program(const std::string& keyboard, F&& body) {
    std::istringstream in(keyboard);
    std::ostringstream out, err;
    fio::set_console(&in, &out, &err);
    set_fp_environment();
    (void)run_guarded(body);
    fio::set_console(nullptr, nullptr, nullptr);
}

// A whole run of the program on the main input file "main.dat".
inline void run_main_input(std::string_view main_input, int workmode, int extendedmode) {
    write_file("main.dat", main_input);
    std::istringstream in("main.dat\n");
    std::ostringstream out, err;
    fio::set_console(&in, &out, &err);
    (void)run_program(workmode, extendedmode);
    fio::set_console(nullptr, nullptr, nullptr);
}

// The text of a shipped example, for targets that vary one file of a fixed case.
inline std::string example(const char* name) {
    std::ifstream in(std::string(VARDOLIN_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace vardolin::fuzzing
