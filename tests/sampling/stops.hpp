// Whether a call ends the run (a routine's message followed by the stop).
#pragma once

#include "runtime/fio.hpp"

namespace vardolin::testmodel {

template <class F>
bool stops(F&& call) {
    try {
        call();
    } catch (const RunStop&) {
        return true;
    }
    return false;
}

}  // namespace vardolin::testmodel
