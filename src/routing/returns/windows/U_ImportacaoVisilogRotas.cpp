/*
 * Window for Visilog imports: it copies the company and freight into the importer, runs
 * processaRetorno on the JSON text and shows a copy of the problems it stored.
 */
#include "routing/returns/windows/U_ImportacaoVisilogRotas.h"

namespace nimbo::returns {

TF_ImportacaoVisilogRotas::TF_ImportacaoVisilogRotas(data::Database& db, Progress& progress,
                                                     Dialogs* dialogs, QWidget* parent)
    : TF_ImportacaoRotasInconsistencias(kCaptionVisilog, dialogs, parent),
      importador_(db, TF_ImportacaoRotasInconsistencias::dialogs(), progress) {
    setObjectName("F_ImportacaoVisilogRotas");
}

// Both fields are copied on each call, so the importer uses the values current at the time of the
// import.
double TF_ImportacaoVisilogRotas::processaRetorno(const std::string& arquivoJSon) {
    importador_.empresa = empresa;
    importador_.fretePadrao = fretePadrao;
    return mostra(importador_.processaRetorno(arquivoJSon), importador_.inconsistencias());
}

}  // namespace nimbo::returns
