/*
 * Wraps a real backend so that a chosen call fails the way that database would fail. Every
 * forwarding method first passes through count, which logs the call and, at the chosen number,
 * calls fail. fail dispatches on the inner backend's kind to failSqlite or failPostgres, which
 * either make the real session raise the error or throw a matching message. failAt resets the
 * count, the log and the recorded outcome, so each walk step starts from zero.
 */
#include "support/failing_backend.h"

#include "core/errors.h"

namespace nimbo::test {
namespace {

// A table of the session's own where a second row with key 1 is a genuine constraint error.
const char* const kCreateClash =
    "CREATE TEMP TABLE falha_injetada (id INTEGER PRIMARY KEY); "
    "INSERT INTO falha_injetada (id) VALUES (1)";
// Inserts the same key the constructor's script already put in the temporary table, so the real
// database rejects it as a primary key clash.
const char* const kClash = "INSERT INTO falha_injetada (id) VALUES (1)";

}  // namespace

// Values outside the three enumerators fall through the switch and get "?".
const char* failureKindName(FailureKind kind) {
    switch (kind) {
        case FailureKind::Constraint:
            return "restricao";
        case FailureKind::LostConnection:
            return "conexao";
        case FailureKind::DiskFull:
            return "disco";
    }
    return "?";
}

FailingBackend::FailingBackend(std::unique_ptr<data::Backend> inner) : inner_(std::move(inner)) {
    // Runs on inner_ directly, so creating the clash table is never counted or logged.
    inner_->runScript(kCreateClash);
}

void FailingBackend::failAt(long n, FailureKind kind) {
    // With n = 0 the walk never fires, since calls_ reaches 1 before it is compared with failAt_.
    calls_ = 0;
    failAt_ = n;
    kind_ = kind;
    fired_ = false;
    raised_.clear();
    log_.clear();
}

void FailingBackend::count(Call call, const std::string& what) {
    // Logged before the comparison, so the failing call's own text is the last entry of callLog.
    log_.push_back(what.substr(0, 100));
    if (++calls_ == failAt_) fail(call);
}

void FailingBackend::fail(Call call) {
    // Set before the failure is raised, so fired() is true even if a non-DatabaseError escapes.
    fired_ = true;
    try {
        if (inner_->kind() == data::BackendKind::PostgreSQL)
            failPostgres(call);
        else
            failSqlite(call);
    } catch (const DatabaseError& e) {
        // Only DatabaseError is recorded; the same exception is then rethrown to the caller.
        raised_ = e.what();
        throw;
    }
}

void FailingBackend::failSqlite(Call call) {
    switch (kind_) {
        case FailureKind::Constraint:
            // A deferred foreign key refuses the COMMIT and leaves the transaction open.
            if (call == Call::Commit) throw DatabaseError("FOREIGN KEY constraint failed");
            inner_->runScript(kClash);
            break;
        case FailureKind::LostConnection:
            // SQLite ends the transaction by itself on an I/O error or a full disk.
            inner_->rollback();
            throw DatabaseError("disk I/O error");
        case FailureKind::DiskFull:
            inner_->rollback();
            throw DatabaseError("database or disk is full");
    }
    // Reached only if the clash statement unexpectedly succeeded.
    throw DatabaseError("falha injetada não ocorreu");
}

void FailingBackend::failPostgres(Call call) {
    FailureKind kind = kind_;
    // The server cannot write its log at COMMIT on a full disk: it stops, and every session
    // loses its connection.
    if (call == Call::Commit && kind == FailureKind::DiskFull) kind = FailureKind::LostConnection;
    switch (kind) {
        case FailureKind::Constraint:
            if (call == Call::Commit) {
                inner_->rollback();
                throw DatabaseError(
                    "ERROR:  insert or update on table \"romaneio\" violates foreign key "
                    "constraint \"fk_romaneio_equipamento\"\nDETAIL:  Key (codigo_equipamento)="
                    "(1) is not present in table \"equipamento\".");
            }
            inner_->runScript(kClash);
            break;
        case FailureKind::LostConnection:
            // Ends this very session on the server; the call is expected to throw, otherwise the
            // fallback error below is raised.
            inner_->runScript("SELECT pg_terminate_backend(pg_backend_pid())");
            break;
        case FailureKind::DiskFull:
            inner_->runScript(
                "DO $$ BEGIN RAISE EXCEPTION USING ERRCODE = 'disk_full', MESSAGE = "
                "'could not extend file \"base/16384/16417\": No space left on device', "
                "HINT = 'Check free disk space.'; END $$");
            break;
    }
    throw DatabaseError("falha injetada não ocorreu");
}

data::Result FailingBackend::run(const std::string& sql, const std::vector<Value>& args) {
    // Counted before forwarding, so at the chosen call the real statement never reaches the inner
    // backend.
    count(Call::Statement, sql);
    return inner_->run(sql, args);
}

void FailingBackend::runScript(const std::string& sql) {
    count(Call::Statement, sql);
    inner_->runScript(sql);
}

void FailingBackend::begin() {
    count(Call::Statement, "BEGIN");
    inner_->begin();
}

void FailingBackend::commit() {
    count(Call::Commit, "COMMIT");
    inner_->commit();
}

double FailingBackend::nextSequenceValue(const std::string& name) {
    count(Call::Statement, "sequência " + name);
    return inner_->nextSequenceValue(name);
}

std::vector<double> FailingBackend::nextSequenceValues(const std::string& name, size_t count_) {
    count(Call::Statement, "sequência " + name);
    return inner_->nextSequenceValues(name, count_);
}

DateTime FailingBackend::serverNow() {
    count(Call::Statement, "data do servidor");
    return inner_->serverNow();
}

std::string FailingBackend::currentUser() {
    count(Call::Statement, "usuário do banco");
    return inner_->currentUser();
}

std::unique_ptr<data::SessionLock> FailingBackend::tryLock(const std::string& name) {
    count(Call::Statement, "trava " + name);
    return inner_->tryLock(name);
}

}  // namespace nimbo::test
