// The names of the files of a case and the test that they name distinct files.
#include "casefiles/case_names.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "records/run_records.hpp"

namespace vardolin {

using channel::SCRATCH;
using fio::SCREEN;

void case_file_names(std::int32_t ncase, std::initializer_list<CaseFileName> names) {
    const std::int32_t d1 = ncase / 100, d2 = (ncase % 100) / 10, d3 = ncase % 10;
    fio::open(SCRATCH, "", fio::Status::scratch);
    for (const CaseFileName& n : names)
        read_back([&](int ch) { fio::write(ch, "(A5, 3I1, A30)", n.prefix, d1, d2, d3, generafiles.INPUTFILE); },
                  *n.name);
    fio::close(SCRATCH);
}

void case_data_file_names(std::int32_t ncase, FString<30>& initc, FString<30>& molec, FString<30>& brown) {
    case_file_names(ncase, {{"initc", &initc}, {"molec", &molec}, {"brown", &brown}});
}

namespace {

// A file of the run: of case `ncase` (0: the main input file), whose head names the case.
struct RunFile {
    std::string what;
    std::string name;
    bool input;
    bool every_case;
    int ncase;
    std::string head;
};

struct RunFiles {
    std::vector<RunFile> files;
    int cases = 0;
};
RunFiles run_files;

// Whether a file of the case now checked (b) may not be one file with a file the run noted
// before it (a): one of them is written, unless both are the file that every case writes again,
// or b is only read and a was written by an earlier case (the run reads what it wrote).
bool may_not_share(const RunFile& a, const RunFile& b) {
    if (a.input && b.input) return false;
    if (a.every_case && b.every_case && a.what == b.what) return false;
    return !(b.input && a.ncase != b.ncase);
}

[[noreturn]] void refuse_shared(std::string_view label, std::string_view head, const RunFile& a, const RunFile& b,
                                std::string_view rule) {
    if (a.ncase == 0 || a.ncase == b.ncase)
        fio::write(SCREEN,
                   "('ERROR! ', A, ': ', A, /, '   the ', A, ' and the ', A, ' would be one file: ', A, /, '   ', A)",
                   label, head, a.what, b.what, b.name, rule);
    else
        fio::write(SCREEN,
                   "('ERROR! ', A, ': ', A, /, '   the ', A, ' of case ', I0, ' (', A, ') and the ', A, "
                   "' would be one file: ', A, /, '   ', A)",
                   label, head, a.what, a.ncase, a.head, b.what, b.name, rule);
    stop_run();
}

}  // namespace

void start_run_files(std::string_view main_input) {
    run_files = RunFiles{};
    run_files.files.push_back({"main input file", std::string(main_input), true, false, 0, ""});
    const auto read_by_fixed_name = [](std::string_view what, const char* name) {
        run_files.files.push_back({std::string(what) + " " + name, name, true, false, 0, ""});
    };
    if (mode.workmode == 3) read_by_fixed_name("non-moving beads file", NOMOVE_FILE);
    if (mode.extendedmode == 1) read_by_fixed_name("potentials file", POTENTIALS_FILE);
}

void check_run_files(std::string_view label, std::string_view head, const std::vector<CaseFile>& files,
                     std::string_view rule, bool next_case) {
    const int ncase = next_case ? run_files.cases + 1 : run_files.cases;
    std::vector<RunFile>& all = run_files.files;
    const std::size_t first_new = all.size();
    for (const CaseFile& f : files)
        if (!f.name.empty())
            all.push_back({f.what, std::string(f.name), f.input, f.every_case, ncase, std::string(head)});
    // Each file of the case against every file noted before it, in the order noted.
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = std::max(i + 1, first_new); j < all.size(); ++j) {
            if (!may_not_share(all[i], all[j]) || !fio::same_file(all[i].name, all[j].name)) continue;
            const RunFile a = all[i], b = all[j];
            all.resize(first_new);
            refuse_shared(label, head, a, b, rule);
        }
    }
    // A file noted before in the same role is not noted again.
    std::size_t kept = first_new;
    for (std::size_t j = first_new; j < all.size(); ++j) {
        bool known = false;
        for (std::size_t i = 0; i < kept && !known; ++i)
            known = all[i].name == all[j].name && all[i].what == all[j].what && all[i].input == all[j].input;
        if (known) continue;
        if (kept != j) all[kept] = std::move(all[j]);
        ++kept;
    }
    all.resize(kept);
    run_files.cases = ncase;
}

// Two files of one case that are one file overwrite each other: a generic name with a blank,
// comma or slash gives every output file the same cut name, and an output file may be the main
// input file, a case data file or a file of an earlier case (the same generic name twice).
void check_case_file_names(std::string_view generic, const std::vector<CaseFile>& outputs) {
    FString<30> initc, molec, brown;
    case_data_file_names(miscellanea.NCASE + 1, initc, molec, brown);
    std::vector<CaseFile> files = {{"simulation data file", brown.trimmed()},
                                   {"molecular file", molec.trimmed()},
                                   {"initial-coordinates file", initc.trimmed()}};
    files.insert(files.end(), outputs.begin(), outputs.end());
    check_run_files("Generic name", generic, files,
                    "THE FILES OF A RUN MUST BE DISTINCT FILES; A NAME ENDS AT ITS FIRST BLANK, COMMA OR SLASH");
}

std::string missing_case_file_help(std::string_view name, std::string_view what) {
    std::string help = fio::quoted(name) + " is the " + std::string(what) + " of the case in the main input file " +
                       fio::quoted(generafiles.INPUTFILE.trimmed()) +
                       ";\nthe files of a Brownian case are looked for in the folder the program runs in";
    if (reads_as_number(name)) help += std::string("\n") + MONTE_CARLO_CASE_HINT;
    return help;
}

bool reads_as_number(std::string_view name) {
    const std::string text(name);
    char* end = nullptr;
    std::strtod(text.c_str(), &end);  // a number as a whole: strtod takes all of it
    return !text.empty() && end == text.c_str() + text.size();
}

}  // namespace vardolin
