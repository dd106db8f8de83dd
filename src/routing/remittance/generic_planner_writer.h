#pragma once
// The generic route planner's files (layout 1): plain fixed-width lines that the export
// run builds from its records, one file of orders ("PED") and one of customers ("CLI").
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"

namespace nimbo::remittance {

enum class ArquivoRoteirizador { Pedidos, Clientes };

// The file's name without folder: "PED" or "CLI", the server's date and time in the
// workstation's date-and-time format without "/" and ":" and with "_" for blanks, ".txt"
// ("PED14122026_090503.txt").
std::string nomeArquivoRoteirizador(ArquivoRoteirizador tipo, DateTime servidor);

// Writes one line per entry of `linhas` into `folder` (which must exist) and returns the
// bare file name. When the name is taken already (two exports within one second), "_1",
// "_2", ... go before ".txt": an earlier file is never replaced. An empty folder setting
// shows the "Caminho Arquivo Exportação" message, hides the progress panel and throws
// Abort; a file that cannot be created or written throws Error and leaves no file.
std::string GeraArquivoRoteirizador(data::Database& db, Dialogs& dialogs, Progress& progress,
                                    const std::string& folder, ArquivoRoteirizador tipo,
                                    const std::vector<std::string>& linhas);

// The message for an export folder that is not configured.
extern const char* const kCaminhoExportacaoNaoConfigurado;

}  // namespace nimbo::remittance
