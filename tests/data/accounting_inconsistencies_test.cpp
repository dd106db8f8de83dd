// The accounting error's flow without the window: the session's inconsistencies recorded,
// listed, and cleared whatever the person's list did.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "data/accounting_inconsistencies.h"
#include "data/query.h"
#include "support/test_database.h"

namespace nimbo::test {
namespace {

// Runs each test against both database backends. SetUp returns early on a skipped backend so that
// no SQL runs, and otherwise inserts company 1, whose name the report header reads.
class AccountingInconsistencies : public BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) return;
        exec(
            "INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico "
            "Sul')");
    }
    // What a failed accounting leaves in the session.
    void failure(const std::string& especie, const std::string& data, const std::string& texto) {
        // Each session row uses company 1 with the same key and document, varying only the date,
        // species and text. The ISO date is dereferenced, so it must parse.
        exec(
            "INSERT INTO NIMBO_FIS.INCONSISTENCIA_CONTABIL_SESSAO"
            " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
            " VALUES (1, :d, 'NF-1', :e, '0001', :t)",
            {{"d", *DateTime::fromIso(data)}, {"e", especie}, {"t", texto}});
    }
    // Counts rows in INCONSISTENCIA_CONTABILIZACAO, a different table from the session table that
    // failure fills, reading the first column as a double.
    double recorded() {
        data::Query q(database(), "SELECT COUNT(*) FROM NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO");
        q.open();
        return q.field(size_t{0}).asDouble();
    }
};

// Rows come out ordered by date, then species: the CTE and NFE rows of the earlier day come before
// the NFE of the later day. The 300-character text comes back as 250 characters.
TEST_P(AccountingInconsistencies, ListsByDateAndSpeciesThenClearsEverything) {
    failure("NFE", "2024-05-03", std::string(300, 'x'));
    failure("NFE", "2024-05-02", "segunda");
    failure("CTE", "2024-05-02", "primeira");
    data::InconsistenciasContabeis inconsistencias(database());
    std::vector<std::string> shown;
    inconsistencias.processa([&](data::RowSet& rows) {
        for (size_t r = 0; r < rows.rowCount(); ++r)
            shown.push_back(rows.value(r, "ESPECIE").asString() + " " +
                            std::to_string(rows.value(r, "DESCRICAO").asString().size()));
    });
    // After processa returns, nothing is left in INCONSISTENCIA_CONTABILIZACAO.
    EXPECT_EQ(shown, (std::vector<std::string>{"CTE 8", "NFE 7", "NFE 250"}));
    EXPECT_EQ(recorded(), 0);
    // The session's rows went too: a second accounting error has nothing to show.
    inconsistencias.processa([](data::RowSet&) { ADD_FAILURE() << "nothing to show"; });
}

// The list's own exception reaches the caller unchanged, and the table is still cleared
// afterwards.
TEST_P(AccountingInconsistencies, AFailingListStillClearsAndItsErrorIsTheOneReported) {
    failure("NFE", "2024-05-02", "conta inexistente");
    data::InconsistenciasContabeis inconsistencias(database());
    try {
        inconsistencias.processa([](data::RowSet&) { throw Error("falha ao mostrar"); });
        FAIL() << "the list's error must reach the caller";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "falha ao mostrar");
    }
    EXPECT_EQ(recorded(), 0);
}

TEST_P(AccountingInconsistencies, ReportHeaderNamesTheCompanyAndToday) {
    // The fixed server clock sets the report day, so the period starts and ends on that same day
    // even one minute before midnight. In the expected name "í" keeps its lower case while the
    // ASCII letters are upper-cased.
    const FixedClock server(DateTime::fromYmd(2031, 7, 9, 23, 59));
    // The clock is passed by address, so it must outlive its use by the database within this test.
    database().setServerClock(&server);
    data::InconsistenciasContabeis inconsistencias(database());
    EXPECT_EQ(inconsistencias.empresa(), "FRIGORíFICO SUL");
    EXPECT_EQ(inconsistencias.periodo(), "09/07/2031 a 09/07/2031");
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(AccountingInconsistencies);

}  // namespace
}  // namespace nimbo::test
