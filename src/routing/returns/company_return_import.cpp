/*
 * Picks the file importer that a company's parameters call for and runs it. retornoPorArquivo
 * reads the parameters through a callback and returns the importer kind together with the toll
 * expense type and the default freight. importaArquivoDeRetorno uses these to build a Roadnet or
 * PathFind importer, runs it on the path and copies its inconsistency list into the caller's row
 * set.
 */
#include "routing/returns/company_return_import.h"

#include <cmath>

#include "routing/returns/inconsistencies.h"
#include "routing/returns/pathfind_return.h"
#include "routing/returns/roadnet_return.h"

namespace nimbo::returns {

std::optional<RetornoPorArquivo> retornoPorArquivo(
    const std::function<Value(const std::string&)>& parametro) {
    double layout = 0;
    // A layout that does not read as a number means there is no file importer.
    if (!parametro("LAYOUT_EXPORTACAO_DADOS").tryDouble(layout)) return std::nullopt;
    RetornoPorArquivo r;
    const Value pedagio = parametro("ID_TIPO_DESPESA_PEDAGIO");
    r.idTipoDespesaPedagio = pedagio.isNull() ? Value(0.0) : Value(pedagio.asDouble());
    r.fretePadrao = parametro("FRETE_PADRAO");
    // lround lets a stored 3.0 match case 3. PathFind switches to its 14.6 reader only when
    // UTILIZA_MONITORAMENTO_VIAGEM is 1 and LAYOUT_INTEGRACAO is "P".
    switch (std::lround(layout)) {
        case 3:
            r.importador = parametro("UTILIZA_MONITORAMENTO_VIAGEM").asDouble() == 1 &&
                                   parametro("LAYOUT_INTEGRACAO").asString() == "P"
                               ? RetornoPorArquivo::Importador::PathFind14_6
                               : RetornoPorArquivo::Importador::PathFind;
            return r;
        case 5:
            r.importador = RetornoPorArquivo::Importador::Roadnet;
            return r;
        default:
            return std::nullopt;
    }
}

double importaArquivoDeRetorno(data::Database& db, Dialogs& dialogs, Progress& progress,
                               const RetornoPorArquivo& retorno, const std::string& caminho,
                               int codigoEmpresa, data::RowSet& inconsistencias) {
    // The list is copied once the importer returns, whatever its result, not only for 0.
    auto copia = [&](const data::RowSet& lista) { inconsistencias.load(copiaDaLista(lista)); };
    if (retorno.importador == RetornoPorArquivo::Importador::Roadnet) {
        ImportacaoRoadnetRotas imp(db, dialogs, progress);
        imp.idTipoDespesaPedagio = retorno.idTipoDespesaPedagio;
        imp.fretePadrao = retorno.fretePadrao;
        const double r = imp.processaRetorno(caminho, codigoEmpresa);
        copia(imp.inconsistencias());
        return r;
    }
    ImportacaoPathFindRotas imp(db, dialogs, progress);
    imp.idTipoDespesaPedagio = retorno.idTipoDespesaPedagio;
    imp.fretePadrao = retorno.fretePadrao;
    const double r = retorno.importador == RetornoPorArquivo::Importador::PathFind14_6
                         ? imp.processaRetorno14_6(caminho, codigoEmpresa)
                         : imp.processaRetorno(caminho, codigoEmpresa);
    copia(imp.inconsistencias());
    return r;
}

FileType tipoArquivoRetorno() {
    return {"Arquivos de Texto (*.txt)", "*.TXT"};
}

}  // namespace nimbo::returns
