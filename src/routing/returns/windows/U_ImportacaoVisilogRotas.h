#pragma once
// TF_ImportacaoVisilogRotas: the Visilog importer with the window that lists the problems
// its last import stored, by order number.
#include <string>

#include "core/progress.h"
#include "data/database.h"
#include "routing/returns/visilog_return.h"
#include "routing/returns/windows/U_ImportacaoRotasInconsistencias.h"

namespace nimbo::returns {

inline constexpr const char* kCaptionVisilog = "Importação de Rotas Visilog";

class TF_ImportacaoVisilogRotas : public TF_ImportacaoRotasInconsistencias {
    Q_OBJECT
  public:
    TF_ImportacaoVisilogRotas(data::Database& db, Progress& progress, Dialogs* dialogs = nullptr,
                              QWidget* parent = nullptr);

    // Read from the routing window by the caller: the selected company and FRETE_PADRAO.
    double empresa = 0;
    Value fretePadrao;

    double processaRetorno(const std::string& arquivoJSon);

  private:
    ImportacaoVisilogRotas importador_;
};

}  // namespace nimbo::returns
