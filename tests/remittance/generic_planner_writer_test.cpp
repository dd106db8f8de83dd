// The generic planner's files: name from the server's clock, never replacing a file.
#include <fstream>

#include "remittance_fixture.h"
#include "routing/remittance/generic_planner_writer.h"

namespace nimbo::test {
namespace {

using namespace nimbo::remittance;
using Kind = ScriptedDialogs::Kind;
namespace fs = std::filesystem;

// The name is the kind's prefix, then day, month and four-digit year, an underscore, then
// zero-padded hours, minutes and seconds: 14 December 2026 at 09:05:03 gives
// PED14122026_090503.txt.
TEST(NomeArquivoRoteirizador, StampsTheServersDateAndTime) {
    const DateTime t = DateTime::fromYmd(2026, 12, 14, 9, 5, 3);
    EXPECT_EQ(nomeArquivoRoteirizador(ArquivoRoteirizador::Pedidos, t), "PED14122026_090503.txt");
    EXPECT_EQ(nomeArquivoRoteirizador(ArquivoRoteirizador::Clientes, t), "CLI14122026_090503.txt");
}

// Every test here receives folder_, dialogs_, progress_ and database() from RemittanceTest, and
// runs once per backend through the instantiation at the end.
class GenericPlannerWriter : public RemittanceTest {};

// The bare name is returned while the optional list receives the full path. Each line ends in
// CRLF, and a newline inside a line becomes a blank.
TEST_P(GenericPlannerWriter, WritesTheLinesAndReturnsTheBareName) {
    fs::create_directories(folder_);
    std::vector<std::string> gerados;
    const auto written = GeraArquivoRoteirizador(database(), dialogs_, progress_, folder_.string(),
                                                 ArquivoRoteirizador::Pedidos,
                                                 {"LINHA UM ÇÃ", "LINHA\nDOIS"}, &gerados);
    ASSERT_TRUE(written);
    const std::string name = *written;
    EXPECT_EQ(name, "PED14122026_103000.txt");  // the server's clock
    EXPECT_EQ(gerados, std::vector<std::string>{(folder_ / name).string()});
    // Ç and Ã are written as one byte each rather than as multi-byte sequences.
    EXPECT_EQ(bytesOf(folder_ / name), "LINHA UM \xC7\xC3\r\nLINHA DOIS\r\n");
    // The label is reset and the maximum set to the line count. The label then names the file, and
    // the position advances once per line from 0.
    EXPECT_EQ(progress_.events, (std::vector<std::string>{"label ...", "max 2",
                                                          "label Gerando Arquivo " + name + "...",
                                                          "pos 0", "pos 1"}));
}

// The existing file keeps its bytes, and the new one takes _1 just before the extension.
TEST_P(GenericPlannerWriter, SameSecondGetsACounterInsteadOfReplacingTheFile) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "CLI14122026_103000.txt") << "ANTERIOR";
    const auto name = GeraArquivoRoteirizador(database(), dialogs_, progress_, folder_.string(),
                                              ArquivoRoteirizador::Clientes, {"NOVO"});
    EXPECT_EQ(name, "CLI14122026_103000_1.txt");
    EXPECT_EQ(bytesOf(folder_ / "CLI14122026_103000_1.txt"), "NOVO\r\n");
    EXPECT_EQ(bytesOf(folder_ / "CLI14122026_103000.txt"), "ANTERIOR");
}

// A folder setting of blanks only counts as empty. Nothing is written, the configuration error is
// shown, and hiding the panel is the only progress event.
TEST_P(GenericPlannerWriter, EmptyFolderSettingStopsWithTheMessage) {
    EXPECT_EQ(GeraArquivoRoteirizador(database(), dialogs_, progress_, "  ",
                                      ArquivoRoteirizador::Pedidos, {"X"}),
              std::nullopt);
    EXPECT_EQ(dialogs_.texts(Kind::Error),
              std::vector<std::string>{
                  "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo "
                  "Exportação\" nos Parâmetros Venda aba \"Roteirização\". Por favor verifique."});
    EXPECT_EQ(progress_.events, std::vector<std::string>{"hide"});
}

// As every planner's files: a missing folder is made, parents included; one that cannot be
// made (a file stands in its way) is reported and nothing is written.
TEST_P(GenericPlannerWriter, MissingFolderIsMadeAndOneThatCannotBeIsReported) {
    // Receives the full path of each file written: one entry on success, none on failure.
    std::vector<std::string> gerados;
    // Two folder levels below the test folder, neither of which exists yet.
    const fs::path dentro = folder_ / "remessas" / "genericas";
    const auto nome = GeraArquivoRoteirizador(database(), dialogs_, progress_, dentro.string(),
                                              ArquivoRoteirizador::Pedidos, {"X"}, &gerados);
    ASSERT_TRUE(nome);
    EXPECT_TRUE(fs::exists(dentro / *nome));
    EXPECT_EQ(gerados.size(), 1u);

    gerados.clear();
    // A regular file stands where a parent folder would have to be created, so making the folder
    // below it fails.
    const fs::path bloqueio = folder_ / "arquivo";
    std::ofstream(bloqueio).put('x');
    EXPECT_EQ(
        GeraArquivoRoteirizador(database(), dialogs_, progress_, (bloqueio / "exportacao").string(),
                                ArquivoRoteirizador::Pedidos, {"X"}, &gerados),
        std::nullopt);
    EXPECT_TRUE(gerados.empty());
    const auto errors = dialogs_.texts(Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind at position 0 checks only that the message starts with the fixed text, since the
    // system's error text that follows varies.
    EXPECT_EQ(errors[0].rfind("Não foi possível gerar o arquivo de remessa para pedidos! \rOcorreu "
                              "o seguinte erro: ",
                              0),
              0u)
        << errors[0];
}

NIMBO_INSTANTIATE_BOTH_BACKENDS(GenericPlannerWriter);

}  // namespace
}  // namespace nimbo::test
