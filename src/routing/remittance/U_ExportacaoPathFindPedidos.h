#pragma once
// PathFind orders file ("REMESSA_PEDIDO"): one line per order, its header followed by one
// group per item.
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "routing/remittance/remittance_query.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::remittance {

// Opens `pedidos` (qryRemessaPedido) for the company and, per order, `itens`
// (qryRemessaItensPedido) for the company and the order; writes the 118-character header
// and a 68-character group per item; hides the progress panel and shows "Arquivos gerados
// com sucesso!". Returns the file's full path, or nullopt after an error, which it has
// shown; a file it could not complete is not left behind.
ResultadoEscritor GeraRemessaPedidosPathFind(data::Database& db, Dialogs& dialogs,
                                             Progress& progress, const std::string& folder,
                                             double codigoEmpresa, RemittanceQuery& pedidos,
                                             RemittanceQuery& itens,
                                             const DestinoArquivos& destino = {});

}  // namespace nimbo::remittance
