#pragma once
// PathFind's route file. Fixed-width lines: a HEADER line starts a trip (plate, deliveries,
// kilometres, toll), a line holding "POLY" carries the trip's route drawing, every other
// line is one order of the trip. The classic layout and the 14.6 layout (route monitoring:
// route code, idRoute and point of interest per order) differ in the order lines only.
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "data/row_set.h"
#include "routing/returns/planned_trip.h"
#include "routing/returns/return_file.h"

namespace nimbo::returns {

enum class LayoutPathFind { Classico, Monitoramento14_6 };

inline constexpr const char* kCabecalhoTamanho =
    "Não foi possível importar o arquivo!\rO arquivo selecionado não é válido. Cabeçalho com "
    "tamanho diferente de 90";
inline constexpr const char* kCabecalhoSemHeader =
    "Não foi possível importar o arquivo!\rO arquivo selecionado não é um arquivo de retorno. "
    "Cabeçalho não inicia como HEADER";
inline constexpr const char* kMesmoIdRoute = "Atenção, todos os pedidos devem ter o mesmo idRoute.";

// The trips of the file. Line 1 must be a HEADER line of exactly 90 characters
// (ArquivoRecusado otherwise; an empty file has an empty line 1); a number that does not
// convert is an Error naming its line.
std::vector<ViagemPlanejada> interpretaRetornoPathFind(const ArquivoRetorno& arquivo,
                                                       LayoutPathFind layout);

// The idRoute every order of a 14.6 file must carry: the first one the file gives.
std::string idRouteDeReferencia(const std::vector<ViagemPlanejada>& viagens);

// TF_ImportacaoPathFindRotas without its window.
class ImportacaoPathFindRotas {
  public:
    ImportacaoPathFindRotas(data::Database& db, Dialogs& dialogs, Progress& progress);

    // Expense type of tolls (ID_TIPO_DESPESA_PEDAGIO, null as 0); 0 books no toll.
    Value idTipoDespesaPedagio = 0.0;
    // The company parameter FRETE_PADRAO, as the routing window read it.
    Value fretePadrao;

    // The import of the file at `caminho` for the company: the new return record's id, 0
    // when problems were found (listed in inconsistencias()), -1 after an error.
    double processaRetorno(const std::string& caminho, int codigo_empresa);
    double processaRetorno14_6(const std::string& caminho, int codigo_empresa);

    // The problems of the last import, for the window's grid.
    data::RowSet& inconsistencias() { return inconsistencias_; }

  private:
    double importa(const std::string& caminho, int empresa, LayoutPathFind layout);

    data::Database& db_;
    Dialogs& dialogs_;
    Progress& progress_;
    data::RowSet inconsistencias_;
};

}  // namespace nimbo::returns
