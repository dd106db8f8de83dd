#pragma once
// The check a pending export runs before anything is written: the customers of the ticked
// orders are checked (their state tax registration) and the orders that must not go are
// unticked (`SELECIONADO` = 0). It sees only the database, the pending list and the
// person, so whoever implements it needs nothing of the routing feature, and the routing
// feature nothing of its implementation. The library is assembled with one (or none) where
// it starts; see docs/extending.md.
#include <functional>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/database.h"
#include "data/row_set.h"

namespace nimbo {

using VerificacaoPendentes = std::function<void(data::Database& db, data::RowSet& pedidos,
                                                Dialogs& dialogs, Progress& progress)>;

}  // namespace nimbo
