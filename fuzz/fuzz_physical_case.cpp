// A work-mode-1 case (Brownian dynamics in physical units) built on the shipped example with a
// flow and special forces added: the first byte chooses which file the generated input replaces
// (the main input file with its case head, or the physical-unit molecular, initial-coordinates,
// flow, special-forces or simulation data file) and the property mode (3, or 4 with the
// hydrodynamic properties, which take the viscosity and the molecular weight).
#include <array>

#include "fuzz_support.hpp"

namespace {

constexpr std::array<const char*, 5> FILES = {"mol.phys", "init.phys", "flow.phys", "spec.phys", "sim.phys"};

// The example's trajectory lasts 4.6618192e-8 s: the flow's last interval ends there.
const char* const FLOW = "1\n2\n2.3309096e-8 1e8\n4.6618192e-8 -1e8\n";
const char* const SPEC = "1\n4 2 4.0434e-7\n0\n";

const char* const HEAD = "bd-log.txt\nbd-tra.txt\nmol.phys\ninit.phys\nflow.phys\n-\n-\nspec.phys\nsim.phys\n*\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vardolin::fuzzing;
    static const std::array<std::string, 5> files = {example("bd-physical-mol.txt"), example("bd-physical-init.txt"),
                                                     FLOW, SPEC, example("bd-physical-sim.txt")};
    if (size < 1) return 0;
    const int which = data[0] % 6;
    const int propsmode = (data[0] / 6) % 2 == 0 ? 3 : 4;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    fresh_start();
    write_case_files(FILES, files, which - 1, text);
    run_main_input(which == 0 ? text : std::string_view(HEAD), 1, 0, propsmode);
    return 0;
}
