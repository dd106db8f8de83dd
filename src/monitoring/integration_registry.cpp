/*
 * Reads an integration's API and resource settings and writes its token and its log rows.
 * leRecurso joins the API with a resource found by upper-cased name and derives the resource's
 * address and pointer date. gravarLogIntegracao masks each text with the caller's SecretMask, cuts
 * the short columns to size and inserts one INTEGRACAO_LOG row. When asked, it also moves the
 * resource's PONTEIRO_INTEGRACAO to the log's instant, either in the same statement on PostgreSQL
 * or under a Transaction guard on other backends.
 */
#include "monitoring/integration_registry.h"

#include <algorithm>
#include <cctype>

#include "core/text/date_format.h"
#include "core/text/utf8.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "data/transaction.h"
#include "monitoring/secret_mask.h"

namespace nimbo::monitoring {
namespace {

// 120 minutes written in days, the unit DateTime serials add: 120 / 1440 ≈ 0.0833, so a token runs
// two hours past its pointer date.
constexpr double kValidadeTokenDias = 120.0 / (24 * 60);
// Widths of the log's text columns that hold short texts.
constexpr size_t kLarguraIdentificador = 500;
// Widths count characters (code points), not bytes; leftChars applies them.
constexpr size_t kLarguraChave = 100;

// Text that is empty or all blanks gives an empty string; otherwise both ends are stripped.
std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// Converts byte by byte; the cast to unsigned char keeps bytes above 127 from reaching toupper as
// negative values.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The first `width` characters.
std::string leftChars(const std::string& text, size_t width) {
    // Decoding first means a multibyte character is never cut in half; text already within the
    // width comes back untouched.
    std::u32string chars = text::decodeUtf8(text);
    if (chars.size() <= width) return text;
    chars.resize(width);
    return text::encodeUtf8(chars);
}

}  // namespace

DateTime validadeDoToken(DateTime ponteiro) {
    return ponteiro + kValidadeTokenDias;
}

std::optional<DateTime> RecursoIntegracao::validadeToken() const {
    // Without a pointer date there is no validity to report.
    if (!dataInicial) return std::nullopt;
    return validadeDoToken(*dataInicial);
}

// Several resources may share the upper-cased name; only the first row is read, so ORDER BY makes
// the lowest ID_INTEGRACAO_RECURSO win. Returns nullopt when none matches.
std::optional<RecursoIntegracao> leRecurso(data::Database& db, double idApi,
                                           const std::string& nomeRecurso) {
    data::Query q(db,
                  "SELECT A.ID_INTEGRACAO_API, A.NOME, A.URL, A.DOMINIO, A.USUARIO, A.SENHA,"
                  " A.TOKEN, R.NOME_RECURSO, R.STORED_PROCEDURE, R.ID_INTEGRACAO_RECURSO,"
                  " R.PONTEIRO_INTEGRACAO"
                  " FROM NIMBO_MAT.INTEGRACAO_API A"
                  " JOIN NIMBO_MAT.INTEGRACAO_RECURSO R"
                  " ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API"
                  " WHERE A.ID_INTEGRACAO_API = :ID_INTEGRACAO_API"
                  " AND UPPER(R.NOME_RECURSO) = :NOME_RECURSO"
                  " ORDER BY R.ID_INTEGRACAO_RECURSO");
    q.bind("ID_INTEGRACAO_API", idApi);
    q.bind("NOME_RECURSO", upper(nomeRecurso));
    q.open();
    if (q.eof()) return std::nullopt;
    RecursoIntegracao r;
    r.idIntegracaoApi = q.field("ID_INTEGRACAO_API").asDouble();
    r.integracao = q.field("NOME").asString();
    r.operador = trimmed(q.field("DOMINIO").asString());
    r.usuario = trimmed(q.field("USUARIO").asString());
    r.senha = trimmed(q.field("SENHA").asString());
    r.token = trimmed(q.field("TOKEN").asString());
    r.nomeRecurso = upper(q.field("NOME_RECURSO").asString());
    // The address is the URL followed directly by the stored procedure's name, with no separator
    // added.
    r.recurso = q.field("URL").asString() + q.field("STORED_PROCEDURE").asString();
    r.idIntegracaoRecurso = q.field("ID_INTEGRACAO_RECURSO").asDouble();
    r.ponteiro = trimmed(q.field("PONTEIRO_INTEGRACAO").asString());
    // The pointer text doubles as the start date that validadeToken measures from.
    r.dataInicial = DateTime::fromShortDate(r.ponteiro);
    return r;
}

void gravaToken(data::Database& db, double idApi, const std::string& token) {
    data::executeSql(db,
                     "UPDATE NIMBO_MAT.INTEGRACAO_API SET TOKEN = :TOKEN"
                     " WHERE ID_INTEGRACAO_API = :ID_INTEGRACAO_API",
                     {{"TOKEN", token}, {"ID_INTEGRACAO_API", idApi}});
}

// An unknown type gives an empty word, so an identifier "X" is stored as "X " with a trailing
// space.
std::string palavraTipoLog(int tipo) {
    switch (tipo) {
        case 0:
            return "INCLUSÃO";
        case 1:
            return "ALTERAÇÃO";
        case 2:
            return "CONSULTA";
        case 3:
            return "EXCLUSÃO";
        case 4:
            return "PATCH";
        default:
            return {};
    }
}

// For example, 201 gives concluded and resolve 0, 404 and 999 give client-pending, 503 gives
// server-pending, and 450 falls through to the unknown error.
SituacaoLog situacaoPorStatus(int status) {
    if (status >= 200 && status <= 299) return {"Integração Concluida", 0};
    if ((status >= 300 && status <= 414) || status == 999)
        return {"Integração Pendente (Cliente)", 1};
    if (status >= 500 && status <= 511) return {"Integração Pendente (Servidor)", 1};
    return {"ERRO DESCONHECIDO", 1};
}

// The pointer always uses this fixed format, unlike TIMESTAMP_LOG, which follows the regional
// settings.
std::string textoPonteiro(DateTime instante) {
    return text::formatDateTime("dd/mm/yyyy hh:nn:ss", instante);
}

void gravarLogIntegracao(data::Database& db, const LinhaLog& linha, const SecretMask& mascara,
                         DateTime agora) {
    const std::string palavra = palavraTipoLog(linha.tipo);
    const std::string identificador =
        linha.identificador.empty() ? palavra : linha.identificador + " " + palavra;
    const SituacaoLog situacao = situacaoPorStatus(linha.status);

    double idRecurso = linha.idRecurso;
    // An idRecurso of zero means look it up by API and name; if no such resource exists, no log
    // row is written and no error is raised.
    if (idRecurso == 0) {
        const std::optional<RecursoIntegracao> recurso =
            leRecurso(db, linha.idApi, linha.nomeRecurso);
        if (!recurso) return;
        idRecurso = recurso->idIntegracaoRecurso;
    }

    // The masked reply fills both JSON_RETORNO and MENSAGEM_RETORNO.
    const std::string retorno = mascara.apply(linha.retorno);
    const RegionalSettings& regional = RegionalSettings::current();
    const std::string insere =
        "INSERT INTO NIMBO_MAT.INTEGRACAO_LOG (ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO,"
        " TIMESTAMP_LOG, IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO,"
        " MENSAGEM_RETORNO, RESOLVE_INTEGRACAO)"
        " VALUES (:ID, :RECURSO, :TIMESTAMP_LOG, :IDENTIFICADOR, :CHAVE, :SITUACAO, :ENVIO,"
        " :RETORNO, :MENSAGEM, :RESOLVE)";
    // A zero idLog draws the next sequence value here, before any guard begins.
    std::vector<std::pair<std::string, Value>> valores = {
        {"ID", linha.idLog != 0 ? linha.idLog
                                : data::ProximoSequencial(db, "NIMBO_MAT.SQ_INTEGRACAO_LOG")},
        {"RECURSO", idRecurso},
        {"TIMESTAMP_LOG",
         text::formatDateTime(regional.shortDateFormat + " " + regional.longTimeFormat, agora)},
        {"IDENTIFICADOR", leftChars(mascara.apply(identificador), kLarguraIdentificador)},
        {"CHAVE", leftChars(mascara.apply(linha.chave), kLarguraChave)},
        {"SITUACAO", situacao.texto},
        {"ENVIO", mascara.apply(linha.envio)},
        {"RETORNO", retorno},
        {"MENSAGEM", retorno},
        {"RESOLVE", situacao.resolveIntegracao}};
    const char* const movePonteiro =
        "UPDATE NIMBO_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = :PONTEIRO"
        " WHERE ID_INTEGRACAO_RECURSO = ";

    // The log row and the pointer move together: a pointer that moved without its row (or
    // the other way round) would shift the retrieval window or the token's validity. On a
    // server both go in one statement, whole by itself and one round trip instead of two.
    const bool umComando =
        !linha.movePonteiro || db.backend().kind() == data::BackendKind::PostgreSQL;
    // Cases: with no pointer move outside any transaction, the single INSERT needs no guard. A
    // PostgreSQL move outside a transaction is one statement. A move on another backend always
    // gets a guard, unless it runs in the caller's transaction.
    std::optional<data::Transaction> transacao;
    // Inside someone else's transaction a savepoint keeps a failure here from undoing their
    // work, unless that transaction is the call's own, which undoes everything anyway.
    if (!linha.naTransacaoDoChamador && (!umComando || db.backend().inTransaction()))
        transacao.emplace(db);
    if (!linha.movePonteiro) {
        data::executeSql(db, insere, valores);
    } else if (umComando) {
        // PONTEIRO joins the values only when the pointer moves; the CTE feeds the inserted row's
        // resource id to the UPDATE.
        valores.emplace_back("PONTEIRO", textoPonteiro(agora));
        data::executeSql(db,
                         "WITH LINHA AS (" + insere + " RETURNING ID_INTEGRACAO_RECURSO) " +
                             movePonteiro + "(SELECT ID_INTEGRACAO_RECURSO FROM LINHA)",
                         valores);
    } else {
        // Two statements here, kept together by the guard opened above.
        data::executeSql(db, insere, valores);
        data::executeSql(db, std::string(movePonteiro) + ":RECURSO",
                         {{"PONTEIRO", textoPonteiro(agora)}, {"RECURSO", idRecurso}});
    }
    // Commits only a guard this call made; an exception before this point leaves the guard's
    // destructor to roll the work back.
    if (transacao) transacao->commit();
}

}  // namespace nimbo::monitoring
