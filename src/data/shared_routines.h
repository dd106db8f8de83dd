#pragma once
// Routines every window uses for the same few database chores. Each runs its own query on
// the library's connection (or the one given) and keeps no state between calls.
#include <string>
#include <utility>
#include <vector>

#include "core/datetime.h"
#include "core/value.h"
#include "data/database.h"

namespace nimbo::data {

using NamedValues = std::vector<std::pair<std::string, Value>>;

// Server date and time.
DateTime DataHoraServidor(Database& db);
DateTime DataHoraServidor();
// Database user of the session.
std::string UsuarioBanco(Database& db);
std::string UsuarioBanco();
// The session's current company.
Value EmpresaCorrente(Database& db);
Value EmpresaCorrente();
// Legal name of a company, upper-cased (ASCII letters only); "<Todas>" for 0 or less
// without touching the database; empty text when unknown.
std::string NomeEmpresa(Database& db, double empresa);
std::string NomeEmpresa(double empresa);
// Next value of a sequence; any failure becomes "Sequence <name> não existe!".
double ProximoSequencial(Database& db, const std::string& sequence);
double ProximoSequencial(const std::string& sequence);
// The next `quantidade` values at once, in order; the same errors.
std::vector<double> ProximosSequenciais(Database& db, const std::string& sequence,
                                        size_t quantidade);
// First column of the first row of "SELECT fields FROM table WHERE keyField = :1", with
// the optional extra condition; Null when there is no row. Table, fields, key field and
// condition are fixed texts of the calling code; outside values go in `extraParams`, named
// in the condition as bind parameters.
Value BuscaValor(Database& db, const std::string& table, const std::string& fields,
                 const std::string& keyField, const std::string& extraCondition,
                 const Value& keyValue, const NamedValues& extraParams = {});
Value BuscaValor(const std::string& table, const std::string& fields, const std::string& keyField,
                 const std::string& extraCondition, const Value& keyValue,
                 const NamedValues& extraParams = {});
// A column of the one-row configuration table; Null when the table is empty.
Value ValorConfiguracao(Database& db, const std::string& column);
Value ValorConfiguracao(const std::string& column);
// Scratch lists (NIMBO.CLAUSULA_IN), private to the session.
void LimpaClausulaIn(Database& db, int key);
void LimpaClausulaIn(int key);
// Numbers go to NUMERO, dates to DATA, texts to CARACTER; anything else (null, boolean,
// bytes) is refused with "Tipo de dado inválido!".
void GravaClausulaIn(Database& db, int key, const Value& value);
void GravaClausulaIn(int key, const Value& value);
// Replaces every occurrence (case-sensitive), never re-scanning what was put in.
std::string SubstituiTexto(const std::string& text, const std::string& sought,
                           const std::string& replacement);

// The message the database gives the person for a raw error (mensagem_erro, as the error
// window shows it); the raw text itself when there is no translation or the database
// cannot be asked.
std::string TraduzErro(Database& db, const std::string& raw);

// Reads the host's session parameters ("*BDE*" rows of NIMBO.NIMBO_SESSION, in N_VALUE
// order), removes them from the table, and gives them as "NAME=value" lines.
std::string LeParametrosSessao(Database& db);

}  // namespace nimbo::data
