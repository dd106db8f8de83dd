#pragma once
// TF_ImportacaoRoadnetRotas: the Roadnet importer with the window that lists the problems
// of its last import.
#include <string>

#include "core/progress.h"
#include "data/database.h"
#include "routing/returns/roadnet_return.h"
#include "routing/returns/windows/U_ImportacaoRotasInconsistencias.h"

namespace nimbo::returns {

class TF_ImportacaoRoadnetRotas : public TF_ImportacaoRotasInconsistencias {
    Q_OBJECT
  public:
    TF_ImportacaoRoadnetRotas(data::Database& db, Progress& progress, Dialogs* dialogs = nullptr,
                              QWidget* parent = nullptr);

    // Set by the caller like PathFind's; Roadnet returns book no toll.
    Value idTipoDespesaPedagio = 0.0;
    Value fretePadrao;

    // A file that cannot be read at all raises its Error to the caller.
    double processaRetorno(const std::string& caminho, int codigo_empresa);

  private:
    ImportacaoRoadnetRotas importador_;
};

}  // namespace nimbo::returns
