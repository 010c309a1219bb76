// The Monte Carlo case input: converts the body of one case of the main input file into the
// simulation data file, the molecular file and the initial-coordinates file that the readers
// take, echoing every item on the screen, the log and the case's results and Monte Carlo
// trajectory files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "casefiles/reader_support.hpp"
#include "runtime/fstring.hpp"

namespace vardolin {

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

// The solvent viscosity and the molecular weight enter the hydrodynamic properties of property
// modes 2 and 4, which must refuse values that make them meaningless. The viscosity must be a
// finite number above 0, and so must the molecular weight, except that with the extended options
// a negative one keeps a meaning of its own (the hydrodynamic listing gives the intrinsic
// viscosity without division by it and no sedimentation coefficient): there only 0 is refused.
bool uses_solvent(std::int32_t propsmode);
reader::Allowed molecular_weight_allowed();

// Reads the rest of the current case from channel 4 (positioned after its generic name).
// Channels 8 (log), 17 (Monte Carlo trajectory) and 18 (results) must be open. Raises the case
// counter, names, writes and closes the three case data files ("brown", "molec", "initc" +
// three-digit case number + main input file name), appends the beads of an optional
// "nomove.txt", and fills the records the later steps take from the case. Every refused value
// writes its message and stops the run.
void quentarisoinput();

}  // namespace vardolin
