// Exact divisions of the case file readers.
#include "run/reader_support.hpp"

namespace vardolin::reader {

std::int32_t exact_quotient(int IOUT, std::int64_t n, std::int64_t d, const ExactDivision& div,
                            bool check) {
    // n / -1 is written out so that no quotient overflows the 64-bit division.
    const std::int64_t q = (d == -1) ? -n : n / d;
    const auto q32 = static_cast<std::int32_t>(q);  // low 32 bits
    if (!check) return q32;
    std::int64_t back = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(q32), d, &back) || back != n) {
        fio::write({fio::SCREEN, IOUT}, div.message);
        if (div.list_operands) {
            // The dividend is a 32-bit block count; the divisor is listed at 64 bits.
            fio::write_list(fio::SCREEN, static_cast<std::int32_t>(n), d);
        }
        stop_run();
    }
    return q32;
}

}  // namespace vardolin::reader
