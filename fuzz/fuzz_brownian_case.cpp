// A work-mode-2 case (reduced Brownian dynamics, extended options on) built on the shipped
// example: the first byte chooses which of its files the generated input replaces (the main
// input file with its case head, or the flow, electric-field, wall or special-forces file, each
// named by the case head).
#include <array>

#include "fuzz_support.hpp"

namespace {

// The example's files, read once.
const std::array<const char*, 4> EXAMPLE_FILES = {"bd-reduced-mol.txt", "bd-reduced-init.txt", "bd-reduced-sim.txt",
                                                  "bd-reduced-flow.txt"};

std::string case_head(const char* flow, const char* elec, const char* wall, const char* spec) {
    std::string s = "bd-log.txt\nbd-tra.txt\nbd-reduced-mol.txt\nbd-reduced-init.txt\n";
    for (const char* name : {flow, elec, wall, spec}) s += std::string(name) + "\n";
    return s + "bd-reduced-sim.txt\n*\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vardolin::fuzzing;
    static const std::array<std::string, 4> files = [] {
        std::array<std::string, 4> t;
        for (std::size_t i = 0; i < EXAMPLE_FILES.size(); ++i) t[i] = example(EXAMPLE_FILES[i]);
        return t;
    }();
    if (size < 1) return 0;
    const int which = data[0] % 5;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    fresh_start();
    for (std::size_t i = 0; i < EXAMPLE_FILES.size(); ++i) write_file(EXAMPLE_FILES[i], files[i]);
    std::string head;
    switch (which) {
        case 0: head = std::string(text); break;
        case 1:
            write_file("gen.txt", text);
            head = case_head("gen.txt", "-", "-", "-");
            break;
        case 2:
            write_file("gen.txt", text);
            head = case_head("-", "gen.txt", "-", "-");
            break;
        case 3:
            write_file("gen.txt", text);
            head = case_head("-", "-", "gen.txt", "-");
            break;
        default:
            write_file("gen.txt", text);
            head = case_head("-", "-", "-", "gen.txt");
            break;
    }
    run_main_input(head, 2, 1);
    return 0;
}
