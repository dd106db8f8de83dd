#pragma once
// The host database's functions and procedures, made available on an SQLite connection as
// application-defined functions with the same names the PostgreSQL schema gives them, so
// one SQL text serves both backends. Per-connection state (company context, user, session
// id) lives here.
#include <string>

#include <sqlite3.h>

namespace nimbo::data {

// Registers every function on the connection (idempotent).
void registerSqliteHostObjects(sqlite3* db);
// The collation "C" (byte order, as PostgreSQL's), unless the connection has one already.
void registerByteCollation(sqlite3* db);
// A session id of the embedded database holds the id of the process that opened the
// session in its high bits: the id divided by this, so the rows of sessions whose program
// no longer runs can be told apart.
inline constexpr long long kSqliteSessionProcessUnit = 4294967296LL;

// Drops the connection's state (called when an own connection closes).
void forgetSqliteSession(sqlite3* db);
// The database user of a connection (default: the login name of this process).
void setSqliteSessionUser(sqlite3* db, const std::string& user);

// The functions and procedures of the ERP (so_numero, permissao_empresa,
// telefone_entidade, mensagem_erro, the manifest procedures, ...); sqlite_host_functions.cpp.
void registerSqliteHostFunctions(sqlite3* db);

}  // namespace nimbo::data
