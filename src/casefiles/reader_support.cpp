// What the case file readers share: exact divisions, the lines that name the file and line of a
// refused value, and the tests of real values.
#include "casefiles/reader_support.hpp"

#include <cmath>
#include <limits>

#include "records/run_records.hpp"

namespace vardolin::reader {

// Divides n by d and returns the low 32 bits of the quotient; with check set, it stops the run
// unless that 32-bit quotient times d gives back n exactly. For example, n = 10 and d = 4 give 2,
// and 2 × 4 = 8 ≠ 10, so the run stops; n = 2^32 and d = 1 keep 0, and 0 ≠ n, so the run also
// stops.
std::int32_t exact_quotient(int IOUT, std::int64_t n, std::int64_t d, const ExactDivision& div, bool check,
                            void (*explain)(int IOUT, std::int64_t n, std::int64_t d)) {
    // n / -1 is written out so that no quotient overflows the 64-bit division.
    const std::int64_t q = (d == -1) ? -n : n / d;
    const auto q32 = static_cast<std::int32_t>(q);  // low 32 bits
    // Without the check, an inexact or truncated quotient is returned as it is.
    if (!check) return q32;
    std::int64_t back = 0;
    // The product is taken at 64 bits, so a product that overflows is refused rather than wrapped
    // into a false match.
    if (__builtin_mul_overflow(static_cast<std::int64_t>(q32), d, &back) || back != n) {
        fio::write({fio::SCREEN, IOUT}, div.message);
        if (div.list_operands) {
            // The dividend is a 32-bit block count; the divisor is listed at 64 bits.
            fio::write_list(fio::SCREEN, static_cast<std::int32_t>(n), d);
        }
        if (explain != nullptr) explain(IOUT, n, d);
        stop_run();
    }
    return q32;
}

void write_source(int ch, const Source& src) {
    // A channel of 0 or below has no record count, so the line is passed as 0 and the message
    // leaves it out.
    write_source_line(ch, src.kind, src.file, src.ch > 0 ? fio::record_number(src.ch) : 0);
}

void write_source_line(int ch, std::string_view kind, std::string_view file, long long line) {
    if (line > 0)
        fio::write(ch, "('*** ERROR in ', A, ' file ', A, ', line', I8, ':')", kind, file,
                   static_cast<std::int64_t>(line));
    else
        fio::write(ch, "('*** ERROR in ', A, ' file ', A, ':')", kind, file);
}

void write_main_input_line(int ch, long long line) {
    write_source_line(ch, "main input", generafiles.INPUTFILE.trimmed(), line);
}

void explain_bead_indices(int ch, std::string_view entry, std::int32_t u, const std::int32_t* beads, int nbeads,
                          std::int32_t n) {
    // The 4I6 field holds up to four indices, enough for the longest entry, a dihedral angle.
    fio::write(ch, "('    ', A, I6, ' joins beads', 4I6)", entry, u, fio::arr(beads, nbeads));
    fio::write(ch, "('    the model has N =', I5, ' beads: a bead index must lie between 1 and', I5)", n, n);
}

void explain_refused_type(int ch, const Source& src, std::string_view entry, std::string_view count_name,
                          std::int32_t u, std::int32_t count, std::int32_t type, std::string_view types) {
    write_source(ch, src);
    fio::write(ch, "('    ', A, I6, ' of ', A, ' =', I6, ' has type', I6, '; the types are ', A)", entry, u, count_name,
               count, type, types);
    fio::write(ch,
               "('    if the file holds fewer ', A, ' lines than ', A, ', the lines after them were read as this ', "
               "A, ':', /, '    make ', A, ' the number of ', A, ' lines')",
               entry, count_name, entry, count_name, entry);
}

// The text holds one embedded newline, so it prints as two lines.
std::string unreadable_entry_help(std::string_view entry, std::string_view count_name) {
    const std::string e(entry), c(count_name);
    return "a " + e + " line of the " + c + " entries could not be read: if the file holds fewer " + e +
           " lines than " + c + ",\nthe lines after them were read as a " + e + ": make " + c + " the number of " + e +
           " lines";
}

// The tests are cumulative: finite, then nonzero or positive, then a cube inside the float range.
bool allowed(float v, Allowed a) {
    if (!std::isfinite(v)) return false;
    if (a == Allowed::finite) return true;
    if (a == Allowed::nonzero) return v != 0.0f;
    // NaN is already refused, so this catches 0 and negative values.
    if (!(v > 0.0f)) return false;
    if (a == Allowed::positive) return true;
    // The cube is taken in double so that it cannot overflow. With v = 1e-13 the cube is 1e-39,
    // below the smallest normal float, so v is refused; with v = 1e13 the cube is 1e39, above the
    // float maximum, so v is refused as well.
    const double volume = static_cast<double>(v) * v * v;
    return volume >= std::numeric_limits<float>::min() && volume <= std::numeric_limits<float>::max();
}

std::string_view allowed_text(Allowed a) {
    switch (a) {
        case Allowed::finite: return "a finite number";
        case Allowed::nonzero: return "a finite number other than 0";
        case Allowed::positive: return "a finite number greater than 0";
        // The default case covers Allowed::radius.
        default: return "a finite number greater than 0 whose cube single precision holds (2.3E-13 to 6.9E+12)";
    }
}

// Stops the run on a refused value after writing the source line and a description, first to the
// screen and then to IOUT. A positive param names a parameter of an entry; param 0 with a positive
// entry, such as a bead radius, names the entry alone.
void check_real(int IOUT, const Source& src, std::string_view item, std::int32_t entry, int param, float v, Allowed a) {
    if (allowed(v, a)) return;
    const std::string_view must = allowed_text(a);
    for (int ch : {fio::SCREEN, IOUT}) {
        write_source(ch, src);
        if (entry > 0 && param > 0)
            fio::write(ch, "('    ', A, I6, ' parameter', I3, ' =', 1PE12.4, '; must be ', A)", item, entry, param, v,
                       must);
        else if (entry > 0)
            fio::write(ch, "('    ', A, I6, ' =', 1PE12.4, '; must be ', A)", item, entry, v, must);
        else
            fio::write(ch, "('    ', A, ' =', 1PE12.4, '; must be ', A)", item, v, must);
    }
    stop_run();
}

}  // namespace vardolin::reader
