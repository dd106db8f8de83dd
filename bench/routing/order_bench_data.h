#pragma once
// A database with one company's orders, for the list benchmarks: customers with a
// telephone, products, and `orders` orders of `itemsPerOrder` items each, issued over the 60
// days from 2024-01-01 (filter "E"). About 8 % are sent already and 2 % blocked at SEFAZ.
// The same rows go to either backend: an embedded database in a temporary folder, or a new
// database on a PostgreSQL server that is dropped again at the end.
#include <functional>
#include <memory>
#include <string>

#include "core/datetime.h"
#include "data/database.h"

namespace nimbo::bench {

class OrderBenchData {
  public:
    // What the connection is wrapped in before use (a benchmark that counts statements).
    using Wrapper = std::function<std::unique_ptr<data::Backend>(std::unique_ptr<data::Backend>)>;

    // Embedded database.
    OrderBenchData(int orders, int itemsPerOrder, const Wrapper& wrap = {});
    // A fresh database on the server `conninfo` (libpq conninfo without dbname).
    OrderBenchData(const std::string& conninfo, int orders, int itemsPerOrder,
                   const Wrapper& wrap = {});
    ~OrderBenchData();
    OrderBenchData(const OrderBenchData&) = delete;
    OrderBenchData& operator=(const OrderBenchData&) = delete;

    data::Database& db() { return db_; }
    // The last 30 days of the 60.
    DateTime from() const { return DateTime::fromYmd(2024, 1, 31); }
    DateTime to() const { return DateTime::fromYmd(2024, 2, 29); }

  private:
    void fill(int orders, int itemsPerOrder);

    std::string folder_;
    std::string pgServer_;
    std::string pgName_;
    data::Database db_;
};

// The server the PostgreSQL variants run on: NIMBO_BENCH_PG (empty when not set).
std::string benchPostgresServer();

}  // namespace nimbo::bench
