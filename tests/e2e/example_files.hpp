// The shipped examples as fixtures: an example's text with some of its lines replaced.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/program_run.hpp"
#include "support/temp_dir.hpp"

namespace vardolin::testing {

// The example's text with the given lines (numbered from 1) replaced.
inline std::string example_with(const char* example, const std::map<int, std::string>& changes) {
    const std::vector<std::string> lines =
        lines_of(TempDir::read_file((std::filesystem::path(VARDOLIN_SOURCE_DIR) / "examples" / example).string()));
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto c = changes.find(static_cast<int>(i) + 1);
        text += (c != changes.end() ? c->second : lines[i]) + "\n";
    }
    return text;
}

}  // namespace vardolin::testing
