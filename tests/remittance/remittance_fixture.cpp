#include "remittance_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "data/shared_routines.h"

namespace nimbo::test {

namespace fs = std::filesystem;

namespace {
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

void RemittanceTest::SetUp() {
    BothBackends::SetUp();
    if (IsSkipped()) return;
    database().setServerClock(&serverClock_);
    database().backend().runScript(
        readAll(fs::path(NIMBO_FIXTURES_DIR) / "remittance" / "fixture.sql"));
    for (double pedido : {1001, 1002, 1003, 1004, 1005, 3001})
        data::GravaClausulaIn(database(), 1, pedido);
    for (double veiculo : {1, 2, 3}) data::GravaClausulaIn(database(), 2, veiculo);
    for (double chave : {3, 4})
        for (double codigo : {1, 2})
            data::GravaClausulaIn(database(), static_cast<int>(chave), codigo);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    folder_ = fs::temp_directory_path() /
              ("nimbo-remessa-" + std::to_string(getpid()) + "-" + name) / "exportacao";
    fs::remove_all(folder_.parent_path());
}

void RemittanceTest::TearDown() {
    if (!folder_.empty()) fs::remove_all(folder_.parent_path());
    BothBackends::TearDown();
}

std::string RemittanceTest::bytesOf(const fs::path& path) {
    return readAll(path);
}

std::string RemittanceTest::expected(const std::string& name) {
    return readAll(fs::path(NIMBO_FIXTURES_DIR) / "remittance" / name);
}

std::string RemittanceTest::datedPath(const std::string& base, const std::string& counter) {
    return (folder_ / (base + "-14-12-2026" + counter + ".txt")).string();
}

std::vector<std::string> RemittanceTest::filesInFolder() const {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(folder_, ec)) return names;
    for (const auto& e : fs::directory_iterator(folder_))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace nimbo::test
