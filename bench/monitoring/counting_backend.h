#pragma once
// A connection that counts what passes through it: the statements (each one a round trip on
// a server), the commits, the sequence draws, and the time spent waiting on the database.
// The benchmark wraps its database in it to say how many statements a sent order costs and
// how much of the time outside the HTTP round trips is the database's.
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/backend.h"

namespace nimbo::bench {

class CountingBackend : public data::Backend {
  public:
    struct Counts {
        long long statements = 0;  // every call that reaches the database
        long long commits = 0;
        long long draws = 0;  // sequence draws (a committed step of their own on SQLite)
        std::chrono::nanoseconds time{0};
    };

    explicit CountingBackend(std::unique_ptr<data::Backend> inner) : inner_(std::move(inner)) {}

    // Keeps a profile of the statements too (a map lookup each, outside the timed part).
    void setProfiling(bool on) { profiling_ = on; }

    const Counts& counts() const { return counts_; }
    void reset() {
        counts_ = {};
        perStatement_.clear();
    }
    // Count and time of each statement (its first words), for a profile.
    struct Profile {
        long long count = 0;
        std::chrono::nanoseconds time{0};
    };
    const std::map<std::string, Profile>& perStatement() const { return perStatement_; }

    data::BackendKind kind() const override { return inner_->kind(); }
    std::string placeholder(int index) const override { return inner_->placeholder(index); }
    data::Result run(const std::string& sql, const std::vector<Value>& args) override {
        Timed t(*this, sql);
        return inner_->run(sql, args);
    }
    void runScript(const std::string& sql) override {
        Timed t(*this, sql);
        inner_->runScript(sql);
    }
    void begin() override {
        Timed t(*this, "BEGIN");
        inner_->begin();
    }
    void commit() override {
        Timed t(*this, "COMMIT");
        ++counts_.commits;
        inner_->commit();
    }
    void rollback() override {
        Timed t(*this, "ROLLBACK");
        inner_->rollback();
    }
    bool inTransaction() const override { return inner_->inTransaction(); }
    double nextSequenceValue(const std::string& name) override {
        Timed t(*this, "nextval");
        ++counts_.draws;
        return inner_->nextSequenceValue(name);
    }
    std::vector<double> nextSequenceValues(const std::string& name, size_t count) override {
        Timed t(*this, "nextval (bloco)");
        ++counts_.draws;
        return inner_->nextSequenceValues(name, count);
    }
    DateTime serverNow() override {
        Timed t(*this);
        return inner_->serverNow();
    }
    std::string currentUser() override {
        Timed t(*this);
        return inner_->currentUser();
    }
    std::unique_ptr<data::SessionLock> tryLock(const std::string& name) override {
        Timed t(*this);
        return inner_->tryLock(name);
    }
    NimboDbHandle* handle() override { return inner_->handle(); }
    bool ownsConnection() const override { return inner_->ownsConnection(); }

  private:
    struct Timed {
        explicit Timed(CountingBackend& b, const std::string& sql = {})
            : b(b),
              sql(b.profiling_ ? sql.substr(0, 90) : std::string()),
              start(std::chrono::steady_clock::now()) {
            ++b.counts_.statements;
        }
        ~Timed() {
            const auto spent = std::chrono::steady_clock::now() - start;
            b.counts_.time += spent;
            if (!b.profiling_) return;
            Profile& p = b.perStatement_[sql];
            ++p.count;
            p.time += spent;
        }
        CountingBackend& b;
        std::string sql;
        std::chrono::steady_clock::time_point start;
    };

    std::unique_ptr<data::Backend> inner_;
    Counts counts_;
    std::map<std::string, Profile> perStatement_;
    bool profiling_ = false;
};

}  // namespace nimbo::bench
