#pragma once
// The library's one database connection component. It is closed, attached to a host's
// connection (the normal case: the host hands its handle over), or holding a connection of
// its own (opened from the installation settings when a query needs the database while
// closed). A parameter list of name=value entries travels with it; `DEFAULT COMPANY` is
// the one the library reads itself.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "data/backend.h"

namespace nimbo::data {

using ParameterList = std::vector<std::pair<std::string, std::string>>;

// Parses "NAME=value" lines (one entry per line; text after the first "=" is the value).
ParameterList parseParameterList(const std::string& text);
// Looks a name up without regard to case.
const std::string* findParameter(const ParameterList& list, const std::string& name);

class Database {
  public:
    enum class State { Closed, Attached, Own };
    // Opens a connection of the library's own; set from the installation settings.
    using Opener = std::function<std::unique_ptr<Backend>(const ParameterList&)>;

    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    State state() const { return state_; }
    bool connected() const { return state_ != State::Closed; }

    // Works inside the session of `handle` (not owned). The after-connect steps do not run.
    void attach(NimboDbHandle* handle);
    // Forgets the host's connection without closing it.
    void detach();
    // Ends an own connection, forgets an attached one.
    void close();
    // Takes a backend that is already open as the own connection and runs the
    // after-connect steps on it.
    void adoptOwn(std::unique_ptr<Backend> backend);

    // The parameter list may only change while no connection is attached or open.
    const ParameterList& parameters() const { return params_; }
    void setParameters(ParameterList params);

    void setOpener(Opener opener) { opener_ = std::move(opener); }
    // Role enabled after an own connect (empty: none).
    void setRole(std::string role) { role_ = std::move(role); }

    // The connection; opens an own one when closed.
    Backend& backend();

    // The server's date and time as this session reads it (DataHoraServidor): the server's
    // own clock, or the clock set here (tests, so that dates and dated file names do not
    // depend on when they run). Statements that read the server's clock in SQL still get
    // the server's.
    DateTime serverNow();
    void setServerClock(const Clock* clock) { serverClock_ = clock; }

    // Prefer data::Transaction (data/transaction.h), which nests and never leaves a
    // transaction open on an error.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

  private:
    void afterConnect();

    State state_ = State::Closed;
    std::unique_ptr<Backend> backend_;
    ParameterList params_;
    Opener opener_;
    std::string role_;
    const Clock* serverClock_ = nullptr;
};

}  // namespace nimbo::data
