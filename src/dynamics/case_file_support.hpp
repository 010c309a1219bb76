// What the readers of the Brownian case files share: the record form of their input and copy
// channels, and the refusal of a count or index that the record's table cannot hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "casefiles/reader_support.hpp"
#include "records/run_records.hpp"
#include "runtime/fio.hpp"
#include "runtime/fstring.hpp"

namespace vardolin::bdfile {

using reader::Form;

// A case file is read as text; an input channel of 0 or less reads nothing.
inline Form text_input(int iin) { return iin > 0 ? Form::list : Form::none; }

// The trajectory file (channel 9) takes unformatted records unless the extended options make it
// a text file.
inline Form trajectory_form() { return mode.extendedmode == 1 ? Form::list : Form::unformatted; }

// The name of the file a reader refuses: the file on the input channel, or the name the case
// gives the file when the reader takes the records as they stand.
template <int N>
std::string refused_file(int iin, const FString<N>& name) {
    return iin > 0 ? fio::file_name(iin) : name.str();
}

// Refuses `value` of `item` when it lies outside lo..hi: a message naming the file, the item,
// the value and the limits on the screen and the log, then the run stops with status 1.
void check_range(int IOUT, std::string_view kind, std::string_view file, std::string_view item, std::int32_t value,
                 std::int32_t lo, std::int32_t hi);

// The last time interval of a flow or an electric field must end with the trajectory: its end
// time tlast must match the trajectory time TTRAJ within a relative 1e-4, compared in single
// precision. A trajectory time of 0 leaves nothing to compare with and is refused (message on the
// screen and the log); a mismatch writes `mismatch` (a layout taking tlast and TTRAJ) on the
// screen. Either stops the run.
void check_last_end_time(int IOUT, std::string_view kind, std::string_view file, float tlast, const char* mismatch);

}  // namespace vardolin::bdfile
