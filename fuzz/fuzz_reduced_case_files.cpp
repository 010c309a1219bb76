// A work-mode-2 case (reduced Brownian dynamics, extended options off) from the shipped example:
// the first byte chooses which of its molecular, initial-coordinates and simulation data files
// the generated input replaces, and the property mode (3, or 4 with the hydrodynamic
// properties).
#include <array>

#include "fuzz_support.hpp"

namespace {

constexpr std::array<const char*, 4> FILES = {"bd-reduced-mol.txt", "bd-reduced-init.txt", "bd-reduced-sim.txt",
                                              "bd-reduced-flow.txt"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vardolin::fuzzing;
    static const std::array<std::string, 4> files = {example(FILES[0]), example(FILES[1]), example(FILES[2]),
                                                     example(FILES[3])};
    static const std::string head = example("bd-reduced.dat");
    if (size < 1) return 0;
    const int which = data[0] % 3;
    const int propsmode = (data[0] / 3) % 2 == 0 ? 3 : 4;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    fresh_start();
    write_case_files(FILES, files, which, text);
    run_main_input(head, 2, 0, propsmode);
    return 0;
}
