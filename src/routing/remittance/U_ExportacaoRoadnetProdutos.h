#pragma once
// Roadnet products file ("REMESSA_PRODUTO"): code and description separated by ";".
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "routing/remittance/remittance_products_mode.h"
#include "routing/remittance/remittance_query.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::remittance {

// Writes "CODIGO_PRODUTO;DESCRICAO;" per row of `produtos`, as the source gives them,
// hides the progress panel and shows "Arquivo gerado com sucesso!". Returns the file's
// path, or nullopt after an error, which it has shown; a file it could not complete is
// not left behind.
ResultadoEscritor GeraRemessaProdutosRoadnet(data::Database& db, Dialogs& dialogs,
                                             Progress& progress, const std::string& folder,
                                             double codigoEmpresa, ModoProdutos modo,
                                             RemittanceQuery& produtos,
                                             const DestinoArquivos& destino = {});

}  // namespace nimbo::remittance
