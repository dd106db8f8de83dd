#pragma once
// Files for tests: reading one whole, listing a folder, and a folder of the test's own.
#include <filesystem>
#include <string>
#include <vector>

namespace nimbo::test {

// The bytes of a file; throws std::runtime_error when it cannot be read.
std::string bytesOf(const std::filesystem::path& path);
// The names of the files in a folder, sorted; none when the folder does not exist.
std::vector<std::string> filesIn(const std::filesystem::path& folder);

// A fresh, empty folder under the temporary directory, named after the process and the
// running test (so parallel test programs never share one), removed when this goes away.
class TestFolder {
  public:
    explicit TestFolder(const std::string& prefix);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace nimbo::test
