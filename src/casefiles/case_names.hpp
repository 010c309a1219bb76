// The names of the files of a case: built as text written on the scratch channel and read back
// in free format, so that a name ends at its first blank, comma or slash; and the test that the
// files of a case are distinct files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "casefiles/channels.hpp"
#include "runtime/fio.hpp"
#include "runtime/fstring.hpp"

namespace vardolin {

// What `write` puts on the scratch channel (connected), written from its start as one record,
// read back in free format into `back`: a text item ends at its first blank, comma or slash and
// keeps at most the characters its variable holds; a number is the number its written form gives.
template <class Write, class... Back>
void read_back(Write write, Back&... back) {
    fio::rewind(channel::SCRATCH);
    write(channel::SCRATCH);
    fio::rewind(channel::SCRATCH);
    fio::read_list(channel::SCRATCH, back...);
}

// The names of files of case `ncase`, one for each (prefix, name) pair: the five-character
// prefix, three digits of the case number and the main input file's name, cut at its first
// blank, comma or slash.
struct CaseFileName {
    std::string_view prefix;  // five characters
    FString<30>* name;
};
void case_file_names(std::int32_t ncase, std::initializer_list<CaseFileName> names);

// The names of the three case data files of case `ncase` ("initc", "molec", "brown").
void case_data_file_names(std::int32_t ncase, FString<30>& initc, FString<30>& molec, FString<30>& brown);

// A file of a case, named for the messages; `input` marks a file that the case only reads.
struct CaseFile {
    const char* what;
    std::string_view name;
    bool input = false;
};

// Refuses (message on the screen, stop) a list of files of a case two of which are one file (by
// name or, for existing files, by identity), unless both are only read. The message names the
// case by `label` and `head`, the two files and the name, and ends with `rule`.
void require_distinct_files(std::string_view label, std::string_view head, const CaseFile* files, int n,
                            std::string_view rule);

// Refuses (message on the screen, stop) a case whose files would not be distinct files: its
// output files, named from the generic name, the main input file and the case data files of the
// coming case. Called before any output file of the case is opened.
void check_case_file_names(std::string_view generic, std::initializer_list<CaseFile> outputs);

// The help after a file of a Brownian case that does not exist: which file of the case in the
// main input file it is (`what`: "simulation data file", ...), that the files are looked for in
// the working folder, and, for a name that reads as a number, that the main input file may hold
// a Monte Carlo case (whose lines hold numbers where a Brownian case names its files). Lines
// separated by '\n'.
std::string missing_case_file_help(std::string_view name, std::string_view what);

// True when the whole of a file name reads as a number.
bool reads_as_number(std::string_view name);
inline constexpr const char* MONTE_CARLO_CASE_HINT =
    "a file name that is a number: is this a Monte Carlo case? The program vardolin reads those";

}  // namespace vardolin
