#pragma once
// PathFind vehicles file ("REMESSA_VEICULO"), for the initial load.
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "routing/remittance/remittance_query.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::remittance {

// Writes one 71-character line per row of `veiculos` (qryRemessaVeiculo, no parameters),
// hides the progress panel and shows "Arquivo gerado com sucesso!". Returns the file's
// path, or nullopt after an error, which it has shown; a file it could not complete is
// not left behind.
ResultadoEscritor GeraRemessaVeiculosPathFind(data::Database& db, Dialogs& dialogs,
                                              Progress& progress, const std::string& folder,
                                              RemittanceQuery& veiculos,
                                              const DestinoArquivos& destino = {});

}  // namespace nimbo::remittance
