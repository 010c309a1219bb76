// Replays inputs through a fuzz target in an ordinary build, without libFuzzer: each argument
// is an input file, or a folder whose files are replayed in name order. The target's oracle
// (fuzz_support.hpp) aborts on a finding, a run that ends with status 0 but left a number that
// is not finite on the screen or in a text file among them, and says what it found on standard
// error; so a replay that returns 0 found nothing. The tests replay every seed corpus this way.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int a = 1; a < argc; ++a) {
        const fs::path p = fs::absolute(argv[a]);
        if (fs::is_directory(p)) {
            std::vector<fs::path> in_folder;
            for (const auto& e : fs::directory_iterator(p))
                if (e.is_regular_file()) in_folder.push_back(e.path());
            std::sort(in_folder.begin(), in_folder.end());
            inputs.insert(inputs.end(), in_folder.begin(), in_folder.end());
        } else {
            inputs.push_back(p);
        }
    }
    const fs::path start = fs::current_path();
    for (const fs::path& p : inputs) {
        const std::string data = vardolin::fuzzing::read_whole(p);
        std::fprintf(stderr, "replay %s\n", p.string().c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    }
    vardolin::fio::close_all();
    fs::current_path(start);
    fs::remove_all(vardolin::fuzzing::work_dir());
    std::printf("%zu inputs replayed, no finding\n", inputs.size());
    return 0;
}
