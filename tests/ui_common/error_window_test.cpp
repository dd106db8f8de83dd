/*
 * Database-backed tests of the error window TF_Erro and the accounting inconsistency list, run
 * once per backend. The fixture inserts company 1 and installs onModal, which accepts every modal
 * without a person. On the way it records the memo of each TF_Erro, and the row count, footer and
 * caption of the list. The tests compare shown with the class names of the windows opened.
 * Translate either shows the plain error window, opens the inconsistency list when the text holds
 * the upper-case CTB_ONLINE marker, or shows nothing for Abort. The report tests print the list to
 * PDF and search the extracted text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/errors.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "pdf_text.h"
#include "ui/common/U_Erro.h"
#include "ui/common/U_ProcessarContabilizacaoInconsistencia.h"
#include "ui_database.h"

namespace nimbo::ui {
namespace {

// The translated text the database gives for a duplicate key; the memo must match it exactly.
const std::string kDuplicado =
    "Registro duplicado: já existe um registro com a mesma chave. Verifique os dados informados.";

class ErrorWindow : public test::UiDatabase {
  protected:
    void SetUp() override {
        UiDatabase::SetUp();
        // Stops when the base setup skipped the test, so no insert runs without a database.
        if (IsSkipped()) return;
        libraryExec("INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, :n)",
                    {{"n", "Frigorífico Modelo Ltda"}});
        // Returns Accepted so Translate carries on as if OK had been pressed. The memo is copied
        // at show time, before a later Translate can change it.
        onModal = [this](QDialog& d) {
            if (auto* e = qobject_cast<TF_Erro*>(&d)) memoAtShow.push_back(e->Memo1->toPlainText());
            if (auto* l = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(&d)) {
                listRows = l->Q_InconsistenciaModel->rowCount();
                listFooter = l->cxGrid1->footer()->text();
                listCaption = l->windowTitle();
            }
            return int(QDialog::Accepted);
        };
    }

    // A real constraint violation of the backend.
    std::string duplicateKeyError() {
        // Company 1 already exists from SetUp, so this insert violates the key, and the backend's
        // raw message is returned. With no error, the helper records a failure and returns an
        // empty string.
        try {
            libraryExec(
                "INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'X')");
        } catch (const DatabaseError& e) {
            return e.what();
        }
        ADD_FAILURE() << "no error from a duplicate key";
        return {};
    }

    // What the failed accounting leaves in the session's package state.
    void accountingFailure(const std::string& especie, const std::string& descricao,
                           const std::string& data = "2024-05-02 00:00:00") {
        // Every row uses chave NF-123 and documento 000123, which the report tests look for in the
        // PDF. The date defaults to one fixed day.
        libraryExec(
            "INSERT INTO NIMBO_FIS.INCONSISTENCIA_CONTABIL_SESSAO"
            " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
            " VALUES (1, :d, 'NF-123', :e, '000123', :t)",
            {{"d", *DateTime::fromIso(data)}, {"e", especie}, {"t", descricao}});
    }
    // Counts the rows left in the permanent table. The accounting tests expect 0, showing that
    // their handling clears it.
    double countRecorded() {
        data::Query q(library(),
                      "SELECT COUNT(*) AS N FROM NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO");
        q.open();
        return q.field("N").asDouble();
    }

    std::vector<QString> memoAtShow;
    int listRows = -1;
    QString listFooter, listCaption;
};

TEST_P(ErrorWindow, ShowsTheDatabasesTranslationOfARealErrorAndKeepsTheRawText) {
    const std::string raw = duplicateKeyError();
    TF_Erro w(libraryAccess());
    w.Translate(DatabaseError(raw));
    ASSERT_EQ(shown, std::vector<std::string>{"nimbo::ui::TF_Erro"});
    ASSERT_EQ(memoAtShow.size(), 1u);
    EXPECT_EQ(memoAtShow[0].toStdString(), kDuplicado);
    EXPECT_EQ(w.sMensagemTecnica, raw);

    w.Copiarinformaestcnicas1Click();
    // Worked layout: displayed header, shown text, three line breaks, technical header, raw text,
    // one final line break.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "****** Mensagem Exibida ******\n" + kDuplicado + "\n\n\n" +
                  "****** Mensagem Técnica ******\n" + raw + "\n");
}

TEST_P(ErrorWindow, AMessageTheDatabaseDoesNotKnowIsShownAsItStands) {
    TF_Erro w(libraryAccess());
    w.Translate(Error("Arquivo de retorno inválido.\nLinha 3."));
    ASSERT_EQ(memoAtShow.size(), 1u);
    EXPECT_EQ(memoAtShow[0], QString::fromUtf8("Arquivo de retorno inválido.\nLinha 3."));
    // A text that already ends its last line keeps one line break.
    w.Translate(std::string("fim\n"));
    EXPECT_EQ(w.InformacoesTecnicas().toStdString(),
              "****** Mensagem Exibida ******\nfim\n\n\n****** Mensagem Técnica ******\nfim\n\n");
}

TEST_P(ErrorWindow, TheSecondErrorReplacesTheFirst) {
    TF_Erro w(libraryAccess());
    w.Translate(DatabaseError(duplicateKeyError()));
    // The second call replaces both the memo and the technical text; nothing of the first error is
    // left.
    w.Translate(Error("Segundo erro"));
    ASSERT_EQ(memoAtShow.size(), 2u);
    EXPECT_EQ(w.Memo1->toPlainText(), "Segundo erro");
    EXPECT_EQ(w.sMensagemTecnica, "Segundo erro");
    EXPECT_EQ(w.InformacoesTecnicas(),
              QString::fromUtf8("****** Mensagem Exibida ******\nSegundo erro\n\n\n"
                                "****** Mensagem Técnica ******\nSegundo erro\n"));
}

TEST_P(ErrorWindow, SilentAbortNeverShows) {
    TF_Erro w(libraryAccess());
    // Abort opens no window at all.
    w.Translate(Abort());
    EXPECT_TRUE(shown.empty());
}

TEST_P(ErrorWindow, TheMarkerInLowerCaseIsAnOrdinaryError) {
    accountingFailure("NFE", "Conta contábil não encontrada");
    TF_Erro w(libraryAccess());
    // Lower-case "ctb_online" does not trigger the accounting path.
    w.Translate(Error("falha ctb_online na contabilização"));
    EXPECT_EQ(shown, std::vector<std::string>{"nimbo::ui::TF_Erro"});
    EXPECT_EQ(w.sMensagemTecnica, "falha ctb_online na contabilização");
    EXPECT_EQ(countRecorded(), 0);  // the accounting package was not asked
}

TEST_P(ErrorWindow, AccountingErrorListsTheInconsistenciesThenClearsThem) {
    accountingFailure("NFE", "Conta contábil não encontrada", "2024-05-03 00:00:00");
    accountingFailure("CTE", "Centro de custo inativo", "2024-05-02 00:00:00");
    TF_Erro w(libraryAccess());
    // Set beforehand to show that the accounting path leaves the technical text untouched.
    w.sMensagemTecnica = "anterior";
    w.Translate(Error("ORA-20001: CTB_ONLINE - falha na contabilização"));
    EXPECT_EQ(shown,
              std::vector<std::string>{"nimbo::ui::TF_ProcessarContabilizacaoInconsistencia"});
    EXPECT_EQ(listRows, 2);
    // The footer counts the two inserted inconsistencies.
    EXPECT_EQ(listFooter, "Total:2");
    EXPECT_EQ(listCaption, QString::fromUtf8("Inconsistências Contábeis"));
    EXPECT_EQ(w.sMensagemTecnica, "anterior");  // the raw text is neither shown nor kept
    EXPECT_EQ(countRecorded(), 0);
    // The package's state was reset too: a new accounting error records nothing old.
    shown.clear();
    // The first call cleared the session rows, so this CTB_ONLINE finds nothing to list and opens
    // nothing.
    w.Translate(Error("CTB_ONLINE"));
    EXPECT_TRUE(shown.empty());
}

TEST_P(ErrorWindow, AccountingErrorWithoutInconsistenciesShowsNothing) {
    // Inserting and then deleting leaves the permanent table present but empty before the
    // accounting error.
    libraryExec(
        "INSERT INTO NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, ESPECIE)"
        " VALUES (1, 'resto')");
    libraryExec("DELETE FROM NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO");
    TF_Erro w(libraryAccess());
    w.Translate(Error("CTB_ONLINE"));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(countRecorded(), 0);
}

TEST_P(ErrorWindow, AccountingListFailureStillClearsTheTableAndReportsTheError) {
    accountingFailure("NFE", "Conta contábil não encontrada");
    // Showing the list throws. The error must leave Translate, and the table must still end up
    // empty.
    onModal = [](QDialog&) -> int { throw Error("falha ao mostrar"); };
    TF_Erro w(libraryAccess());
    try {
        w.Translate(Error("CTB_ONLINE"));
        FAIL() << "the error must leave the handler";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "falha ao mostrar");
    }
    EXPECT_EQ(countRecorded(), 0);
}

TEST_P(ErrorWindow, FailingTranslationShowsNothingAndPropagates) {
    TF_Erro w(libraryAccess());
    // Closes the connection and makes every reopen throw, so looking up the translation fails.
    // Translate then throws DatabaseError and shows nothing.
    library().close();
    data::DataModule_Library->Database1.setOpener(
        [](const data::ParameterList&) -> std::unique_ptr<data::Backend> {
            throw DatabaseError("sem conexão");
        });
    EXPECT_THROW(w.Translate(Error("qualquer")), DatabaseError);
    EXPECT_TRUE(shown.empty());
}

TEST_P(ErrorWindow, RunHandlerSendsErrorsToTheWindowAndAbortsNowhere) {
    TF_Erro w(libraryAccess());
    // runHandler sends errors to the global F_Erro. The old pointer is put back before the final
    // checks.
    TF_Erro* previous = F_Erro;
    F_Erro = &w;
    // Before the host installs the handler, errors go to the plain box.
    setTranslateInstalled(false);
    runHandler([] { throw Error("Antes"); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0], "nimbo::ui::TF_Erro");
    EXPECT_TRUE(w.Memo1->toPlainText().isEmpty());
    shown.clear();
    setTranslateInstalled(true);
    // Abort is swallowed without opening anything.
    runHandler([] { throw Abort(); });
    EXPECT_TRUE(shown.empty());
    runHandler([] { throw Error("Falhou"); });
    F_Erro = previous;
    setTranslateInstalled(false);
    EXPECT_EQ(shown, std::vector<std::string>{"nimbo::ui::TF_Erro"});
    EXPECT_EQ(w.Memo1->toPlainText(), "Falhou");
}

TEST_P(ErrorWindow, LayoutAndKeyboard) {
    TF_Erro w(libraryAccess());
    EXPECT_EQ(w.windowTitle(), "Mensagem");
    EXPECT_EQ(w.size(), QSize(479, 208));
    EXPECT_EQ(w.Memo1->geometry(), QRect(159, 71, 305, 90));
    EXPECT_EQ(w.SpeedButton1->geometry(), QRect(270, 169, 100, 25));
    EXPECT_EQ(w.SpeedButton1->text(), "&OK");
    EXPECT_TRUE(w.Memo1->isReadOnly());
    ASSERT_EQ(w.PopupMenu1->actions().size(), 2);
    EXPECT_EQ(w.PopupMenu1->actions()[0]->text(), QString::fromUtf8("Copiar informações técnicas"));
    EXPECT_EQ(w.PopupMenu1->actions()[1]->text(), "Fechar");
    // Enter closes with OK.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);
    w.Memo1->setFocus();
    // Return in the read-only memo closes the dialog with Accepted.
    QTest::keyClick(w.Memo1, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

using test::occurrences;
using test::pdfPageSize;
using test::pdfText;

TEST_P(ErrorWindow, ReportPrintsHeaderDetailsInFullAndFooter) {
    std::string longText;
    for (int i = 1; i <= 40; ++i)
        longText += "Lancamento" + std::to_string(i) + " sem contrapartida; ";
    accountingFailure("NFE", longText);
    accountingFailure("CTE", "Centro de custo inativo");
    // Runs the database function grava_inconsistencia before the list is built from library().
    libraryExec("SELECT grava_inconsistencia() AS OK");
    // The fixed clock sets the emission date printed in the footer.
    const FixedClock printedOn(DateTime::fromYmd(2031, 7, 9, 16, 45));
    TF_ProcessarContabilizacaoInconsistencia list(library(), nullptr, printedOn);
    // Only the unaccented letters are upper-cased, so the accented letter keeps its case.
    EXPECT_EQ(list.sEmpresaContabil, "FRIGORíFICO MODELO LTDA");
    const std::string today = data::DataHoraServidor(library()).toShortDate();
    // The period runs from the server's current date to that same date.
    EXPECT_EQ(list.sPeriodoContabil, today + " a " + today);
    // The grid shows the first 250 characters; the report the whole text.
    EXPECT_EQ(list.Q_InconsistenciaModel->displayText(1, 5).size(), 250);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("inconsistencias.pdf");
    list.ImprimeRelatorio(PrintTarget::Pdf, pdf);
    const std::string text = pdfText(pdf);
    for (const char* expected :
         {"Relação Inconsistências Contabilização", "Empresa:", "FRIGORíFICO MODELO LTDA",
          "Período:", "Espécie", "Documento", "Descrição", "Chave", "Centro de custo inativo",
          "Lancamento1 ", "Lancamento40", "NF-123", "000123", "02/05/2024",
          "Rozid - Ivoverod Uzozuzazizir - UD", "Emissão: 09/07/2031", "Pag.: 1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_NE(text.find(today + " a " + today), std::string::npos);
    // Two short detail rows fit on one page.
    EXPECT_EQ(text.find("Pag.: 2"), std::string::npos);
}

TEST_P(ErrorWindow, ReportGoesOnOverSeveralPages) {
    // One long text among them crosses a page break and must go on, whole, on the next page.
    std::string longText;
    for (int i = 1; i <= 60; ++i) longText += "parte" + std::to_string(i) + " da mensagem; ";
    // Row 50 carries the long text, and the 120 rows reach a second page.
    for (int i = 0; i < 120; ++i)
        accountingFailure("NFE", i == 50 ? longText : "Inconsistencia " + std::to_string(i));
    libraryExec("SELECT grava_inconsistencia() AS OK");
    TF_ProcessarContabilizacaoInconsistencia list(library());
    QTemporaryDir dir;
    const QString pdf = dir.filePath("longo.pdf");
    list.ImprimeRelatorio(PrintTarget::Pdf, pdf);
    const std::string text = pdfText(pdf);
    EXPECT_NE(text.find("Pag.: 2"), std::string::npos);
    EXPECT_NE(text.find("Inconsistencia 119"), std::string::npos);
    // The trailing space keeps "parte1" from matching inside "parte10". Every part found means the
    // long text was not cut at the page break.
    for (int i = 1; i <= 60; ++i)
        EXPECT_NE(text.find("parte" + std::to_string(i) + " "), std::string::npos) << i;
    // The header repeats on every page.
    EXPECT_GE(occurrences(text, "Relação Inconsistências"), 2u);
    EXPECT_EQ(pdfPageSize(pdf), "595 x 842 pts (A4)");  // portrait
}

TEST_P(ErrorWindow, ReportToAnUnwritablePlaceFails) {
    TF_ProcessarContabilizacaoInconsistencia list(library());
    // A path in a missing directory makes the PDF report throw Error.
    EXPECT_THROW(list.ImprimeRelatorio(PrintTarget::Pdf, "/nonexistent-dir/x.pdf"), Error);
}

// Runs every ErrorWindow test once against each backend.
NIMBO_INSTANTIATE_BOTH_BACKENDS(ErrorWindow);

}  // namespace
}  // namespace nimbo::ui
