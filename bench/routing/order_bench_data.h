#pragma once
// An embedded database with one company's orders, for the list benchmarks: customers with a
// telephone, products, and `orders` orders of `itemsPerOrder` items each, issued over the 60
// days from 2024-01-01 (filter "E"). About 8 % are sent already and 2 % blocked at SEFAZ.
#include <memory>
#include <string>

#include "core/datetime.h"
#include "data/database.h"

namespace nimbo::bench {

class OrderBenchData {
  public:
    OrderBenchData(int orders, int itemsPerOrder);
    ~OrderBenchData();

    data::Database& db() { return db_; }
    // The last 30 days of the 60.
    DateTime from() const { return DateTime::fromYmd(2024, 1, 31); }
    DateTime to() const { return DateTime::fromYmd(2024, 2, 29); }

  private:
    std::string folder_;
    data::Database db_;
};

}  // namespace nimbo::bench
