// A whole Monte Carlo run from a generated main input file (work mode 3, extended options off).
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vardolin::fuzzing;
    fresh_start();
    run_main_input({reinterpret_cast<const char*>(data), size}, 3, 0);
    return 0;
}
