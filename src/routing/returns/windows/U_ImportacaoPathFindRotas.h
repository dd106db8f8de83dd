#pragma once
// TF_ImportacaoPathFindRotas: the PathFind importer (classic and 14.6 layouts) with the
// window that lists the problems of its last import.
#include <string>

#include "core/progress.h"
#include "data/database.h"
#include "routing/returns/pathfind_return.h"
#include "routing/returns/windows/U_ImportacaoRotasInconsistencias.h"

namespace nimbo::returns {

class TF_ImportacaoPathFindRotas : public TF_ImportacaoRotasInconsistencias {
    Q_OBJECT
  public:
    TF_ImportacaoPathFindRotas(data::Database& db, Progress& progress, Dialogs* dialogs = nullptr,
                               QWidget* parent = nullptr);

    // Set by the caller before the import.
    Value idTipoDespesaPedagio = 0.0;
    Value fretePadrao;

    double processaRetorno(const std::string& caminho, int codigo_empresa);
    double processaRetorno14_6(const std::string& caminho, int codigo_empresa);

  private:
    ImportacaoPathFindRotas& preparado();

    ImportacaoPathFindRotas importador_;
};

}  // namespace nimbo::returns
