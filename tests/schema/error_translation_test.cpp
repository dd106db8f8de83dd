// mensagem_erro: the raw errors of both backends, and those of the ERP's Oracle server,
// become the same Portuguese sentences; anything else passes unchanged.
#include <gtest/gtest.h>

#include <functional>

#include "data/query.h"
#include "support/test_database.h"

using namespace nimbo;
using namespace nimbo::data;
using nimbo::test::BackendKind;

namespace {

// Checks the SQL function mensagem_erro on each backend that the BothBackends fixture runs. It
// covers real constraint and lock errors raised by the backend under test, fixed Oracle texts,
// Portuguese-locale server texts and texts that must pass through unchanged. translate sends each
// raw text as a bound parameter of a one-row SELECT and reads the MENSAGEM column. The result is
// compared with one of the expected sentences held in these constants. rawError runs a lambda that
// must fail and turns it into the text of the exception it throws.
const std::string kDuplicado =
    "Registro duplicado: já existe um registro com a mesma chave. Verifique os dados "
    "informados.";
const std::string kObrigatorio =
    "Campo obrigatório não preenchido: informe todos os campos obrigatórios.";
// Expected when a delete or update is blocked by dependent rows on a backend whose error tells the
// two foreign-key cases apart.
const std::string kVinculado =
    "O registro não pode ser alterado ou excluído porque existem outros registros vinculados "
    "a ele.";
// Expected when an insert names a missing parent on a backend whose error tells the two
// foreign-key cases apart.
const std::string kInexistente =
    "O registro faz referência a um cadastro que não existe. Verifique os códigos informados.";
// SQLite tells no parent-missing from child-exists.
const std::string kIntegridade =
    "Violação de integridade: o registro faz referência a um cadastro que não existe ou "
    "possui outros registros vinculados a ele.";
// Expected both for a row lock held by another session and for a deadlock message.
const std::string kBloqueado =
    "O registro está bloqueado por outro usuário. Aguarde alguns instantes e tente novamente.";

class ErrorTranslationTest : public nimbo::test::BothBackends {
  protected:
    // Binding the text instead of splicing it into the SQL keeps the quotes in server messages
    // from breaking the statement, and lets a null Value reach the function as SQL NULL.
    Value translate(const Value& raw) {
        Query q(database(), "SELECT mensagem_erro(:texto) AS MENSAGEM");
        q.bind("texto", raw);
        q.open();
        return q.field("MENSAGEM");
    }
    // The message of the error `provoke` raises.
    std::string rawError(const std::function<void()>& provoke) {
        // Returns the text of the first std::exception. If provoke returns normally, the test is
        // marked failed but goes on with an empty string.
        try {
            provoke();
        } catch (const std::exception& e) {
            return e.what();
        }
        ADD_FAILURE() << "no error was raised";
        return {};
    }
    bool sqlite() const { return GetParam() == BackendKind::SQLite; }
};

}  // namespace

