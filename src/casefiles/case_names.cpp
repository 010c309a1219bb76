// The names of the files of a case and the test that they name distinct files.
#include "casefiles/case_names.hpp"

#include <cstdlib>
#include <string>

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

void require_distinct_files(std::string_view label, std::string_view head, const CaseFile* files, int n,
                            std::string_view rule) {
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (files[i].input && files[j].input) continue;
            if (!fio::same_file(files[i].name, files[j].name)) continue;
            fio::write(SCREEN,
                       "('ERROR! ', A, ': ', A, /, '   the ', A, ' and the ', A, ' would be one file: ', A, /, "
                       "'   ', A)",
                       label, head, std::string_view(files[i].what), std::string_view(files[j].what), files[j].name,
                       rule);
            stop_run();
        }
    }
}

// Two files of one case that are one file overwrite each other: a generic name with a blank,
// comma or slash gives every output file the same cut name, and an output file may be the main
// input file or a case data file.
void check_case_file_names(std::string_view generic, std::initializer_list<CaseFile> outputs) {
    FString<30> initc, molec, brown;
    case_data_file_names(miscellanea.NCASE + 1, initc, molec, brown);
    CaseFile files[12] = {{"main input file", generafiles.INPUTFILE.trimmed(), true},
                          {"simulation data file", brown.trimmed()},
                          {"molecular file", molec.trimmed()},
                          {"initial-coordinates file", initc.trimmed()}};
    int n = 4;
    for (const CaseFile& f : outputs)
        if (n < 12) files[n++] = f;
    require_distinct_files(
        "Generic name", generic, files, n,
        "THE FILES OF A CASE MUST BE DISTINCT FILES; A NAME ENDS AT ITS FIRST BLANK, COMMA OR SLASH");
}

std::string missing_case_file_help(std::string_view name, std::string_view what) {
    std::string help = "'" + std::string(name) + "' is the " + std::string(what) + " of the case in the main input file '" +
                       std::string(generafiles.INPUTFILE.trimmed()) +
                       "';\nthe files of a Brownian case are looked for in the folder the program runs in";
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
