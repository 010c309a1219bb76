#include "sampling/sidelists.hpp"

#include "records/run_records.hpp"

namespace vardolin {

void childrenbead(std::int32_t I, std::int32_t J, std::int32_t& FLAG) {
    FLAG = 0;
    for (int k = 1; k <= intbond.NBOND; ++k) {
        if ((intbond.IB1(k) == I && intbond.IB2(k) == J) ||
            (intbond.IB1(k) == J && intbond.IB2(k) == I)) {
            FLAG = 1;
            return;
        }
    }
}

void bouncelist() {}

}  // namespace vardolin
