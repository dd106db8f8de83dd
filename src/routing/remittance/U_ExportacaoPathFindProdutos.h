#pragma once
// PathFind products file ("REMESSA_PRODUTO"), for an export run or the initial load.
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "routing/remittance/remittance_products_mode.h"
#include "routing/remittance/remittance_query.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::remittance {

// Writes one 153-character line per row of `produtos` (qryRemessaProduto for
// ModoProdutos::Remessa, bound to the company; qryCargaInicialProduto for
// ModoProdutos::CargaInicial) and hides the progress panel; the initial load then shows
// "Arquivo gerado com sucesso!". Returns the file's path, or nullopt after an error, which
// it has shown; a file it could not complete is not left behind.
ResultadoEscritor GeraRemessaProdutosPathFind(data::Database& db, Dialogs& dialogs,
                                              Progress& progress, const std::string& folder,
                                              double codigoEmpresa, ModoProdutos modo,
                                              RemittanceQuery& produtos,
                                              const DestinoArquivos& destino = {});

}  // namespace nimbo::remittance
