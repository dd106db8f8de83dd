// The ERP's functions that the library's statements call: company permission, digits,
// entity telephone, the accounting inconsistency package and the server clock default.
#include <gtest/gtest.h>

#include <cmath>

#include "core/text/ascii_text.h"
#include "data/query.h"
#include "support/test_database.h"

using namespace nimbo;
using namespace nimbo::data;
using nimbo::test::BackendKind;

namespace {

// Tests the ERP functions that the library's SQL calls, run on each backend: company permission,
// digit extraction, entity telephone, the session inconsistency copy-and-clear pair and the
// shifted server clock used as a column default. The helpers run parameterised SELECTs through
// Query: one reads a single value, another joins a whole first column with commas, and permissao
// wraps the permission call for one company. Each test seeds tables with exec and then checks what
// the functions return or leave in the tables.
class HostFunctionsTest : public nimbo::test::BothBackends {
  protected:
    Value scalar(const std::string& sql,
                 const std::vector<std::pair<std::string, Value>>& params = {}) {
        Query q(database(), sql);
        for (const auto& [name, value] : params) q.bind(name, value);
        q.open();
        // A query with no rows gives a null Value instead of reading a field that is not there.
        return q.isEmpty() ? Value() : q.field(0);
    }
    std::string column(const std::string& sql) {
        Query q(database(), sql);
        q.open();
        std::string out;
        for (; !q.eof(); q.next()) out += (out.empty() ? "" : ",") + q.field(0).asString();
        return out;
    }
    double permissao(int company) {
        // The function answers 1 for an allowed company and 0 otherwise, as the checks below
        // expect.
        return scalar("SELECT permissao_empresa(:c) AS P", {{"c", company}}).asDouble();
    }
};

}  // namespace

TEST_P(HostFunctionsTest, PermissaoEmpresaRestrictsOnlyUsersWithRows) {
    for (int c : {1, 2, 3})
        exec("INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:c, 'E')",
             {{"c", c}});
    // The current database user must be known, because the permission rows inserted below are
    // keyed by its name.
    const std::string user = scalar("SELECT usuario_banco() AS U").asString();
    ASSERT_FALSE(user.empty());
    // Rows of another user leave this one unrestricted.
    exec(
        "INSERT INTO NIMBO.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA)"
        " VALUES ('OUTRO_USUARIO', 2)");
    // With rows only for OUTRO_USUARIO, every company gives 1: permission rows restrict just the
    // users that have them.
    for (int c : {1, 2, 3}) EXPECT_EQ(permissao(c), 1) << c;
    // Stored in another case: the user is still recognised.
    const std::string lower = text::lowerAscii(user);
    for (int c : {1, 3})
        exec(
            "INSERT INTO NIMBO.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA)"
            " VALUES (:u, :c)",
            {{"u", lower}, {"c", c}});
    EXPECT_EQ(permissao(1), 1);
    // Once this user has rows for companies 1 and 3, company 2, which has no row, gives 0.
    EXPECT_EQ(permissao(2), 0);
    EXPECT_EQ(permissao(3), 1);
    // Used in a WHERE clause, the function filters the company list down to 1 and 3.
    EXPECT_EQ(column("SELECT CODIGO_EMPRESA FROM NIMBO_FIS.EMPRESA"
                     " WHERE permissao_empresa(CODIGO_EMPRESA) = 1 ORDER BY CODIGO_EMPRESA"),
              "1,3");
}

// Punctuation and spaces are dropped, leading zeros are kept (so the result is text), a text with
// no digits gives an empty string rather than null, and null stays null.
TEST_P(HostFunctionsTest, SoNumeroKeepsTheDigitsInOrder) {
    struct Case {
        Value in;
        const char* out;  // nullptr: null
    } cases[] = {{"12.345-678", "12345678"},
                 {"(11) 3333-4444", "1133334444"},
                 {"sem dígitos", ""},
                 {"007", "007"},
                 {Value(), nullptr}};
    for (const auto& c : cases) {
        Value v = scalar("SELECT so_numero(:t) AS N", {{"t", c.in}});
        if (!c.out) {
            EXPECT_TRUE(v.isNull());
        } else {
            EXPECT_EQ(v.asString(), c.out) << c.in.asString();
        }
    }
}

