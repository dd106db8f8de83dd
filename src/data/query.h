#pragma once
// A statement on the database: SQL text with ":name" parameters bound by name, opened
// (rows come back whole) or executed. Fields are read by name without regard to case;
// numbers come as doubles, dates as DateTime, text as UTF-8.
#include <string>
#include <vector>

#include "core/value.h"
#include "data/backend.h"

namespace nimbo::data {

class Database;

class Query {
  public:
    explicit Query(Database& db);
    Query(Database& db, std::string sql);

    void setSql(std::string sql);
    const std::string& sql() const { return sql_; }
    // Binds a parameter the SQL names; throws Error for a name it does not have.
    Query& bind(const std::string& name, Value value);
    bool hasParameter(const std::string& name) const;

    void open();
    void execute();
    void close();
    bool active() const { return active_; }

    // Navigation over the rows of an open query.
    bool eof() const { return row_ >= result_.rows.size(); }
    bool isEmpty() const { return result_.rows.empty(); }
    void first() { row_ = 0; }
    void next() { ++row_; }
    size_t recordCount() const { return result_.rows.size(); }
    size_t recNo() const { return row_; }

    // Field of the current row; throws Error naming the field when the query has none.
    const Value& field(const std::string& name) const;
    const Value& field(size_t index) const;
    bool hasField(const std::string& name) const;
    int fieldIndex(const std::string& name) const;  // -1 when absent
    const std::vector<std::string>& fieldNames() const { return result_.columns; }

    long long rowsAffected() const { return result_.rowsAffected; }
    // The whole result, for row sets and copies.
    Result& result() { return result_; }
    const Result& result() const { return result_; }

  private:
    void run();

    Database& db_;
    std::string sql_;
    std::vector<std::string> paramNames_;  // upper-cased, in order of first use
    std::vector<Value> paramValues_;
    std::vector<bool> paramBound_;
    // The positional text for the backend it was last made for; a query run in a loop
    // parses its SQL once.
    std::string positionalSql_;
    int positionalKind_ = 0;
    Result result_;
    size_t row_ = 0;
    bool active_ = false;
};

// Runs a statement without result; `params` are name/value pairs.
long long executeSql(Database& db, const std::string& sql,
                     const std::vector<std::pair<std::string, Value>>& params = {});

}  // namespace nimbo::data
