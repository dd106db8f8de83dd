// The generic planner's files: name from the server's clock, never replacing a file.
#include <fstream>

#include "core/errors.h"
#include "data/shared_routines.h"
#include "remittance_fixture.h"
#include "routing/remittance/generic_planner_writer.h"

namespace nimbo::test {
namespace {

using namespace nimbo::remittance;
using Kind = ScriptedDialogs::Kind;
namespace fs = std::filesystem;

TEST(NomeArquivoRoteirizador, StampsTheServersDateAndTime) {
    const DateTime t = DateTime::fromYmd(2026, 12, 14, 9, 5, 3);
    EXPECT_EQ(nomeArquivoRoteirizador(ArquivoRoteirizador::Pedidos, t), "PED14122026_090503.txt");
    EXPECT_EQ(nomeArquivoRoteirizador(ArquivoRoteirizador::Clientes, t), "CLI14122026_090503.txt");
}

class GenericPlannerWriter : public RemittanceTest {};

TEST_P(GenericPlannerWriter, WritesTheLinesAndReturnsTheBareName) {
    fs::create_directories(folder_);
    const std::string name =
        GeraArquivoRoteirizador(database(), dialogs_, progress_, folder_.string(),
                                ArquivoRoteirizador::Pedidos, {"LINHA UM ÇÃ", "LINHA\nDOIS"});
    EXPECT_EQ(name.rfind("PED", 0), 0u);
    EXPECT_EQ(bytesOf(folder_ / name), "LINHA UM \xC7\xC3\r\nLINHA DOIS\r\n");
    EXPECT_EQ(progress_.events, (std::vector<std::string>{"label ...", "max 2",
                                                          "label Gerando Arquivo " + name + "...",
                                                          "pos 0", "pos 1"}));
}

TEST_P(GenericPlannerWriter, SameSecondGetsACounterInsteadOfReplacingTheFile) {
    fs::create_directories(folder_);
    // Whatever second the writer lands in, its plain name is taken already.
    const DateTime now = data::DataHoraServidor(database());
    for (int s = 0; s < 5; ++s) {
        const std::string taken =
            nomeArquivoRoteirizador(ArquivoRoteirizador::Clientes, now + s / 86400.0);
        std::ofstream(folder_ / taken) << "ANTERIOR";
    }
    const std::string name = GeraArquivoRoteirizador(
        database(), dialogs_, progress_, folder_.string(), ArquivoRoteirizador::Clientes, {"NOVO"});
    ASSERT_GT(name.size(), 6u);
    EXPECT_EQ(name.substr(name.size() - 6), "_1.txt");
    EXPECT_EQ(bytesOf(folder_ / name), "NOVO\r\n");
    const std::string original = name.substr(0, name.size() - 6) + ".txt";
    EXPECT_EQ(bytesOf(folder_ / original), "ANTERIOR");
}

TEST_P(GenericPlannerWriter, EmptyFolderSettingStopsWithTheMessage) {
    EXPECT_THROW(GeraArquivoRoteirizador(database(), dialogs_, progress_, "  ",
                                         ArquivoRoteirizador::Pedidos, {"X"}),
                 Abort);
    EXPECT_EQ(dialogs_.texts(Kind::Error),
              std::vector<std::string>{
                  "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo "
                  "Exportação\" nos Parâmetros Venda aba \"Roteirização\". Por favor verifique."});
    EXPECT_EQ(progress_.events, std::vector<std::string>{"hide"});
}

TEST_P(GenericPlannerWriter, MissingFolderIsAnErrorAndIsNotCreated) {
    EXPECT_THROW(GeraArquivoRoteirizador(database(), dialogs_, progress_, folder_.string(),
                                         ArquivoRoteirizador::Pedidos, {"X"}),
                 Error);
    EXPECT_FALSE(fs::exists(folder_));
    EXPECT_TRUE(dialogs_.messages().empty());
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(GenericPlannerWriter);

}  // namespace
}  // namespace nimbo::test
