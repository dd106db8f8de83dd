/*
 * Prepares every remittance test on either backend: after the base setup it points the database at
 * the fixed server clock, loads fixture.sql and ticks the orders, vehicles and codes in the
 * scratch keys. expected() and datedPath() then build the paths of the reference files and of the
 * files the writers create.
 */
#include "remittance_fixture.h"

#include "data/shared_routines.h"

namespace nimbo::test {

namespace fs = std::filesystem;

void RemittanceTest::SetUp() {
    BothBackends::SetUp();
    // A skipped backend has no database to prepare.
    if (IsSkipped()) return;
    database().setServerClock(&serverClock_);
    database().backend().runScript(
        bytesOf(fs::path(NIMBO_FIXTURES_DIR) / "remittance" / "fixture.sql"));
    for (double pedido : {1001, 1002, 1003, 1004, 1005, 3001})
        data::GravaClausulaIn(database(), 1, pedido);
    for (double veiculo : {1, 2, 3}) data::GravaClausulaIn(database(), 2, veiculo);
    for (double chave : {3, 4})
        for (double codigo : {1, 2})
            data::GravaClausulaIn(database(), static_cast<int>(chave), codigo);
}

std::string RemittanceTest::expected(const std::string& name) {
    return bytesOf(fs::path(NIMBO_FIXTURES_DIR) / "remittance" / name);
}

std::string RemittanceTest::datedPath(const std::string& base, const std::string& counter) {
    // "-14-12-2026" is serverClock_'s day; a counter such as "_1" goes between the date and
    // ".txt".
    return (folder_ / (base + "-14-12-2026" + counter + ".txt")).string();
}

}  // namespace nimbo::test
