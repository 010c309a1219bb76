// The shipped Monte Carlo example with a generated "nomove.txt" beside it.
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vardolin::fuzzing;
    static const std::string main_input = example("chain.dat");
    fresh_start();
    write_file("nomove.txt", {reinterpret_cast<const char*>(data), size});
    run_main_input(main_input, 3, 0);
    return 0;
}
