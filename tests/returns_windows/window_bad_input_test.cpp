// Every action of the routing window a person can reach with the wrong thing in front of it
// (nothing ticked, nothing listed, the wrong tab, a period turned around, a file that is no
// return at all), one row each: the message shown, the error window's text when an error gets
// that far, and never a crash, a hang (each row has a minute before an alarm ends the program)
// or an internal text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDate>
#include <QPlainTextEdit>
#include <filesystem>
#include <fstream>

#include "return_fixture.h"
#include "routing/file_return_import.h"
#include "routing/returns/windows/U_RoteirizadosDetalhes.h"
#include "routing/windows/U_IntegracaoPedidosRoteirizacao.h"
#include "routing/windows/return_processing.h"
#include "ui/common/U_Erro.h"
#include "ui/common/modal.h"

namespace nimbo::test {
namespace {

using routing::TF_IntegracaoPedidosRoteirizacao;
using Window = TF_IntegracaoPedidosRoteirizacao;

// Texts of the C++ library, of exceptions and of the nlohmann JSON library. Seeing any of them in
// what the person saw fails the row.
const char* const kInternals[] = {
    "std::",        "what()",       "terminate", "exception",    "Exception",
    "Segmentation", "stoll",        "stoi",      "out_of_range", "invalid_argument",
    "bad_alloc",    "basic_string", "nlohmann",
};

// Routing window fixture that collects everything shown to the person, including the error
// window's text, so each row can be checked for what was said and for leaked internals.
class WindowBadInputTest : public ReturnTest {
  protected:
    void SetUp() override {
        ReturnTest::SetUp();
        // A real error window over the test database takes the global F_Erro's place until
        // TearDown, so errors reach a window that the modal runner can read.
        erro_ = std::make_unique<ui::TF_Erro>([this]() -> data::Database& { return database(); });
        erroAnterior_ = ui::F_Erro;
        ui::F_Erro = erro_.get();
        ui::setTranslateInstalled(true);
        // Records each modal's title. For the error window it also records the memo text and
        // sMensagemTecnica, so the internals check covers the technical text too. The details
        // window gets FormShow so it loads even with nothing selected, and every dialog is
        // rejected so none waits.
        anterior_ = ui::setModalRunner([this](QDialog& d) {
            shown.push_back(d.windowTitle().toStdString());
            if (auto* e = qobject_cast<ui::TF_Erro*>(&d)) {
                shown.push_back(e->Memo1->toPlainText().toStdString());
                shown.push_back(e->sMensagemTecnica);
            }
            if (auto* det = qobject_cast<returns::TF_RoteirizadosDetalhes*>(&d)) det->FormShow();
            return int(QDialog::Rejected);
        });
        routing::RoutingWindowFeatures recursos;
        recursos.routing.importadoresRetorno[routing::PlannerLayout::PathFind] =
            routing::importaRetornoPathFind;
        recursos.routing.importadoresRetorno[routing::PlannerLayout::Roadnet] =
            routing::importaRetornoRoadnet;
        recursos.mostraInconsistenciasRetorno = routing::mostraInconsistenciasDoImportador;
        janela = std::make_unique<Window>(database(), recursos, &dialogs_);
        // A file opened is recorded as "abre <path>", so a row expecting nothing fails if a file
        // is opened.
        janela->abreArquivo = [this](const std::string& c) { shown.push_back("abre " + c); };
        janela->show();
    }
    void TearDown() override {
        janela.reset();
        ui::setModalRunner(anterior_);
        ui::F_Erro = erroAnterior_;
        ui::setTranslateInstalled(false);
        erro_.reset();
        ReturnTest::TearDown();
    }

    // One action, named for the trace, together with the piece of text the person must see.
    struct Row {
        std::string what;
        std::function<void()> act;
        std::string says;  // a piece of what the person is shown; empty: nothing at all
    };

