#pragma once
// A connection that counts what passes through it: the statements (each one a round trip on
// a server), the commits, the sequence draws, and the time spent waiting on the database.
// The benchmark wraps its database in it to say how many statements a sent order costs and
// how much of the time outside the HTTP round trips is the database's.
#include <chrono>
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

    const Counts& counts() const { return counts_; }
    void reset() { counts_ = {}; }

    data::BackendKind kind() const override { return inner_->kind(); }
    std::string placeholder(int index) const override { return inner_->placeholder(index); }
    data::Result run(const std::string& sql, const std::vector<Value>& args) override {
        Timed t(*this);
        return inner_->run(sql, args);
    }
    void runScript(const std::string& sql) override {
        Timed t(*this);
        inner_->runScript(sql);
    }
    void begin() override {
        Timed t(*this);
        inner_->begin();
    }
    void commit() override {
        Timed t(*this);
        ++counts_.commits;
        inner_->commit();
    }
    void rollback() override {
        Timed t(*this);
        inner_->rollback();
    }
    bool inTransaction() const override { return inner_->inTransaction(); }
    double nextSequenceValue(const std::string& name) override {
        Timed t(*this);
        ++counts_.draws;
        return inner_->nextSequenceValue(name);
    }
    std::vector<double> nextSequenceValues(const std::string& name, size_t count) override {
        Timed t(*this);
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
        explicit Timed(CountingBackend& b) : b(b), start(std::chrono::steady_clock::now()) {
            ++b.counts_.statements;
        }
        ~Timed() { b.counts_.time += std::chrono::steady_clock::now() - start; }
        CountingBackend& b;
        std::chrono::steady_clock::time_point start;
    };

    std::unique_ptr<data::Backend> inner_;
    Counts counts_;
};

}  // namespace nimbo::bench
