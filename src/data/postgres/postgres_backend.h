/*
 * Declares the PostgreSQL implementation of Backend. connect opens and prepares its own libpq
 * connection, attach wraps a host's open one, and both go through the private constructor. Each
 * statement follows the session's format through format_, and the backend keeps either the host's
 * handle or its own in ownHandle_.
 */
#pragma once
// Server backend: a PostgreSQL connection (libpq), schemas named as the ERP's.
#include <memory>
#include <string>

#include <libpq-fe.h>

#include "data/backend.h"
#include "data/postgres/pg_session_format.h"

namespace nimbo::data {

class PostgresBackend : public Backend {
  public:
    static std::unique_ptr<PostgresBackend> connect(const std::string& conninfo,
                                                    const PostgresSignIn& signIn = {});
    static std::unique_ptr<PostgresBackend> attach(PGconn* conn, NimboDbHandle* handle);
    ~PostgresBackend() override;

    BackendKind kind() const override { return BackendKind::PostgreSQL; }
    // Placeholders are numbered by the given index, so 2 gives "$2".
    std::string placeholder(int index) const override { return "$" + std::to_string(index); }
    Result run(const std::string& sql, const std::vector<Value>& args) override;
    void runScript(const std::string& sql) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    double nextSequenceValue(const std::string& name) override;
    std::vector<double> nextSequenceValues(const std::string& name, size_t count) override;
    DateTime serverNow() override;
    std::string currentUser() override;
    std::unique_ptr<SessionLock> tryLock(const std::string& name) override;
    NimboDbHandle* handle() override { return handle_; }
    bool ownsConnection() const override { return owned_; }

    PGconn* native() const { return conn_; }

  private:
    // Private, so a backend is made only through connect or attach.
    PostgresBackend(PGconn* conn, bool owned, NimboDbHandle* handle);
    void prepareSession();

    // The error of a failed statement, as UTF-8.
    std::string errorOf(PGresult* result) const;

    PGconn* conn_;
    // True only for connections from connect; the destructor finishes only those.
    bool owned_;
    // The session's date style and text encoding as of the statement being run.
    PgSessionFormat format_;
    NimboDbHandle ownHandle_{};
    // Points either at the host's handle or at ownHandle_ inside this object.
    NimboDbHandle* handle_;
};

}  // namespace nimbo::data
