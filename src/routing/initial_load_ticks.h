#pragma once
// "Selecionar Todos", "Desmarcar Todos" and "Inverter Seleção" of the initial load's products
// and vehicles grids: one routine over the rows the grid shows (its filters apply, in its
// order), with the progress panel telling what it does. Ticks of rows the filters hide stay
// as they were.
#include "core/dialogs.h"
#include "core/progress.h"
#include "data/row_set.h"

namespace nimbo::routing {

enum class ModoMarcacao { Desmarcar = 0, Selecionar = 1, Inverter = 2 };

// The panel reads "Desmarcando registros...", "Selecionando registros..." or "Invertendo
// seleção de registros..." while the bar walks the shown rows; the list's views repaint
// once, at the end. An error is shown as "Ocorreu o seguinte erro: ..." and ends the
// routine; the panel is hidden either way.
void marcaRegistros(data::RowSet& lista, ModoMarcacao modo, Progress& progress, Dialogs& dialogs);

}  // namespace nimbo::routing
