// The names of the files of a case: built as text written on the scratch channel and read back
// in free format, so that a name ends at its first blank, comma or slash; and the test that the
// files of a case are distinct files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

// A file of a case, named for the messages; `input` marks a file that the case only reads,
// `every_case` a file of the run that each case writes again under one name (the final
// coordinates, the hydrodynamic listing).
struct CaseFile {
    const char* what;
    std::string_view name;
    bool input = false;
    bool every_case = false;
};

// The files a run reads by a fixed name in the folder it runs in: the non-moving beads of every
// Monte Carlo case and the potential of a tabulated spring (accepted with the extended options).
inline constexpr const char* NOMOVE_FILE = "nomove.txt";
inline constexpr const char* POTENTIALS_FILE = "potens.txt";

// The files of the run so far, for the test that no output file of the run overwrites an input
// file of the run or another output file. Forgets the files of an earlier run and notes the
// main input file and the files the run may read by a fixed name (by the work mode and the
// extended options: NOMOVE_FILE in work mode 3, POTENTIALS_FILE with the extended options),
// whether they exist or not, so that no output of the run overwrites or becomes one of them.
void start_run_files(std::string_view main_input);

// Refuses (message on the screen, stop) the files of a case (files named "" are none) when an
// output file among them is one file (by name or, for existing files, by identity) with another
// of them, with an input file of an earlier case or the main input file, or with an output file
// of an earlier case (but for the file that every case writes again); otherwise notes them as
// files of the run. `next_case` begins a case; without it the files belong to the case last
// checked. The message names the case by `label` and `head`, the two files (a file of an earlier
// case with its number and its `head`) and the name, and ends with `rule`.
void check_run_files(std::string_view label, std::string_view head, const std::vector<CaseFile>& files,
                     std::string_view rule, bool next_case = true);

// Refuses (message on the screen, stop) a Monte Carlo case whose files would not be distinct
// files of the run: its output files, named from the generic name, the case data files of the
// coming case and the files of the run so far. Called before any output file of the case is
// opened.
void check_case_file_names(std::string_view generic, const std::vector<CaseFile>& outputs);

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
