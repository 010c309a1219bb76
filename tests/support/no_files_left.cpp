// Every test writes in a folder of its own. The test binary runs in a fresh temporary folder
// (removed at its end), so that nothing a test writes reaches the folder it was started in (the
// build folder under ctest); a test keeps its files in a TempDir of its own. A file that a test
// leaves in the binary's folder (a write to a channel nobody opened creates its default file
// "fort.<channel>" in the working folder) would be seen by every later test of the same run: the
// run fails, naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/temp_dir.hpp"

namespace {

class OwnFolder : public ::testing::Environment {
  public:
    void SetUp() override { dir_.emplace(); }
    void TearDown() override {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir_->path(), ec))
            ADD_FAILURE() << "a test left " << e.path().filename().string()
                          << " in the tests' working folder: write in a TempDir of the test's own";
        dir_.reset();
    }

  private:
    std::optional<vardolin::testing::TempDir> dir_;
};

[[maybe_unused]] ::testing::Environment* const own_folder = ::testing::AddGlobalTestEnvironment(new OwnFolder);

}  // namespace