TEST_P(HostFunctionsTest, TelefoneEntidadeGivesTheMainOrTheAskedKind) {
    exec("INSERT INTO NIMBO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'COM TELEFONES')");
    exec("INSERT INTO NIMBO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (2, 'SEM TELEFONE')");
    exec("INSERT INTO NIMBO_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (3, 'SEM PRINCIPAL')");
    // Phone 11 has a padded DDD, phone 12 is the main one with no DDD, and entity 3 has two C
    // phones, none main, the second with an empty DDD. Entity 2 has no phones at all.
    const char* insert =
        "INSERT INTO NIMBO_VEN.ENTIDADE_TELEFONE"
        " (ID_ENTIDADE_TELEFONE, ID_ENTIDADE, TIPO_TELEFONE, DDD, NUMERO, PRINCIPAL)"
        " VALUES (:id, :e, :t, :ddd, :n, :p)";
    struct Phone {
        int id, entity;
        const char* kind;
        Value ddd;
        const char* number;
        int main;
    } phones[] = {{10, 1, "C", "11", "3333-4444", 0},
                  {11, 1, "F", " 11 ", "3333-5555", 0},
                  {12, 1, "M", Value(), "99999-0000", 1},
                  {20, 3, "C", "21", "2222-0000", 0},
                  {21, 3, "C", "", "2222-1111", 0}};
    for (const auto& p : phones)
        exec(insert, {{"id", p.id},
                      {"e", p.entity},
                      {"t", p.kind},
                      {"ddd", p.ddd},
                      {"n", p.number},
                      {"p", p.main}});
    struct Case {
        int entity;
        Value kind;
        const char* expected;  // nullptr: null
    } cases[] = {{1, Value(), "99999-0000"}, {1, "F", "(11) 3333-5555"},
                 {1, "C", "(11) 3333-4444"}, {1, "R", nullptr},
                 {2, Value(), nullptr},      {3, Value(), "(21) 2222-0000"},
                 {99, Value(), nullptr}};
    // With a null kind, entity 1 gets its main phone 12; with no DDD, there are no parentheses.
    // Kind F shows the trimmed DDD as "(11)". The absent kind R, the phoneless entity 2 and the
    // unknown entity 99 each give null. Entity 3 has no main phone and gets phone 20.
    for (const auto& c : cases) {
        Value v = scalar("SELECT telefone_entidade(:e, :t) AS T", {{"e", c.entity}, {"t", c.kind}});
        if (!c.expected)
            EXPECT_TRUE(v.isNull()) << c.entity << " " << c.kind.asString();
        else
            EXPECT_EQ(v.asString(), c.expected) << c.entity << " " << c.kind.asString();
    }
    // As the order lists call it: a literal null kind, digits only.
    EXPECT_EQ(scalar("SELECT so_numero(telefone_entidade(ID_ENTIDADE, NULL)) AS T"
                     " FROM NIMBO_VEN.ENTIDADE WHERE ID_ENTIDADE = 3")
                  .asString(),
              "2122220000");
}

// grava_inconsistencia copies the current session's staged rows into
// INCONSISTENCIA_CONTABILIZACAO. zera_inconsistencia clears that session's staged rows.
TEST_P(HostFunctionsTest, GravaCopiesTheSessionsInconsistenciesOnceAndZeraForgetsThem) {
    const char* stage =
        "INSERT INTO NIMBO_FIS.INCONSISTENCIA_CONTABIL_SESSAO"
        " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
        " VALUES (1, :d, :k, 'NF', :doc, :e)";
    // The timestamp is compared after the copy, so DATA must be carried across unchanged.
    const DateTime day = DateTime::fromYmd(2026, 12, 14, 10, 30);
    exec(stage, {{"d", day}, {"k", "K1"}, {"doc", "123"}, {"e", "Conta sem plano"}});
    exec(stage, {{"d", day}, {"k", "K2"}, {"doc", "124"}, {"e", "Centro de custo inválido"}});
    // A row another session left behind is not this session's.
    exec(
        "INSERT INTO NIMBO_FIS.INCONSISTENCIA_CONTABIL_SESSAO (SESSAO, CHAVE)"
        " VALUES (sessao_atual() + 1, 'ALHEIA')");

    const std::string recorded =
        "SELECT CHAVE || '/' || DOCUMENTO || '/' || DESCRICAO_ERRO"
        " FROM NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY ID_INCONSISTENCIA_CONTABIL";
    scalar("SELECT grava_inconsistencia() AS OK");
    EXPECT_EQ(column(recorded), "K1/123/Conta sem plano,K2/124/Centro de custo inválido");
    EXPECT_EQ(scalar("SELECT DATA FROM NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE CHAVE = 'K1'")
                  .asDateTime(),
              day);
    // A second call adds nothing: staged rows already copied are not copied again.
    scalar("SELECT grava_inconsistencia() AS OK");
    EXPECT_EQ(column(recorded), "K1/123/Conta sem plano,K2/124/Centro de custo inválido");

    // What the error window does after showing the list.
    scalar("SELECT zera_inconsistencia() AS OK");
    // The log is emptied by hand, so the following grava shows whether any of this session's
    // staged rows survived zera.
    exec("DELETE FROM NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO");
    // Only ALHEIA remains, so zera removed this session's rows and no others.
    EXPECT_EQ(column("SELECT CHAVE FROM NIMBO_FIS.INCONSISTENCIA_CONTABIL_SESSAO"), "ALHEIA");
    scalar("SELECT grava_inconsistencia() AS OK");
    EXPECT_EQ(column(recorded), "");

    exec(stage, {{"d", day}, {"k", "K3"}, {"doc", "125"}, {"e", "Novo"}});
    scalar("SELECT grava_inconsistencia() AS OK");
    // Only K3 appears: K1 and K2 were neither kept nor re-copied.
    EXPECT_EQ(column(recorded), "K3/125/Novo");
}

TEST_P(HostFunctionsTest, RegistrationCacheIsStampedWithTheServerClock) {
    // SQLite reads the offset from a table row. The other backend reads a session setting, which
    // lasts past the current transaction because set_config's third argument is false.
    if (GetParam() == BackendKind::SQLite)
        exec("INSERT INTO main.RELOGIO_SERVIDOR (DESLOCAMENTO_DIAS) VALUES (-2)");
    else
        exec("SELECT set_config('nimbo.deslocamento_relogio', '-2 days', false) AS OK");
    const DateTime server = database().backend().serverNow();
    // DateTime differences here are in days, as the minus-2 offset implies, so 1.0 / 1440 is a
    // one-minute tolerance.
    EXPECT_LT(std::fabs(server - (DateTime::now() - 2)), 1.0 / 1440);
    exec(
        "INSERT INTO NIMBO.CACHE_CADASTRO (CNPJ, UF, XML) VALUES ('12345678000190', 'SP', '<x/>')");
    const DateTime stamped = scalar("SELECT DATA FROM NIMBO.CACHE_CADASTRO").asDateTime();
    EXPECT_LT(std::fabs(stamped - server), 1.0 / 1440);
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(HostFunctionsTest);
