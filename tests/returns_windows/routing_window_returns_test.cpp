// The routing window's return processing and "Roteirizados" tab offscreen: "Processar
// Retorno" for PathFind and Roadnet companies, the importer window only when the file had
// inconsistencies, the route list, details, undo with its outcomes, and the file opened from
// a folder of the program's own.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <filesystem>
#include <fstream>

#include "return_fixture.h"
#include "routing/file_return_import.h"
#include "routing/returns/windows/U_RoteirizadosDetalhes.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"
#include "routing/windows/return_processing.h"
#include "ui/common/modal.h"

namespace nimbo::test {
namespace {

using routing::TF_IntegracaoPedidosRoteirizacao;
using Kind = ScriptedDialogs::Kind;

// Builds the routing window with both importers wired in, and captures every modal dialog instead
// of showing it.
class RoutingWindowReturnsTest : public ReturnTest {
  protected:
    void SetUp() override {
        ReturnTest::SetUp();
        // For the test's length, each modal's title is recorded. The details window is shown, so
        // its label can be read, and every dialog is rejected at once so none blocks. The runner
        // it replaces is put back in TearDown.
        anterior_ = ui::setModalRunner([this](QDialog& d) {
            janelasModais.push_back(d.windowTitle().toStdString());
            if (auto* det = qobject_cast<returns::TF_RoteirizadosDetalhes*>(&d)) {
                det->FormShow();
                detalhesRetorno = det->lblRetorno->text().toStdString();
            }
            return int(QDialog::Rejected);
        });
        routing::RoutingWindowFeatures recursos;
        // Each planner layout maps to its importer. The inconsistencies test below sets the
        // company's layout to 5 and reaches the Roadnet importer window.
        recursos.routing.importadoresRetorno[routing::PlannerLayout::PathFind] =
            routing::importaRetornoPathFind;
        recursos.routing.importadoresRetorno[routing::PlannerLayout::Roadnet] =
            routing::importaRetornoRoadnet;
        // With this hook, the importer window only opens when the file had inconsistencies, which
        // the first two tests check from both sides.
        recursos.mostraInconsistenciasRetorno = routing::mostraInconsistenciasDoImportador;
        janela =
            std::make_unique<TF_IntegracaoPedidosRoteirizacao>(database(), recursos, &dialogs_);
        // Opening a file records its path instead of launching a viewer.
        janela->abreArquivo = [this](const std::string& c) { abertos.push_back(c); };
        janela->show();
    }
    void TearDown() override {
        // The window is destroyed first, while the test's modal runner and the vectors it fills
        // still exist.
        janela.reset();
        ui::setModalRunner(anterior_);
        ReturnTest::TearDown();
    }
    // Answers Yes and picks the file the next "Processar Retorno" asks for.
    void processa(const std::string& conteudo) {
        // Answers are queued in the order the window asks: the confirmation first, then the file
        // dialog.
        dialogs_.queueConfirmation(true);
        dialogs_.queueFileName(arquivo("ROTAS.txt", conteudo));
        janela->B_ProcessarRetorno->click();
    }
    // One header line and one detail line for ABC-1234 and order 1, which is an import with no
    // inconsistencies.
    std::string pathfindValido() {
        return linhas(
            {cabecalhoPathFind("ABC-1234", 1, "10", "0"), detalhePathFind("ABC-1234", 1, "1")});
    }
    // Counts the returns that the "Roteirizados" query currently holds, which is what its grid
    // lists.
    size_t retornosListados() { return janela->qryRetorno().rowCount(); }

    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> janela;
    std::vector<std::string> janelasModais, abertos;
    std::string detalhesRetorno;

