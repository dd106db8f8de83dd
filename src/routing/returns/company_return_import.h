#pragma once
// Which file importer a company's sales parameters call for: PathFind (layout 3; its 14.6
// layout when the company monitors trips with layout "P") or Roadnet (layout 5), with the
// values the importer takes from the parameters. Other layouts bring their routes back
// another way (a service), or not at all.
#include <functional>
#include <optional>
#include <string>

#include "core/dialogs.h"
#include "core/progress.h"
#include "core/value.h"
#include "data/database.h"
#include "data/row_set.h"

namespace nimbo::returns {

struct RetornoPorArquivo {
    enum class Importador { PathFind, PathFind14_6, Roadnet };
    Importador importador = Importador::PathFind;
    Value idTipoDespesaPedagio = 0.0;  // ID_TIPO_DESPESA_PEDAGIO, null as 0
    Value fretePadrao;                 // FRETE_PADRAO
};

// `parametro` reads a column of the company's NIMBO_VEN.PARAMETROS row (Null when absent).
std::optional<RetornoPorArquivo> retornoPorArquivo(
    const std::function<Value(const std::string&)>& parametro);

// Runs the company's importer on the file: the importer's result (id, 0, -1) and, for 0,
// its list of problems in `inconsistencias`. A Roadnet file that cannot be read raises its
// Error.
double importaArquivoDeRetorno(data::Database& db, Dialogs& dialogs, Progress& progress,
                               const RetornoPorArquivo& retorno, const std::string& caminho,
                               int codigoEmpresa, data::RowSet& inconsistencias);

// The file chooser of "Processar Retorno".
inline constexpr const char* kConfirmaRetorno = "Deseja Confirmar o Processo de Retorno?";
inline constexpr const char* kSelecioneEmpresa =
    "Atenção! Selecione a empresa que deseja fazer a importação.";
FileType tipoArquivoRetorno();

}  // namespace nimbo::returns
