// Shared set-up of the fuzz targets: a private working directory, emptied before every input,
// the console on strings, the records zeroed, and the run's own ends (a stop or an input/output
// diagnostic) taken as normal ends. Anything else (a crash, a sanitizer report, an exception
// that is neither) is a finding, and so is a run that ends with status 0 but wrote a number
// that is not finite (NaN, Infinity) on the screen or into a text file it left: a wrong result
// reported as success.
#pragma once

#include <unistd.h>

#include <array>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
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

// The files the target wrote as the run's input, since the last fresh start.
inline std::set<std::string>& input_files() {
    static std::set<std::string> names;
    return names;
}

// Empties the working directory and, unless the target reads no record, zeroes every record
// before an input.
inline void fresh_start(bool records = true) {
    input_files().clear();
    const auto& dir = work_dir();
    fio::close_all();
    for (const auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(e.path());
    if (records) {
        reset_records();
    }
    reset_work_budget();
}

inline void write_file(const std::string& name, std::string_view text) {
    input_files().insert(name);
    std::ofstream(name, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string read_whole(const std::filesystem::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- the oracle of a clean end ------------------------------------------------------------
// The words of a text that name a number that is not finite, as the run-time layer writes one
// ("NaN", "Infinity") or another writer might ("nan", "inf"): runs of letters that read "nan",
// "inf" or "infinity" in any case, lower-cased.
inline std::set<std::string> nonfinite_words(std::string_view text) {
    std::set<std::string> found;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!std::isalpha(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::string word;
        for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])); ++i)
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (word == "nan" || word == "inf" || word == "infinity") found.insert(word);
    }
    return found;
}

// After a run that ended with status 0: the screen and every text file the run left in the
// working directory (files with a zero byte hold unformatted records, not text) must show no
// number that is not finite. The hydrodynamic listing of channel 2 ("fort.2") is left out: it
// traces each call's method values as they come, and what reaches the results goes through the
// property set, which marks a value that is not finite as having none. A word that the input itself holds anywhere, in any case, is left
// out: an echoed title or name may hold it, whole or cut to its field. A finding is reported on
// standard error and aborts, so that libFuzzer keeps the input.
inline void check_clean_end(int status, const std::string& screen) {
    if (status != 0) return;
    std::string input;
    for (const std::string& name : input_files()) input += read_whole(name) + "\n";
    for (char& c : input) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto check = [&](const std::string& where, const std::string& text) {
        if (text.find('\0') != std::string::npos) return;
        for (const std::string& w : nonfinite_words(text)) {
            if (input.find(w) != std::string::npos) continue;
            std::fprintf(stderr, "vardolin fuzz oracle: status 0, but '%s' in %s\n", w.c_str(), where.c_str());
            std::abort();
        }
    };
    check("the screen output", screen);
    for (const auto& e : std::filesystem::directory_iterator(work_dir())) {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file() || input_files().count(name) != 0 || name == "fort.2") continue;
        check("file " + name, read_whole(e.path()));
    }
}

// Runs body as the program runs its work: a stop or a diagnostic is a normal end.
template <class F>
void run_as_program(const std::string& keyboard, F&& body) {
    std::istringstream in(keyboard);
    std::ostringstream out, err;
    fio::set_console(&in, &out, &err);
    set_fp_environment();
    const int status = run_guarded(body);
    fio::set_console(nullptr, nullptr, nullptr);
    check_clean_end(status, out.str());
}

// A whole run of the program on the main input file "main.dat".
inline void run_main_input(std::string_view main_input, int workmode, int extendedmode, int propsmode = 3) {
    write_file("main.dat", main_input);
    std::istringstream in("main.dat\n");
    std::ostringstream out, err;
    fio::set_console(&in, &out, &err);
    const int status = run_program(workmode, extendedmode, propsmode);
    fio::set_console(nullptr, nullptr, nullptr);
    check_clean_end(status, out.str());
}

// Writes the files of a fixed case, file `which` (from 0) holding the generated text in place
// of its own; a `which` beyond the files writes them all as they are.
template <std::size_t N>
void write_case_files(const std::array<const char*, N>& names, const std::array<std::string, N>& texts, int which,
                      std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        write_file(names[i], static_cast<std::size_t>(which) == i ? text : std::string_view(texts[i]));
}

// The text of a shipped example, for targets that vary one file of a fixed case.
inline std::string example(const char* name) {
    return read_whole(std::string(VARDOLIN_SOURCE_DIR) + "/examples/" + name);
}

}  // namespace vardolin::fuzzing