    // Everything the person saw, in order: messages, modal windows, the error window's text.
    std::string seen() const {
        // All messages come first, then the modal captures; the two are not interleaved by time.
        std::string all;
        for (const auto& m : dialogs_.messages()) all += m.text + "\n";
        for (const std::string& s : shown) all += s + "\n";
        return all;
    }
    void check(const std::vector<Row>& rows) {
        // Each row starts from cleared dialogs and captures, so no row sees another's output.
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            dialogs_.clear();
            shown.clear();
            ::alarm(60);  // a hang ends the program instead of the suite waiting forever
            row.act();
            ::alarm(0);
            const std::string all = seen();
            // An empty says demands that nothing at all was shown: no message, no modal and no
            // opened file.
            if (row.says.empty())
                EXPECT_EQ(all, "");
            else
                EXPECT_NE(all.find(row.says), std::string::npos) << row.says << "\n" << all;
            // The internals check runs on every row, including rows whose expected text was found.
            for (const char* internal : kInternals)
                EXPECT_EQ(all.find(internal), std::string::npos) << internal << "\n" << all;
        }
    }
    // The outer page is set before the inner tab, which leaves the window on the tab that the
    // buttons act on.
    void ordersTab(QWidget* tab) {
        janela->pgPrincipal->setCurrentWidget(janela->tabPedidos);
        janela->pgPedidos->setCurrentWidget(tab);
    }
    void initialLoadTab(QWidget* tab) {
        janela->pgPrincipal->setCurrentWidget(janela->tbCargaInicial);
        janela->pgCargaInicial->setCurrentWidget(tab);
    }
    // Queued in the order the window asks: confirmation, then file name.
    void processReturn(const std::string& path) {
        dialogs_.queueConfirmation(true);
        dialogs_.queueFileName(path);
        janela->B_ProcessarRetorno->click();
    }

    std::unique_ptr<Window> janela;
    std::vector<std::string> shown;