  private:
    ui::ModalRunner anterior_;
};

TEST_P(RoutingWindowReturnsTest, ImportWithoutInconsistenciesListsTheNewReturn) {
    processa(pathfindValido());
    EXPECT_EQ(mensagens(Kind::Information),
              std::vector<std::string>{"Arquivo importado com sucesso!"});
    // No modal window opened: a clean import does not show the importer window.
    EXPECT_TRUE(janelasModais.empty());
    ASSERT_EQ(retornosListados(), 1u);
    // Formatted with decimalText, the same way the details label prints the id.
    const std::string id =
        decimalText(janela->qryRetorno().value(0, "ID_RETORNO_ROTEIRIZADOR").asDouble());

    // The record holds its file: it can be opened, from a folder of the program's own.
    janela->cxGridRota->table()->selectRow(0);
    EXPECT_TRUE(janela->btnVisualizarArq->isEnabled());
    janela->btnVisualizarArq->click();
    ASSERT_EQ(abertos.size(), 1u);
    const std::filesystem::path aberto(abertos[0]);
    EXPECT_EQ(aberto.filename(), "ROTAS.txt");
    // The opened copy is not the file picked in pasta_: the window writes the stored content into
    // a folder of its own, and the test removes that folder afterwards.
    EXPECT_NE(aberto.parent_path(), pasta_);
    std::ifstream in(aberto, std::ios::binary);
    // The copy matches the imported text byte for byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), pathfindValido());
    std::filesystem::remove_all(aberto.parent_path());

    // "Inconsistências" has no filter cell.
    EXPECT_EQ(janela->cxGridRota->filterEdit(janela->qryRetornoModel->columnOf("INCONSISTENCIAS")),
              nullptr);
    // The runner calls FormShow on the details modal and keeps its label, which must name the
    // selected return.
    janela->btnDetalhesRota->click();
    EXPECT_EQ(janelasModais, std::vector<std::string>{"Pedidos Detalhes"});
    EXPECT_EQ(detalhesRetorno, "Retorno: " + id);
}

TEST_P(RoutingWindowReturnsTest, InconsistenciesShowTheImporterWindow) {
    // Layout 5 makes company 1 a Roadnet company; cmbEmpresaCloseUp is called so the window uses
    // the new setting.
    exec("UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 5");
    janela->cmbEmpresaCloseUp();
    // A single Roadnet line for order 50, which the importer reports as not belonging to the
    // selected company.
    processa("ABC-1234;1;1;2024-03-15;50;7\r\n");
    EXPECT_EQ(janelasModais, std::vector<std::string>{"Importação Roadnet Inconsistências"});
    // An import that stopped on inconsistencies leaves nothing to list.
    EXPECT_EQ(retornosListados(), 0u);
}

TEST_P(RoutingWindowReturnsTest, QuestionsBeforeTheFileDialog) {
    // Declined: not even the file dialog.
    dialogs_.queueConfirmation(false);
    janela->B_ProcessarRetorno->click();
    // No company chosen.
    janela->session().selectCompany(0);
    dialogs_.queueConfirmation(true);
    janela->B_ProcessarRetorno->click();
    // Neither the declined question nor company 0 without parameters reaches the file dialog.
    EXPECT_TRUE(dialogs_.texts(Kind::OpenFile).empty());
    EXPECT_TRUE(mensagens(Kind::Information).empty())
        << "company 0 has no parameters, so no return processing";
    // With parameters, company 0 gets as far as being told to pick a company, and still no file is
    // asked for.
    exec(
        "INSERT INTO NIMBO_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS) VALUES (0, 3)");
    janela->session().selectCompany(0);
    dialogs_.queueConfirmation(true);
    janela->B_ProcessarRetorno->click();
    EXPECT_EQ(
        mensagens(Kind::Information),
        std::vector<std::string>{"Atenção! Selecione a empresa que deseja fazer a importação."});
    EXPECT_TRUE(dialogs_.texts(Kind::OpenFile).empty());
    // Cancelled file dialog: nothing happens.
    janela->session().selectCompany(1);
    dialogs_.queueConfirmation(true);
    janela->B_ProcessarRetorno->click();
    // The file dialog is asked once. No name was queued, so it comes back empty and no return row
    // is written.
    EXPECT_EQ(dialogs_.texts(Kind::OpenFile).size(), 1u);
    EXPECT_EQ(conta("NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

TEST_P(RoutingWindowReturnsTest, UndoOutcomes) {
    processa(pathfindValido());
    ASSERT_EQ(retornosListados(), 1u);
    // Clears the import's messages, so the checks below see only what undo says.
    dialogs_.clear();
    janela->cxGridRota->table()->selectRow(0);

    // A shipped manifest blocks undo: the return stays listed and its INCONSISTENCIAS text names
    // the reason.
    exec("UPDATE NIMBO_VEN.ROMANEIO SET EXPEDIDO = 1");
    dialogs_.queueConfirmation(true);
    janela->btnExcluirRota->click();
    EXPECT_EQ(mensagens(Kind::Information),
              std::vector<std::string>{
                  "A rota não pode ser desfeita, verifique o motivo no campo inconsistências."});
    ASSERT_EQ(retornosListados(), 1u);
    EXPECT_NE(janela->qryRetorno().value(0, "INCONSISTENCIAS").asString().find("expedido"),
              std::string::npos);

    exec("UPDATE NIMBO_VEN.ROMANEIO SET EXPEDIDO = 0");
    dialogs_.clear();
    // Declining the question undoes nothing.
    dialogs_.queueConfirmation(false);
    janela->btnExcluirRota->click();
    EXPECT_EQ(retornosListados(), 1u);
    dialogs_.queueConfirmation(true);
    janela->btnExcluirRota->click();
    EXPECT_EQ(mensagens(Kind::Information),
              std::vector<std::string>{"Processo desfazer rota concluído."});
    EXPECT_EQ(retornosListados(), 0u);
    // Once the list is empty, "Visualizar" has no record to open and is disabled.
    EXPECT_FALSE(janela->btnVisualizarArq->isEnabled());
}

TEST_P(RoutingWindowReturnsTest, RavexReturnsAreNotUndone) {
    // Inserted directly, named as a Ravex integration return, and holding no stored file.
    exec(
        "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA,"
        " DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES (70, 1, :D, 'Retorno Integração RAVEX',"
        " 'F')",
        {{"D", DateTime::now()}});
    exec("UPDATE NIMBO_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 4");
    janela->cmbEmpresaCloseUp();
    // Localizar reloads the list, so the inserted row appears.
    janela->B_Localizar->click();
    ASSERT_EQ(retornosListados(), 1u);
    janela->cxGridRota->table()->selectRow(0);
    // A record without a file cannot be opened.
    EXPECT_FALSE(janela->btnVisualizarArq->isEnabled());
    dialogs_.queueConfirmation(true);
    janela->btnExcluirRota->click();
    EXPECT_EQ(mensagens(Kind::Information),
              std::vector<std::string>{"Processo desfazer rota Ravex não permitido."});
    // The refused undo leaves the row in place.
    EXPECT_EQ(conta("NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 1);
}

// SQLite only; backendName names the instance.
INSTANTIATE_TEST_SUITE_P(SQLite, RoutingWindowReturnsTest, ::testing::Values(BackendKind::SQLite),
                         backendName);

}  // namespace
}  // namespace nimbo::test
