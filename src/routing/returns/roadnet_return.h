#pragma once
// Roadnet's route file: one order per line, fields separated by ";" (plate, kilometres,
// loading position, date, order, route number). A route starts wherever the route number
// differs from the line before.
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "data/row_set.h"
#include "routing/returns/planned_trip.h"
#include "routing/returns/return_file.h"

namespace nimbo::returns {

// The trips of the file. Every field of a line is converted before the next line is read;
// a field that does not convert, a missing field, an invalid date, an empty line or a
// first line without a route is an Error naming its line. An empty file is refused too:
// there is nothing to import.
std::vector<ViagemPlanejada> interpretaRetornoRoadnet(const ArquivoRetorno& arquivo);

// TF_ImportacaoRoadnetRotas without its window.
class ImportacaoRoadnetRotas {
  public:
    ImportacaoRoadnetRotas(data::Database& db, Dialogs& dialogs, Progress& progress);

    // Set by the routing window like PathFind's; Roadnet returns book no toll.
    Value idTipoDespesaPedagio = 0.0;
    Value fretePadrao;

    // The new return record's id, 0 when problems were found (listed in inconsistencias()),
    // -1 after an error. A file that cannot be read at all is not handled here: its Error
    // reaches the caller, and nothing has been written.
    double processaRetorno(const std::string& caminho, int codigo_empresa);

    data::RowSet& inconsistencias() { return inconsistencias_; }

  private:
    data::Database& db_;
    Dialogs& dialogs_;
    Progress& progress_;
    data::RowSet inconsistencias_;
};

}  // namespace nimbo::returns
