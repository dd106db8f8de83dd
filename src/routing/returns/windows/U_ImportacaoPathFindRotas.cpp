/*
 * Window for PathFind imports. Each entry point copies the caller's toll expense type and freight
 * into the importer, runs the classic or 14.6 import, and loads a copy of the importer's problem
 * list into the grid before handing back the import's result.
 */
#include "routing/returns/windows/U_ImportacaoPathFindRotas.h"

namespace nimbo::returns {

// The base is built before importador_, so TF_ImportacaoRotasInconsistencias::dialogs() already
// refers to a valid object here.
TF_ImportacaoPathFindRotas::TF_ImportacaoPathFindRotas(data::Database& db, Progress& progress,
                                                       Dialogs* dialogs, QWidget* parent)
    : TF_ImportacaoRotasInconsistencias("Importação Pathfind Inconsistências", dialogs, parent),
      importador_(db, TF_ImportacaoRotasInconsistencias::dialogs(), progress) {
    setObjectName("F_ImportacaoPathFindRotas");
}

// The fields are copied on every call, so values the caller changes between imports take effect on
// the next one.
ImportacaoPathFindRotas& TF_ImportacaoPathFindRotas::preparado() {
    importador_.idTipoDespesaPedagio = idTipoDespesaPedagio;
    importador_.fretePadrao = fretePadrao;
    return importador_;
}

double TF_ImportacaoPathFindRotas::processaRetorno(const std::string& caminho, int codigo_empresa) {
    return mostra(preparado().processaRetorno(caminho, codigo_empresa),
                  importador_.inconsistencias());
}

double TF_ImportacaoPathFindRotas::processaRetorno14_6(const std::string& caminho,
                                                       int codigo_empresa) {
    return mostra(preparado().processaRetorno14_6(caminho, codigo_empresa),
                  importador_.inconsistencias());
}

}  // namespace nimbo::returns