  private:
    std::unique_ptr<ui::TF_Erro> erro_;
    ui::TF_Erro* erroAnterior_ = nullptr;
    ui::ModalRunner anterior_;
};

TEST_P(WindowBadInputTest, ActionsWithNothingToWorkOn) {
    // Nothing listed yet: the lists are read by "Localizar".
    check({
        {"Gerar sem pedido marcado",
         [this] {
             // Pending orders tab with nothing ticked.
             ordersTab(janela->tabPedidoPendente);
             dialogs_.queueConfirmation(true);
             janela->B_Gerar->click();
         },
         "É necessário selecionar ao menos um pedido"},
        {"Gerar na lista de enviados vazia",
         [this] {
             ordersTab(janela->tabPedidoEnviado);
             dialogs_.queueConfirmation(true);
             janela->B_Gerar->click();
         },
         "É necessário selecionar ao menos um pedido"},
        {"Gerar na aba Roteirizados",
         [this] {
             // On the routed tab, Gerar shows nothing and asks no question, so no answer is
             // queued.
             ordersTab(janela->tabPedidoRoteirizado);
             janela->B_Gerar->click();
         },
         ""},
        {"Gerar na aba Carga Inicial",
         [this] {
             initialLoadTab(janela->tbProdutos);
             janela->B_Gerar->click();
         },
         ""},
        {"Marcar, desmarcar e inverter listas vazias",
         [this] {
             for (QPushButton* b :
                  {janela->b_SelecionarTodos, janela->b_DesmarcarTodos, janela->b_InverterSelecao,
                   janela->b_SelecionarTodosEnviados, janela->b_DesmarcarTodosEnviados,
                   janela->b_InverterSelecaoEnviados})
                 b->click();
         },
         ""},
        {"Exportar para o Excel listas vazias",
         [this] {
             // Exporting empty lists shows nothing and asks for no file name.
             janela->btnExportaExcel->click();
             janela->SpeedButton1->click();
         },
         ""},
        {"Imprimir inconsistentes sem nenhum", [this] { janela->SpeedButton3->click(); },
         "Não existem dados inconsistentes visíveis para a impressão"},
        {"Excluir Rota sem rota listada",
         [this] {
             // Undo with no route listed stays silent even though a confirmation is queued.
             ordersTab(janela->tabPedidoRoteirizado);
             dialogs_.queueConfirmation(true);
             janela->btnExcluirRota->click();
         },
         ""},
        {"Visualizar arquivo sem rota listada", [this] { janela->btnVisualizarArqClick(); }, ""},
        {"Detalhes sem rota listada", [this] { janela->btnDetalhesRota->click(); },
         "Pedidos Detalhes"},
        {"Carga de produtos sem grupo marcado",
         [this] {
             // Products tab with no group ticked.
             initialLoadTab(janela->tbProdutos);
             dialogs_.queueConfirmation(true);
             janela->btnCargaProdutos->click();
         },
         "É necessário selecionar ao menos um registro"},
        {"Carga de veículos sem veículo marcado",
         [this] {
             // Vehicles tab with no vehicle ticked.
             initialLoadTab(janela->tbVeiculos);
             dialogs_.queueConfirmation(true);
             janela->btnCargaVeiculos->click();
         },
         "É necessário selecionar ao menos um veículo"},
        {"Marcar e inverter produtos e veículos",
         [this] {
             for (QPushButton* b :
                  {janela->btnSelecionarTodosProdutos, janela->btnInverterSelecaoProdutos,
                   janela->btnDesmarcarTodosProdutos, janela->btnSelecionarTodosVeiculos,
                   janela->btnInverterSelecaoVeiculos, janela->btnDesmarcarTodosVeiculos})
                 b->click();
         },
         ""},
    });
}

TEST_P(WindowBadInputTest, PeriodsTurnedAroundAndCompaniesWithoutSettings) {
    check({
        {"Localizar com o período invertido",
         [this] {
             // A start date after the end date lists no orders and shows nothing.
             ordersTab(janela->tabPedidoPendente);
             janela->edtDataInicial->setDate(QDate(2024, 3, 31));
             janela->edtDataFinal->setDate(QDate(2024, 3, 1));
             janela->B_Localizar->click();
             EXPECT_EQ(janela->session().pedidos().rowCount(), 0u);
         },
         ""},
        {"Carga de clientes com o período invertido",
         [this] {
             // The client load is run over a period turned around and must stay silent.
             initialLoadTab(janela->tbCargaClientes);
             janela->cxDtInicialCargaDados->setDate(QDate(2024, 3, 31));
             janela->cxDtFinalCargaDados->setDate(QDate(2024, 3, 1));
             janela->B_Localizar->click();
             dialogs_.queueConfirmation(true);
             janela->SpeedButton2->click();
         },
         ""},
        {"Gerar de empresa sem parâmetros",
         [this] {
             // Company 77 has no parameters row, so Gerar is refused. Company 1 is selected again
             // inside the action, so the fixture is back to normal afterwards.
             janela->session().selectCompany(77);
             ordersTab(janela->tabPedidoPendente);
             dialogs_.queueConfirmation(true);
             janela->B_Gerar->click();
             janela->session().selectCompany(1);
         },
         "OPERAÇÃO NÃO PERMITIDA!"},
    });
}

TEST_P(WindowBadInputTest, ReturnFilesThatAreNoReturn) {
    // A 4096-byte string built arithmetically and used as a file that is no text.
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
    // A directory whose name ends in .txt, so only its kind tells it apart from a file.
    const std::string folder = (pasta_ / "pasta.txt").string();
    std::filesystem::create_directories(folder);
    // A missing file and a folder must both be reported by name; empty, binary and mis-encoded
    // files get the "não é válido" message.
    check({
        {"arquivo que não existe", [this] { processReturn((pasta_ / "nao-existe.txt").string()); },
         "nao-existe.txt"},
        {"uma pasta", [&] { processReturn(folder); }, "pasta.txt"},
        {"arquivo vazio", [this] { processReturn(arquivo("vazio.txt", "")); },
         "O arquivo selecionado não é válido"},
        {"arquivo binário", [&] { processReturn(arquivo("bin.txt", binary)); },
         "O arquivo selecionado não é válido"},
        {"texto que não é UTF-8 nem Windows-1252 válido",
         [this] { processReturn(arquivo("latin.txt", "ABC-1234\xff\xfe\xc3\x28\x81;1;1;\r\n")); },
         "O arquivo selecionado não é válido"},
    });
    // None of the files leaves a return row behind.
    EXPECT_EQ(conta("NIMBO_VEN.RETORNO_ROTEIRIZADOR"), 0);
}

INSTANTIATE_TEST_SUITE_P(SQLite, WindowBadInputTest, ::testing::Values(BackendKind::SQLite),
                         backendName);

}  // namespace
}  // namespace nimbo::test
