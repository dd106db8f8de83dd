#include "demo_data.h"

#include <filesystem>

#include "data/backend.h"
#include "data/query.h"
#include "data/transaction.h"
#include "demo_data_catalog.h"
#include "demo_data_writer.h"

namespace nimbo::demo {

Insert::Insert(data::Database& db, const std::string& table, std::vector<std::string> columns)
    : query_(db), columns_(std::move(columns)) {
    std::string names, params;
    for (const std::string& c : columns_) {
        names += (names.empty() ? "" : ", ") + c;
        params += (params.empty() ? ":" : ", :") + c;
    }
    query_.setSql("INSERT INTO " + table + " (" + names + ") VALUES (" + params + ")");
}

void Insert::row(std::initializer_list<Value> values) {
    size_t i = 0;
    for (const Value& v : values) query_.bind(columns_.at(i++), v);
    query_.execute();
    ++count_;
}

std::string exportFolder(const DemoOptions& options, int company) {
    return (std::filesystem::path(options.exportRoot) / std::to_string(company)).string();
}

DemoResult generateDemoData(data::Database& db, const DemoOptions& options) {
    // The seed is fixed on purpose: every run gives the same database.
    DemoContext ctx{db, options, DemoRandom(0x4E494D424F2D5254ULL), {}, {}, {}, {}, {}};
    data::Transaction t(db);
    writeCompanies(ctx);
    writeServiceSettings(ctx);
    writeGeography(ctx);
    writeProducts(ctx);
    writeFleet(ctx);
    writeCustomers(ctx);
    writeOrders(ctx);
    t.commit();
    // The server plans its queries from its statistics, which a fill this size leaves out of
    // date until autovacuum comes by: the first order list would be planned as if the tables
    // were empty and take minutes instead of a fraction of a second.
    if (db.backend().kind() == data::BackendKind::PostgreSQL) data::executeSql(db, "ANALYZE");
    return ctx.result;
}

}  // namespace nimbo::demo
