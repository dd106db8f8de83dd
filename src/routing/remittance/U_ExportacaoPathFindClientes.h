#pragma once
// PathFind customers file ("REMESSA_CLIENTE"), for an export run or the initial load.
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "routing/remittance/remittance_query.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::remittance {

// Writes one 237-character line per row of `clientes` (qryRemessaCliente or
// qryCargaInicialCliente, opened here for the company) into the export folder. Returns the
// file's full path, or nullopt after an error, which it has shown; a file it could not
// complete is not left behind.
ResultadoEscritor GeraRemessaClientesPathFind(data::Database& db, Dialogs& dialogs,
                                              Progress& progress, const std::string& folder,
                                              double codigoEmpresa, RemittanceQuery& clientes,
                                              const DestinoArquivos& destino = {});

}  // namespace nimbo::remittance
