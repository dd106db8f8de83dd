/*
 * Reads the gateway settings of the session's current company and builds the gateway's
 * registration-query address from them. It also keeps a one-day cache of replies in
 * NIMBO.CACHE_CADASTRO. A caller reads the cache first and stores a fresh reply after a request.
 * Both the store and the read require a cStat in the reply, so a reply without one is never served
 * from the cache.
 */
#include "registration/sefaz_gateway.h"

#include <cmath>

#include "core/text/fixed_width.h"
#include "core/text/utf8.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "net/query_string.h"
#include "registration/sefaz_reply.h"

namespace nimbo::registration {
namespace {

// Integer settings (the port) as the gateway expects them: no decimals.
std::string textoDe(const Value& v) {
    if (v.isNull()) return {};
    double d = 0;
    // A whole number such as 8080.0 becomes "8080". A number with decimals or a text value goes as
    // its trimmed text, and null goes as empty.
    if (v.isNumber() && v.tryDouble(d) && std::floor(d) == d) return std::to_string(v.asInt());
    return text::trimText(v.asString());
}

}  // namespace

std::optional<ParametrosGateway> leParametrosGateway(data::Database& db) {
    data::Query q(db,
                  "SELECT E.CGC, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_USUARIO,"
                  " P.EDOC_SENHA"
                  " FROM NIMBO_NFE.PARAMETROS P"
                  " JOIN NIMBO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA"
                  " WHERE P.CODIGO_EMPRESA = :EMPRESA");
    // The company comes from the session, not from any code a caller passes. A missing parameters
    // row, or a company row that does not match, gives nullopt.
    q.bind("EMPRESA", data::EmpresaCorrente(db));
    q.open();
    if (q.isEmpty()) return std::nullopt;
    ParametrosGateway p;
    p.cnpjEmpresa = q.field("CGC").asString();
    p.host = q.field("EDOC_HOST").asString();
    p.porta = textoDe(q.field("EDOC_PORTA"));
    p.grupo = q.field("EDOC_GRUPO").asString();
    p.usuario = q.field("EDOC_USUARIO").asString();
    p.senha = q.field("EDOC_SENHA").asString();
    return p;
}

std::string enderecoBase(const ParametrosGateway& p) {
    const std::string host = text::trimText(p.host);
    const bool comEsquema = host.rfind("http", 0) == 0;
    return (comEsquema ? host : "http://" + host) + ":" + p.porta;
}

std::string enderecoConsulta(const ParametrosGateway& p, const std::string& cnpj,
                             const std::string& uf) {
    const net::QueryString query = {
        {"grupo", p.grupo}, {"cnpj", p.cnpjEmpresa}, {"CNPJConsCad", cnpj}, {"UF", uf}};
    return net::withQuery(enderecoBase(p) + "/ManagerAPIWeb/nfe/conscad", query);
}

std::optional<std::string> respostaEmCache(data::Database& db, const std::string& cnpj,
                                           const std::string& uf) {
    // DateTime arithmetic here counts in days, so the limit is one day before the server's current
    // time.
    const DateTime limite = data::DataHoraServidor(db) - 1.0;
    data::Query q(db,
                  "SELECT XML FROM NIMBO.CACHE_CADASTRO"
                  " WHERE CNPJ = :CNPJ AND UF = :UF AND DATA >= :LIMITE");
    q.bind("CNPJ", cnpj).bind("UF", uf).bind("LIMITE", limite);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    std::string xml = q.field("XML").asString();
    // A stored entry without cStat counts as a miss, so a new request is made and its reply
    // replaces the entry.
    if (GetValueTag("cStat", xml).empty()) return std::nullopt;
    return xml;
}

void guardaEmCache(data::Database& db, const std::string& cnpj, const std::string& uf,
                   const std::string& resposta) {
    if (text::characterCount(resposta) > kMaiorRespostaEmCache) return;
    if (GetValueTag("cStat", resposta).empty()) return;
    // Midnight at the start of the day before yesterday.
    const DateTime expirado = data::DataHoraServidor(db).date() - 2.0;
    // Inside a caller's transaction, the purge and upsert join it and are neither committed nor
    // rolled back here; on failure the exception is rethrown for the caller to handle.
    const bool propria = !db.inTransaction();
    if (propria) db.startTransaction();
    try {
        // Each store also purges expired rows of every tax number, not only this one.
        data::executeSql(db, "DELETE FROM NIMBO.CACHE_CADASTRO WHERE DATA <= :EXPIRADO",
                         {{"EXPIRADO", expirado}});
        // An upsert rather than delete-then-insert: two workstations asking for the same
        // tax number at the same moment must not collide on the key.
        data::executeSql(db,
                         "INSERT INTO NIMBO.CACHE_CADASTRO (CNPJ, UF, XML)"
                         " VALUES (:CNPJ, :UF, :XML)"
                         " ON CONFLICT (CNPJ, UF) DO UPDATE SET XML = EXCLUDED.XML,"
                         " DATA = EXCLUDED.DATA",
                         {{"CNPJ", cnpj}, {"UF", uf}, {"XML", resposta}});
        if (propria) db.commit();
    } catch (...) {
        if (propria) db.rollback();
        throw;
    }
}

}  // namespace nimbo::registration
