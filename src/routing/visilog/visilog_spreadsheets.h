#pragma once
// The Visilog spreadsheets: the orders ("PED<time stamp>.xls", sheet "Pedidos_xls") and the
// new or changed customers ("CLI<time stamp>.xls", sheet "Clientes_xls") of an export run,
// as Excel 97-2003 workbooks in the company's export folder. Row 1 holds the titles, each
// record one row below, in list order.
//
// Each writer answers like every planner writer (writer_result.h): the bare file name, as the
// integration rows record it, or nothing after it told the person why: no export folder, a
// workbook that could not be saved ("Erro ao Salvar o arquivo no caminho ..."). A workbook
// appears under its name only once complete, and never replaces a file: when the name is
// taken (two exports within one second) it gets "_1", "_2", ... before ".xls".
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "routing/export_records.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::routing {
class RoutingSession;
}

namespace nimbo::visilog {

// The number format of the delivery date: day, month and four-digit year in any
// spreadsheet program ("dd/mm/aaaa" is how a Portuguese Excel shows this code).
inline constexpr const char* kFormatoData = "dd/mm/yyyy";

inline constexpr const char* kFolhaPedidos = "Pedidos_xls";
inline constexpr const char* kFolhaClientes = "Clientes_xls";
inline constexpr const char* kErroSalvar = "Erro ao Salvar o arquivo no caminho ";

// What a writer needs besides its records.
struct DestinoPlanilha {
    data::Database& db;  // the server's clock for the time stamp
    Dialogs& dialogs;
    Progress& progress;
    std::string pasta;  // CAMINHO_GRAVACAO_ARQUIVO_EXP
    // Alone, or into an export run's files (writer_result.h).
    remittance::DestinoArquivos arquivos = {};
};

remittance::ResultadoEscritor GeraPlanilhaPedidos(const DestinoPlanilha& destino,
                                                  const std::vector<routing::TPedidoRastreador>& r);
remittance::ResultadoEscritor GeraPlanilhaClientes(
    const DestinoPlanilha& destino, const std::vector<routing::TClienteRastreador>& r);

// The same, on the routing session's export folder, for the assembly's slots.
remittance::ResultadoEscritor GeraPlanilhaPedidosSessao(
    routing::RoutingSession& s, const std::vector<routing::TPedidoRastreador>& r,
    const remittance::DestinoArquivos& arquivos);
remittance::ResultadoEscritor GeraPlanilhaClientesSessao(
    routing::RoutingSession& s, const std::vector<routing::TClienteRastreador>& r,
    const remittance::DestinoArquivos& arquivos);

}  // namespace nimbo::visilog
