#include "data/shared_routines.h"

#include <string_view>

#include "core/errors.h"
#include "core/text/ascii_text.h"
#include "data/U_Datamodule_Library.h"
#include "data/query.h"

namespace nimbo::data {
namespace {

// The host's rows: names that begin with "*BDE*", letter case included.
const char* const kSessionMarkerCondition = "SUBSTR(NAME, 1, 5) = '*BDE*'";

Value firstValue(Query& q) {
    if (q.isEmpty() || q.fieldNames().empty()) return Value();
    return q.field(size_t{0});
}

}  // namespace

DateTime DataHoraServidor(Database& db) {
    return db.serverNow();
}
DateTime DataHoraServidor() {
    return DataHoraServidor(libraryDatabase());
}

std::string UsuarioBanco(Database& db) {
    return db.backend().currentUser();
}
std::string UsuarioBanco() {
    return UsuarioBanco(libraryDatabase());
}

Value EmpresaCorrente(Database& db) {
    Query q(db, "SELECT get_empresa() AS EMPRESA");
    q.open();
    const Value& v = q.field("EMPRESA");
    if (v.isNull()) return Value();
    return Value(static_cast<int>(v.asInt()));
}
Value EmpresaCorrente() {
    return EmpresaCorrente(libraryDatabase());
}

std::string NomeEmpresa(Database& db, double empresa) {
    if (empresa <= 0) return "<Todas>";
    Query q(db,
            "SELECT RAZAO_SOCIAL AS NOME FROM NIMBO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa");
    q.bind("empresa", empresa);
    q.open();
    if (q.isEmpty()) return {};
    return text::upperAscii(q.field("NOME").asString());
}
std::string NomeEmpresa(double empresa) {
    if (empresa <= 0) return "<Todas>";
    return NomeEmpresa(libraryDatabase(), empresa);
}

namespace {

// A name that is not a plain identifier never reaches the database: it is reported as a
// missing sequence, like a sequence the database does not know. Any other failure of the
// draw (a lost connection, a full disk) is the database's error and reaches the caller as
// it is, so the person is told what really went wrong.
template <typename Draw>
auto sorteiaSequencia(const std::string& sequence, Draw draw) {
    const std::string name = text::trimText(sequence);
    const std::string missing = "Sequence " + name + " não existe!";
    if (!isPlainIdentifier(name)) throw Error(missing);
    try {
        return draw(name);
    } catch (const DatabaseError& e) {
        if (std::string_view(e.what()).find("does not exist") != std::string_view::npos)
            throw Error(missing);
        throw;
    } catch (const std::exception&) {
        throw Error(missing);
    }
}

}  // namespace

double ProximoSequencial(Database& db, const std::string& sequence) {
    return sorteiaSequencia(
        sequence, [&](const std::string& name) { return db.backend().nextSequenceValue(name); });
}
std::vector<double> ProximosSequenciais(Database& db, const std::string& sequence,
                                        size_t quantidade) {
    return sorteiaSequencia(sequence, [&](const std::string& name) {
        return db.backend().nextSequenceValues(name, quantidade);
    });
}

double ProximoSequencial(const std::string& sequence) {
    return ProximoSequencial(libraryDatabase(), sequence);
}

Value BuscaValor(Database& db, const std::string& table, const std::string& fields,
                 const std::string& keyField, const std::string& extraCondition,
                 const Value& keyValue, const NamedValues& extraParams) {
    std::string sql = "SELECT " + fields + " FROM " + table + " WHERE " + keyField + " = :1";
    if (!extraCondition.empty()) sql += "\nAND (" + extraCondition + ")";
    Query q(db, sql);
    // Numbers go as their plain decimal text, which the database converts back for numeric
    // keys. A date keeps its type: as text it would be read with the session's date format
    // on a server and never equal the stored form on the embedded database.
    if (keyValue.type() == Value::Type::DateTime || keyValue.isNull())
        q.bind("1", keyValue);
    else
        q.bind("1", Value(keyValue.asString()));
    for (const auto& [name, value] : extraParams) q.bind(name, value);
    q.open();
    return firstValue(q);
}
Value BuscaValor(const std::string& table, const std::string& fields, const std::string& keyField,
                 const std::string& extraCondition, const Value& keyValue,
                 const NamedValues& extraParams) {
    return BuscaValor(libraryDatabase(), table, fields, keyField, extraCondition, keyValue,
                      extraParams);
}

Value ValorConfiguracao(Database& db, const std::string& column) {
    if (!isPlainIdentifier(column)) throw Error("Coluna de configuração inválida: " + column);
    Query q(db, "SELECT " + column + " FROM NIMBO.CONFIG_NIMBO");
    q.open();
    return firstValue(q);
}
Value ValorConfiguracao(const std::string& column) {
    return ValorConfiguracao(libraryDatabase(), column);
}

void LimpaClausulaIn(Database& db, int key) {
    executeSql(db, "DELETE FROM NIMBO.CLAUSULA_IN WHERE CHAVE = :Chave", {{"Chave", key}});
}
void LimpaClausulaIn(int key) {
    LimpaClausulaIn(libraryDatabase(), key);
}

void GravaClausulaIn(Database& db, int key, const Value& value) {
    std::string column;
    switch (value.type()) {
        case Value::Type::Integer:
        case Value::Type::Double:
            column = "NUMERO ) ";
            break;
        case Value::Type::DateTime:
            column = "DATA )";
            break;
        case Value::Type::Text:
            column = "CARACTER ) ";
            break;
        default:
            throw Error("Tipo de dado inválido!");
    }
    // The value keeps its own type on the way in, so each backend stores it natively.
    executeSql(
        db, "INSERT INTO NIMBO.CLAUSULA_IN ( CHAVE , \n" + column + "\nVALUES ( :CHAVE , :DADOS )",
        {{"CHAVE", key}, {"DADOS", value}});
}
void GravaClausulaIn(int key, const Value& value) {
    GravaClausulaIn(libraryDatabase(), key, value);
}

std::string SubstituiTexto(const std::string& text, const std::string& sought,
                           const std::string& replacement) {
    if (sought.empty()) return text;
    std::string result;
    size_t pos = 0;
    for (;;) {
        size_t hit = text.find(sought, pos);
        if (hit == std::string::npos) {
            result.append(text, pos, std::string::npos);
            return result;
        }
        result.append(text, pos, hit - pos);
        result += replacement;
        pos = hit + sought.size();
    }
}

std::string LeParametrosSessao(Database& db) {
    // The marker is compared exactly (LIKE ignores case on the embedded database), and the
    // order is spelt out so both backends give the same list: rows without a number last,
    // equal numbers by name and value in byte order.
    Query q(
        db,
        "SELECT NAME, C_VALUE, N_VALUE FROM NIMBO.NIMBO_SESSION WHERE " +
            std::string(kSessionMarkerCondition) +
            " ORDER BY N_VALUE NULLS LAST, NAME COLLATE \"C\", C_VALUE COLLATE \"C\" NULLS LAST");
    q.open();
    std::string text;
    for (; !q.eof(); q.next()) {
        std::string name = SubstituiTexto(q.field("NAME").asString(), "*BDE*", "");
        text += name + "=" + q.field("C_VALUE").asString() + "\n";
    }
    executeSql(db, "DELETE FROM NIMBO.NIMBO_SESSION WHERE " + std::string(kSessionMarkerCondition));
    return text;
}

}  // namespace nimbo::data

namespace nimbo::data {

std::string TraduzErro(Database& db, const std::string& raw) {
    try {
        Query q(db, "SELECT mensagem_erro(:1) AS MENSAGEM");
        q.bind("1", raw);
        q.open();
        if (!q.eof()) {
            const std::string message = q.field("MENSAGEM").asString();
            if (!message.empty()) return message;
        }
    } catch (...) {
        // The raw text below says it as well as it can.
    }
    return raw;
}

}  // namespace nimbo::data
