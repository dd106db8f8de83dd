#pragma once
// Roadnet orders files: "Pedido" (one line per order) and "Produto" (one line per item),
// separated by ";".
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "routing/remittance/remittance_query.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::remittance {

// Opens `pedidos` (qryRemessaPedido) for the company and, per order, `itens`
// (qryRemessaItensPedido); writes both files in one pass, the items numbered 1, 2, ...
// across all orders; hides the progress panel and shows "Arquivos gerados com sucesso!".
// Returns the full path of the "Pedido" file, or nullopt after an error, which it has
// shown; files it could not complete are not left behind.
ResultadoEscritor GeraRemessaPedidosRoadnet(data::Database& db, Dialogs& dialogs,
                                            Progress& progress, const std::string& folder,
                                            double codigoEmpresa, RemittanceQuery& pedidos,
                                            RemittanceQuery& itens,
                                            const DestinoArquivos& destino = {});

}  // namespace nimbo::remittance
