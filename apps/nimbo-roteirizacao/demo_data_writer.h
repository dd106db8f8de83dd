#pragma once
// What the parts of the demo generator share: an insert statement prepared once per table
// and run once per row, and the state that later parts read from earlier ones.
#include <initializer_list>
#include <string>
#include <vector>

#include "core/value.h"
#include "data/database.h"
#include "data/query.h"
#include "demo_data.h"
#include "demo_data_random.h"

namespace nimbo::demo {

// "INSERT INTO <table> (<columns>) VALUES (:<columns>)"; each row binds its values in
// column order.
class Insert {
  public:
    Insert(data::Database& db, const std::string& table, std::vector<std::string> columns);
    void row(std::initializer_list<Value> values);
    long count() const { return count_; }

  private:
    data::Query query_;
    std::vector<std::string> columns_;
    long count_ = 0;
};

// A customer as the orders need it.
struct DemoCustomerRow {
    int codigo;
    std::vector<int> locais;  // its delivery places
};

struct DemoContext {
    data::Database& db;
    const DemoOptions& options;
    DemoRandom random;
    DemoResult result;

    // Customers grouped by the company whose region they live in (index 0: elsewhere).
    std::vector<DemoCustomerRow> customers;
    std::vector<std::vector<size_t>> customersByCompany;
    // Representatives working for each company (index by company code).
    std::vector<std::vector<int>> representativesByCompany;
    // Vehicles by plate for the past routes: code of each vehicle of vehicles().
    std::vector<int> vehicleCodes;
};

// The parts, in the order they run.
void writeCompanies(DemoContext& ctx);
void writeServiceSettings(DemoContext& ctx);
void writeGeography(DemoContext& ctx);
void writeProducts(DemoContext& ctx);
void writeFleet(DemoContext& ctx);
void writeCustomers(DemoContext& ctx);
void writeOrders(DemoContext& ctx);

// The company's export folder.
std::string exportFolder(const DemoOptions& options, int company);

}  // namespace nimbo::demo
