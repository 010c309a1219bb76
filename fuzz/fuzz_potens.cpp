// The potentials file of the tabulated spring, "potens.txt", read into its table and looked up
// over the whole range of spring lengths.
#include "casefiles/readers.hpp"
#include "fuzz_support.hpp"
#include "sampling/recentre.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vardolin;
    using namespace vardolin::fuzzing;
    fresh_start();
    write_file("potens.txt", {reinterpret_cast<const char*>(data), size});
    run_as_program("", [] {
        readpoten(19);
        for (int k = 0; k <= 64; ++k) {
            const float q = 0.125f * static_cast<float>(k);
            float f = 0.0f, v = 0.0f;
            poten_num(q, f, v);
        }
    });
    return 0;
}
