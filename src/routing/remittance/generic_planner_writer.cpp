/*
 * Writes the generic planner's orders or customers file from lines the caller has already built.
 * The file is named "PED" or "CLI" plus a timestamp read from the database server's clock. An
 * empty folder setting is refused before anything is touched. Otherwise guardWriter runs the
 * write, which reports progress line by line and completes the output only after the last record.
 * The caller gets back only the bare file name.
 */
#include "routing/remittance/generic_planner_writer.h"

#include <filesystem>

#include "core/text/date_format.h"
#include "core/text/fixed_width.h"
#include "data/shared_routines.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {

namespace {

// One rule for the stem serves both nomeArquivoRoteirizador and the writer, so the predicted name
// and the written one share their stem.
std::string stemOf(ArquivoRoteirizador tipo, DateTime servidor) {
    return (tipo == ArquivoRoteirizador::Pedidos ? "PED" : "CLI") + text::fileTimeStamp(servidor);
}

}  // namespace

std::string nomeArquivoRoteirizador(ArquivoRoteirizador tipo, DateTime servidor) {
    return stemOf(tipo, servidor) + ".txt";
}

ResultadoEscritor GeraArquivoRoteirizador(data::Database& db, Dialogs& dialogs, Progress& progress,
                                          const std::string& folder, ArquivoRoteirizador tipo,
                                          const std::vector<std::string>& linhas,
                                          const DestinoArquivos& destino) {
    // A blank or whitespace-only setting is refused here, before any directory is created.
    if (text::trimText(folder).empty()) {
        dialogs.error(kCaminhoExportacaoNaoConfigurado);
        progress.hide();
        return std::nullopt;
    }
    const auto path = guardWriter(
        dialogs, tipo == ArquivoRoteirizador::Pedidos ? kRemessaPedidos : kRemessaClientes, destino,
        [&] {
            progress.setLabel("...");
            progress.setMaximum(static_cast<int>(linhas.size()));
            progress.repaint();
            // A missing folder is created, parents included, as for every planner's files.
            std::filesystem::create_directories(folder);
            RemittanceOutput out(folder, stemOf(tipo, data::DataHoraServidor(db)), destino);
            const std::string name = std::filesystem::path(out.path()).filename().string();
            progress.setLabel("Gerando Arquivo " + name + "...");
            for (size_t i = 0; i < linhas.size(); ++i) {
                progress.setPosition(static_cast<int>(i));
                out.file().writeRecord(linhas[i]);
                progress.repaint();
            }
            // complete is reached only after every line is written; an exception inside the loop
            // skips it.
            out.complete();
            return out.path();
        });
    if (!path) return path;
    return std::filesystem::path(*path).filename().string();
}

}  // namespace nimbo::remittance
