#pragma once
// The generic route planner's files (layout 1): plain fixed-width lines that the export
// run builds from its records, one file of orders ("PED") and one of customers ("CLI").
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::remittance {

enum class ArquivoRoteirizador { Pedidos, Clientes };

// The file's name without folder: "PED" or "CLI", the server's date and time in the
// workstation's date-and-time format without "/" and ":" and with "_" for blanks, ".txt"
// ("PED14122026_090503.txt").
std::string nomeArquivoRoteirizador(ArquivoRoteirizador tipo, DateTime servidor);

// Writes one line per entry of `linhas` into `folder` (created with its parents when it is
// missing) and returns the
// bare file name (its full path goes to the destination's list). When the name is taken already
// (two exports within one second), "_1", "_2", ... go before ".txt": an earlier file is never
// replaced. An empty folder setting shows the "Caminho Arquivo Exportação" message and
// hides the progress panel; a file that cannot be created or written shows the writers'
// error message and leaves no file. Either way no name comes back.
ResultadoEscritor GeraArquivoRoteirizador(data::Database& db, Dialogs& dialogs, Progress& progress,
                                          const std::string& folder, ArquivoRoteirizador tipo,
                                          const std::vector<std::string>& linhas,
                                          const DestinoArquivos& destino = {});

}  // namespace nimbo::remittance
