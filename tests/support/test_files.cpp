/*
 * Small file helpers for tests: reading a whole file, listing a folder, and a temporary folder
 * that is emptied on creation and removed on destruction.
 */
#include "support/test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nimbo::test {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overload, a missing path gives an empty list rather than an exception.
    // Subfolders are listed along with files.
    if (!fs::is_directory(folder, ec)) return names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TestFolder::TestFolder(const std::string& prefix) {
    std::string name = prefix + "-" + std::to_string(::getpid());
    // Outside a running test there is no test info, so the name is only prefix and pid.
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name += std::string("-") + info->test_suite_name() + "-" + info->name();
    // Parameterized suite names contain '/', which would otherwise create nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    path_ = fs::temp_directory_path() / name;
    // Clears leftovers from an earlier run with the same name.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TestFolder::~TestFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    fs::remove_all(path_, ec);
}

}  // namespace nimbo::test
