/*
 * Imports a route return file that the person picks, for PathFind or Roadnet. Each entry asks for
 * the file, then sets up an importer with the toll expense type and the default freight from the
 * first parameters row. It runs the importer for the company and turns the code it gives back into
 * a ResultadoRetorno.
 */
#include "routing/file_return_import.h"

#include <cmath>

#include "routing/returns/file_import.h"
#include "routing/returns/inconsistencies.h"
#include "routing/returns/pathfind_return.h"
#include "routing/returns/roadnet_return.h"

namespace nimbo::routing {
namespace {

// With no parameters row, every parameter reads as a null Value.
Value parametro(const ImportacaoRetorno& i, const char* coluna) {
    return i.parametros.rowCount() == 0 ? Value() : i.parametros.value(0, coluna);
}

Value tipoDespesaPedagio(const ImportacaoRetorno& i) {
    const Value v = parametro(i, "ID_TIPO_DESPESA_PEDAGIO");
    // Without a configured toll expense type, the importer gets 0.
    return v.isNull() ? Value(0.0) : Value(v.asDouble());
}

std::string arquivoEscolhido(const ImportacaoRetorno& i) {
    return i.dialogs.openFileName("Abrir", {returns::tipoArquivoRetorno()});
}

template <typename Importador>
ResultadoRetorno resultado(double codigo, Importador& imp) {
    ResultadoRetorno r;
    // A positive code is the imported return's id. kComInconsistencias brings a copy of the
    // importer's inconsistency list. Any other code is reported as Falhou.
    if (codigo > 0) {
        r.situacao = ResultadoRetorno::Situacao::Importado;
        r.idRetorno = codigo;
    } else if (codigo == returns::kComInconsistencias) {
        r.situacao = ResultadoRetorno::Situacao::Inconsistente;
        r.inconsistencias = returns::copiaDaLista(imp.inconsistencias());
    } else {
        r.situacao = ResultadoRetorno::Situacao::Falhou;
    }
    return r;
}

}  // namespace

ResultadoRetorno importaRetornoPathFind(const ImportacaoRetorno& i) {
    const std::string caminho = arquivoEscolhido(i);
    // An empty path (the dialog gave no file) returns a default-built result without creating an
    // importer.
    if (caminho.empty()) return {};
    returns::ImportacaoPathFindRotas imp(i.db, i.dialogs, i.progress);
    imp.idTipoDespesaPedagio = tipoDespesaPedagio(i);
    imp.fretePadrao = parametro(i, "FRETE_PADRAO");
    const int empresa = static_cast<int>(std::lround(i.empresa));
    // The processaRetorno14_6 path is taken only when both settings match: monitoring equal to 1
    // and layout "P".
    const bool monitoramento = parametro(i, "UTILIZA_MONITORAMENTO_VIAGEM").asDouble() == 1 &&
                               parametro(i, "LAYOUT_INTEGRACAO").asString() == "P";
    const double codigo = monitoramento ? imp.processaRetorno14_6(caminho, empresa)
                                        : imp.processaRetorno(caminho, empresa);
    return resultado(codigo, imp);
}

ResultadoRetorno importaRetornoRoadnet(const ImportacaoRetorno& i) {
    const std::string caminho = arquivoEscolhido(i);
    if (caminho.empty()) return {};
    returns::ImportacaoRoadnetRotas imp(i.db, i.dialogs, i.progress);
    imp.idTipoDespesaPedagio = tipoDespesaPedagio(i);
    imp.fretePadrao = parametro(i, "FRETE_PADRAO");
    return resultado(imp.processaRetorno(caminho, static_cast<int>(std::lround(i.empresa))), imp);
}

}  // namespace nimbo::routing
