/*
 * Window for Roadnet imports: it copies the caller's settings into the importer, runs it and shows
 * a copy of the importer's problem list.
 */
#include "routing/returns/windows/U_ImportacaoRoadnetRotas.h"

namespace nimbo::returns {

TF_ImportacaoRoadnetRotas::TF_ImportacaoRoadnetRotas(data::Database& db, Progress& progress,
                                                     Dialogs* dialogs, QWidget* parent)
    : TF_ImportacaoRotasInconsistencias("Importação Roadnet Inconsistências", dialogs, parent),
      importador_(db, TF_ImportacaoRotasInconsistencias::dialogs(), progress) {
    setObjectName("F_ImportacaoRoadnetRotas");
}

// Settings are copied just before each import; an Error thrown by the importer leaves the grid as
// it was.
double TF_ImportacaoRoadnetRotas::processaRetorno(const std::string& caminho, int codigo_empresa) {
    importador_.idTipoDespesaPedagio = idTipoDespesaPedagio;
    importador_.fretePadrao = fretePadrao;
    return mostra(importador_.processaRetorno(caminho, codigo_empresa),
                  importador_.inconsistencias());
}

}  // namespace nimbo::returns
