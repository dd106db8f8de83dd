#pragma once
// The check before a pending export where there is no window (the batch command): the same
// checks as the window runs; the result list goes to a text stream, laid out as the window
// shows it. When no ticked order needs the check, nothing is checked and nothing written.
#include <iosfwd>
#include <string>

#include "core/progress.h"
#include "data/database.h"
#include "data/row_set.h"

namespace nimbo::registration {

void verificaPedidosSefaz(data::Database& db, data::RowSet& pedidos, Progress& progress,
                          std::ostream& saida);

// The result list as text: a title line, a header line and one line per order, in aligned
// columns (order, customer, situation, blocked).
std::string tabelaResultado(const data::RowSet& resultado);

}  // namespace nimbo::registration
