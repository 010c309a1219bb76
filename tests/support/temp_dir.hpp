// A fresh temporary working directory for one test, removed afterwards.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vardolin::testing {

// Switches the process's working directory for as long as it lives, so nested or overlapping
// instances would restore the wrong folder.
class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/vardolin-test-XXXXXX";
        dir_ = mkdtemp(tmpl);
        // Saved before the switch so the destructor can return to it.
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~TempDir() {
        // The error_code overloads keep the destructor from throwing; leaving the folder first
        // lets remove_all delete it with everything inside.
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }

    // Relative names resolve against the current working directory; binary mode keeps the bytes
    // unchanged.
    static void write_file(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }
    static std::string read_file(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

  private:
    std::filesystem::path dir_;
    std::filesystem::path old_;
};

}  // namespace vardolin::testing
