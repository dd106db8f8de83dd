// The SEFAZ check of two orders (one of a blocked customer, one of an enabled one) failing
// at each of its statements in turn. Each order's records are written one statement at a
// time, so what was written before a failure stays; what must hold is the order's outcome:
// either the clean run's (a blocked order unticked, marked and with its block record; an
// enabled one marked and ticked) or an error row with the order still ticked and never
// marked blocked; and no exception reaches the window.
#include <gtest/gtest.h>

#include "failure_walk.h"
#include "registration/consulta_cliente_sefaz.h"
#include "sefaz_fixture.h"

namespace nimbo::test {
namespace {

using registration::ConsultaClienteSefaz;

class SefazFaultTest : public SefazFixture {
  protected:
    void SetUp() override {
        SefazFixture::SetUp();
        if (IsSkipped()) return;
        fx->addCustomer({.codigo = 300, .razaoSocial = "ACOUGUE", .cgc = "66.666.666/0001-91"});
        for (double p : {1, 2}) fx->addOrder({.sequencial = p, .cliente = 100});
    }
    void restart() {
        TearDown();
        SetUp();
    }
    std::string valor(const std::string& sql, double chave) {
        data::Query q(database(), sql);
        q.bind("K", chave);
        q.open();
        return q.isEmpty() ? "" : q.field(0).asString();
    }
    std::string marca(double pedido) {
        return valor("SELECT SITUACAO_SINTEGRA FROM NIMBO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :K",
                     pedido);
    }
    long long bloqueios(double cliente) {
        return count(
            "SELECT COUNT(*) FROM NIMBO_FIN.HISTORICO_BLOQUEIO_CLIENTE WHERE CODIGO_CLIENTE = :C",
            {{"C", cliente}});
    }

    // The situation of each order after a check on `db`, the list as it left it.
    struct Saida {
        std::vector<std::string> situacoes;
        data::RowSet lista;
    };
    Saida verifica(FailingDatabase& f, long at, FailureKind kind) {
        Saida s;
        s.lista = pendentes({{.pedido = 1, .cliente = 300, .cgc = "66.666.666/0001-91"},
                             {.pedido = 2, .cliente = 100}});
        NullProgress progress;
        ConsultaClienteSefaz check(f.db(), progress);
        f.backend().failAt(at, kind);
        check.consultarDadosSefaz(s.lista);
        for (size_t i = 0; i < check.resultado().rowCount(); ++i)
            s.situacoes.push_back(check.resultado().value(i, "SITUACAO").asString());
        return s;
    }
};

TEST_P(SefazFaultTest, EveryStatementOfTheCheck) {
    long statements = 0;
    {
        FailingDatabase f(testDatabase());
        const Saida s = verifica(f, 0, FailureKind::Constraint);
        ASSERT_EQ(s.situacoes,
                  (std::vector<std::string>{registration::kBloqueado, registration::kHabilitado}));
        statements = f.backend().calls();
    }
    const std::vector<Injection> injections = injectionsFor(statements);
    for (const Injection& inj : injections) {
        SCOPED_TRACE(std::string("SEFAZ: falha ") + failureKindName(inj.kind) + " no comando " +
                     std::to_string(inj.at) + " de " + std::to_string(statements));
        restart();
        FailingDatabase f(testDatabase());
        Saida s;
        try {
            s = verifica(f, inj.at, inj.kind);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "exceção escapou: " << e.what();
            continue;
        }
        ASSERT_TRUE(f.backend().fired());
        ASSERT_EQ(s.situacoes.size(), 2u);
        if (f.alive()) {
            EXPECT_FALSE(f.db().inTransaction());
        }
        // Order 1, of the blocked customer 300.
        if (s.situacoes[0] == registration::kBloqueado) {
            EXPECT_FALSE(s.lista.ticked(0));
            EXPECT_EQ(marca(1), "B");
            EXPECT_GE(bloqueios(300), 1);
        } else {
            EXPECT_EQ(s.situacoes[0], registration::kErroConsulta);
            EXPECT_TRUE(s.lista.ticked(0));
            EXPECT_NE(marca(1), "B");
        }
        // Order 2, of the enabled customer 100.
        if (s.situacoes[1] == registration::kHabilitado) {
            EXPECT_TRUE(s.lista.ticked(1));
            EXPECT_EQ(marca(2), "H");
        } else {
            EXPECT_EQ(s.situacoes[1], registration::kErroConsulta);
            EXPECT_TRUE(s.lista.ticked(1));
        }
        EXPECT_EQ(bloqueios(100), 0);
        // One failure, one order in error at most (a lost session fails the other order as
        // well); a failure of the cache alone changes no outcome.
        const auto erros =
            std::count(s.situacoes.begin(), s.situacoes.end(), registration::kErroConsulta);
        if (f.alive()) {
            EXPECT_LE(erros, 1);
        }
    }
    reportCoverage("SEFAZ/" + backendName({GetParam(), 0}), statements,
                   static_cast<long>(injections.size()));
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(SefazFaultTest);

}  // namespace
}  // namespace nimbo::test
