/*
 * Holds what all backends share: a one-by-one default for drawing several sequence values, and
 * factories that open a SQLite folder, connect to PostgreSQL or wrap a host's handle in the
 * matching backend.
 */
#include "data/backend.h"

#include "core/errors.h"
#include "data/postgres/postgres_backend.h"
#include "data/sqlite/sqlite_backend.h"

namespace nimbo::data {

std::vector<double> Backend::nextSequenceValues(const std::string& name, size_t count) {
    std::vector<double> values;
    values.reserve(count);
    // A count of 0 gives an empty vector.
    for (size_t i = 0; i < count; ++i) values.push_back(nextSequenceValue(name));
    return values;
}

std::unique_ptr<Backend> openSqliteFolder(const std::string& folder, bool create) {
    return SqliteBackend::openFolder(folder, create);
}

std::unique_ptr<Backend> connectPostgres(const std::string& conninfo,
                                         const PostgresSignIn& signIn) {
    return PostgresBackend::connect(conninfo, signIn);
}

std::unique_ptr<Backend> attachHandle(NimboDbHandle* handle) {
    // The handle is checked for null, the magic marker and a native connection before its backend
    // tag decides whether native is read as sqlite3* or PGconn*.
    if (!handle || handle->magic != NIMBO_DB_HANDLE_MAGIC || !handle->native)
        throw DatabaseError("Identificador de conexão de banco de dados inválido.");
    switch (handle->backend) {
        case NIMBO_BACKEND_SQLITE:
            return SqliteBackend::attach(static_cast<sqlite3*>(handle->native), handle);
        case NIMBO_BACKEND_POSTGRES:
            return PostgresBackend::attach(static_cast<PGconn*>(handle->native), handle);
        default:
            throw DatabaseError("Tipo de conexão de banco de dados desconhecido: " +
                                std::to_string(handle->backend) + ".");
    }
}

}  // namespace nimbo::data
