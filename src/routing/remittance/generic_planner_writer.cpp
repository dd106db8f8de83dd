#include "routing/remittance/generic_planner_writer.h"

#include <filesystem>

#include "core/errors.h"
#include "core/text/date_format.h"
#include "core/text/fixed_width.h"
#include "data/shared_routines.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {

const char* const kCaminhoExportacaoNaoConfigurado =
    "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
    "Parâmetros Venda aba \"Roteirização\". Por favor verifique.";

namespace {

std::string stemOf(ArquivoRoteirizador tipo, DateTime servidor) {
    return (tipo == ArquivoRoteirizador::Pedidos ? "PED" : "CLI") + text::fileTimeStamp(servidor);
}

}  // namespace

std::string nomeArquivoRoteirizador(ArquivoRoteirizador tipo, DateTime servidor) {
    return stemOf(tipo, servidor) + ".txt";
}

std::string GeraArquivoRoteirizador(data::Database& db, Dialogs& dialogs, Progress& progress,
                                    const std::string& folder, ArquivoRoteirizador tipo,
                                    const std::vector<std::string>& linhas) {
    if (text::trimText(folder).empty()) {
        dialogs.error(kCaminhoExportacaoNaoConfigurado);
        progress.hide();
        throw Abort();
    }
    progress.setLabel("...");
    progress.setMaximum(static_cast<int>(linhas.size()));
    progress.repaint();
    RemittanceOutput out(
        text::createUniqueTextFile(folder, stemOf(tipo, data::DataHoraServidor(db))));
    const std::string name = std::filesystem::path(out.path()).filename().string();
    progress.setLabel("Gerando Arquivo " + name + "...");
    for (size_t i = 0; i < linhas.size(); ++i) {
        progress.setPosition(static_cast<int>(i));
        out.file().writeRecord(linhas[i]);
        progress.repaint();
    }
    out.complete();
    return name;
}

}  // namespace nimbo::remittance