// Seeds company 1, order 10 for that company and item 100 under that order. The cases can then
// collide with key 1, omit a required name, point an item at the missing order 999 and delete an
// order that still has items.
TEST_P(ErrorTranslationTest, RealViolationsOfThisBackendBecomeTheirFamilysSentence) {
    exec("INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'ALFA')");
    exec(
        "INSERT INTO NIMBO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE)"
        " VALUES (10, 1, 1)");
    exec(
        "INSERT INTO NIMBO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO)"
        " VALUES (100, 10)");
    // family only labels failure output; expected is chosen per backend when the table is built.
    struct Case {
        const char* family;
        std::function<void()> provoke;
        std::string expected;
    } cases[] = {
        {"unique",
         [&] {
             exec(
                 "INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL)"
                 " VALUES (1, 'OUTRA')");
         },
         kDuplicado},
        {"not null",
         [&] {
             exec(
                 "INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL)"
                 " VALUES (2, NULL)");
         },
         kObrigatorio},
        {"parent missing",
         [&] {
             exec(
                 "INSERT INTO NIMBO_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO)"
                 " VALUES (101, 999)");
         },
         sqlite() ? kIntegridade : kInexistente},
        {"child exists", [&] { exec("DELETE FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 10"); },
         sqlite() ? kIntegridade : kVinculado},
        {"row locked by another session",
         [&] {
             // A second session is needed because a row lock blocks only other connections. Its
             // wait is set to zero (SQLite) or 100 ms, so the blocked update fails at once instead
             // of hanging the test.
             auto other = testDatabase().openSession();
             other->runScript(sqlite() ? "PRAGMA busy_timeout = 0" : "SET lock_timeout = '100ms'");
             // The first session's open transaction holds the write on company 1 until rollback.
             database().startTransaction();
             exec("UPDATE NIMBO_FIS.EMPRESA SET RAZAO_SOCIAL = 'BETA' WHERE CODIGO_EMPRESA = 1");
             // Rolling back before rethrowing releases the lock for later cases, and the rethrown
             // exception is what rawError captures.
             try {
                 other->run(
                     "UPDATE NIMBO_FIS.EMPRESA SET RAZAO_SOCIAL = 'GAMA'"
                     " WHERE CODIGO_EMPRESA = 1",
                     {});
             } catch (...) {
                 database().rollback();
                 throw;
             }
             database().rollback();
         },
         kBloqueado},
    };
    // The cases share the seeded rows; each is meant to fail, so none should change them for the
    // next.
    for (const auto& c : cases) {
        const std::string raw = rawError(c.provoke);
        EXPECT_EQ(translate(raw).asString(), c.expected) << c.family << ": " << raw;
    }
}

// These texts are fed in directly, so every backend must recognise the Oracle codes, the
// Portuguese-locale wordings and the English deadlock line whatever server it is. Unlike real
// SQLite errors, the parent-missing and child-exists texts keep their separate sentences here.
TEST_P(ErrorTranslationTest, OracleAndPortugueseServerWordingsAreRecognised) {
    struct Case {
        const char* raw;
        // A reference is enough because the constants have static storage and outlive the array.
        const std::string& expected;
    } cases[] = {
        {"ORA-00001: unique constraint (NIMBO_VEN.PK_PEDIDO) violated", kDuplicado},
        {"ORA-01400: cannot insert NULL into (\"NIMBO_FIS\".\"EMPRESA\".\"RAZAO_SOCIAL\")",
         kObrigatorio},
        {"ORA-02291: integrity constraint (NIMBO_VEN.FK_ITEM) violated - parent key not found",
         kInexistente},
        {"ORA-02292: integrity constraint (NIMBO_VEN.FK_ITEM) violated - child record found",
         kVinculado},
        {"ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired",
         kBloqueado},
        {"ERRO:  duplicar valor da chave viola a restrição de unicidade \"pk_empresa\"",
         kDuplicado},
        {"ERRO:  o valor nulo na coluna \"razao_social\" da relação \"empresa\" viola a "
         "restrição de não-nulo",
         kObrigatorio},
        {"ERRO:  inserção ou atualização em tabela \"item_pedido\" viola restrição de chave "
         "estrangeira \"fk_item_pedido_pedido\"",
         kInexistente},
        {"ERRO:  atualização ou exclusão em tabela \"pedido\" viola restrição de chave "
         "estrangeira \"fk_item_pedido_pedido\" em \"item_pedido\"",
         kVinculado},
        {"ERROR:  deadlock detected", kBloqueado},
    };
    for (const auto& c : cases) EXPECT_EQ(translate(c.raw).asString(), c.expected) << c.raw;
}

// The empty string must come back as an empty, non-null string. A null argument must stay null
// rather than turn into text.
TEST_P(ErrorTranslationTest, OtherTextsPassUnchangedAndNullStaysNull) {
    for (const char* raw : {"Sequence NIMBO_VEN.SQ_X não existe!", "ERROR:  division by zero",
                            "CTB_ONLINE: conta sem plano", ""}) {
        Value v = translate(raw);
        EXPECT_FALSE(v.isNull()) << raw;
        EXPECT_EQ(v.asString(), raw);
    }
    EXPECT_TRUE(translate(Value()).isNull());
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(ErrorTranslationTest);
