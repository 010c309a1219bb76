#include "records/run_records.hpp"
#include "run/readers.hpp"

namespace vardolin {

std::int32_t itest(std::int32_t I, std::int32_t J) {
    for (int k = 1; k <= intbond.NBOND; ++k) {
        if (intbond.IB1(k) == I && intbond.IB2(k) == J) return k;
        if (intbond.IB1(k) == J && intbond.IB2(k) == I) return -k;
    }
    return 0;
}

void readmechdata(int, int, int) {}

}  // namespace vardolin
