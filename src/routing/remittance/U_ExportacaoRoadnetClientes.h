#pragma once
// Roadnet customers file ("REMESSA_CLIENTE"): the PathFind line with "," in the
// coordinates, for an export run or the initial load.
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "routing/remittance/remittance_query.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::remittance {

// Writes the file, then shows "Arquivo gerado com sucesso!" with the progress panel still
// visible. Returns the file's full path, or nullopt after an error, which it has shown; a
// file it could not complete is not left behind.
ResultadoEscritor GeraRemessaClientesRoadnet(data::Database& db, Dialogs& dialogs,
                                             Progress& progress, const std::string& folder,
                                             double codigoEmpresa, RemittanceQuery& clientes,
                                             const DestinoArquivos& destino = {});

}  // namespace nimbo::remittance
