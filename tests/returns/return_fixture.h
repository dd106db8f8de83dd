#pragma once
// The return import tests' world: company 1 (layout 3) with its sales parameters, a trip
// category, its own supplier and a toll expense type; customers with coordinates; vehicles
// ABC-1234 and DEF 5678 (active, with owners), GHI9J01 (inactive) and JKL-0001 (active, no
// owner); orders 1 to 12 of company 1 ready to be routed, order 50 of company 2. Return
// files are written to a temporary folder.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/progress.h"
#include "core/scripted_dialogs.h"
#include "data/row_set.h"
#include "order_fixture.h"
#include "support/test_database.h"

namespace nimbo::test {

// PathFind return lines, fields at their positions.
std::string cabecalhoPathFind(const std::string& placa, int entregas, const std::string& km,
                              const std::string& pedagio);
std::string detalhePathFind(const std::string& placa, int ordem, const std::string& pedido);
std::string detalhePathFind146(const std::string& codigoRota, const std::string& idRoute,
                               const std::string& placa, int ordem, const std::string& pedido,
                               const std::string& poi);
// Lines joined with CR LF (and one after the last).
std::string linhas(const std::vector<std::string>& l);

// Progress that runs a step once, when the import reports reaching `posicao` (a trip or a
// route): to fail or kill an import in its middle.
class ProgressoComPasso : public NullProgress {
  public:
    ProgressoComPasso(int posicao, std::function<void()> passo)
        : posicao_(posicao), passo_(std::move(passo)) {}
    void setPosition(int p) override { atual_ = p; }
    void repaint() override {
        if (atual_ == posicao_ && passo_) std::exchange(passo_, nullptr)();
    }

  private:
    int posicao_;
    int atual_ = 0;
    std::function<void()> passo_;
};

class ReturnTest : public BothBackends {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `conteudo` (bytes as given) to a file of the temporary folder; its full path.
    std::string arquivo(const std::string& nome, const std::string& conteudo);
    // Rows of a query, each as its values joined by "|" (null as "-", numbers in their
    // shortest form).
    std::vector<std::string> rows(const std::string& sql);
    std::string valor(const std::string& sql);
    long long conta(const std::string& tabela);
    // Everything an import may write, for "the database is as it was" checks.
    std::string retrato();
    // "SEQUENCIAL_PEDIDO|SEQUENCIAL_ROMANEIO" of every order of company 1 that has one.
    std::vector<std::string> pedidosComRomaneio();
    void addVehicle(double codigo, const std::string& placa, const std::string& ativo,
                    Value proprietario);
    // Runs `importa` in a child process with a session of its own, as another workstation
    // would, killing it when the import's progress reaches `posicao`; fails the test unless
    // the child died of that kill.
    void importacaoMorta(int posicao,
                         const std::function<void(data::Database&, Dialogs&, Progress&)>& importa);
    // An importer's list as "order|plate|message" lines.
    static std::vector<std::string> listaDe(const data::RowSet& lista);
    // Texts of the (kind) messages shown so far.
    std::vector<std::string> mensagens(ScriptedDialogs::Kind kind) { return dialogs_.texts(kind); }

    std::unique_ptr<OrderFixture> fx;
    std::filesystem::path pasta_;
    ScriptedDialogs dialogs_;
    NullProgress progress_;
};

}  // namespace nimbo::test
