#pragma once
// The Visilog route answer (the JSON list getRotasPer gives) turned into load manifests.
// Unlike the file importers, Visilog imports in stored mode: each route is imported as far
// as it can be, the transaction is always committed, and the problems found are stored in
// NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS, from where the list is read back.
#include <functional>
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "core/value.h"
#include "data/database.h"
#include "data/row_set.h"
#include "routing/returns/return_import.h"
#include "routing/returns/visilog_answer.h"

namespace nimbo::returns {

inline constexpr const char* kNomeRetornoVisilog = "WSVisilog.txt";
inline constexpr const char* kPlacaNaoCadastrada = "Placa não Cadastrada para a Rota: ";

// What a Visilog import writes that differs from the other planners' (stored problems, "TE"
// manifests, the loading position on the order).
RegrasImportador regrasImportacaoVisilog();

// The routes read from an answer, written into an import whose return record is inserted:
// each route's manifest with the orders that pass their checks, in the import's transaction.
// `rotaImportada` hears how many routes are done after each.
void importaRotasVisilog(ImportacaoRetorno& imp, const std::vector<RotaVisilog>& rotas,
                         const std::function<void(size_t)>& rotaImportada = {});

// TF_ImportacaoVisilogRotas without its window.
class ImportacaoVisilogRotas {
  public:
    ImportacaoVisilogRotas(data::Database& db, Dialogs& dialogs, Progress& progress);

    // The company selected in the routing window and its FRETE_PADRAO (written as read into
    // the manifests' CODIGO_MODALIDADE_FRETE).
    double empresa = 0;
    Value fretePadrao;

    // The new return record's id when nothing was counted; 0 when something was (the list
    // holds the problems stored by this import) or when the answer is not JSON (nothing
    // imported); -1 after an error, everything rolled back.
    double processaRetorno(const std::string& arquivoJSon);

    // The problems of the last import, by order number.
    data::RowSet& inconsistencias() { return inconsistencias_; }

  private:
    data::Database& db_;
    Dialogs& dialogs_;
    Progress& progress_;
    data::RowSet inconsistencias_;
};

}  // namespace nimbo::returns
