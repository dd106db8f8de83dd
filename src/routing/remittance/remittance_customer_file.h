#pragma once
// The customers file ("REMESSA_CLIENTE") that PathFind and Roadnet share.
#include <string>

#include "core/progress.h"
#include "data/database.h"
#include "routing/remittance/remittance_customer_line.h"
#include "routing/remittance/remittance_query.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::remittance {

// Opens `clientes` for the company and writes its rows; returns the file's path. Throws on
// any failure, leaving no file behind. The progress panel stays visible.
std::string gravaArquivoClientes(data::Database& db, Progress& progress, const std::string& folder,
                                 double codigoEmpresa, RemittanceQuery& clientes,
                                 Coordinates coordinates, const DestinoArquivos& destino);

}  // namespace nimbo::remittance
