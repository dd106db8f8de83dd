/*
 * Builds the column lists of the three "Carga Inicial" grids from the shared column helpers. Each
 * call returns a new vector for the window to hand to that grid's model.
 */
#include "routing/windows/initial_load_grids.h"

#include "routing/windows/grid_columns.h"

namespace nimbo::routing {

using namespace grid;

// The family and group codes ride along as hidden columns beside the names that are shown.
std::vector<ui::ColumnSpec> productsGridColumns() {
    return {tick(), text("FAMILIA", "Família", 260), text("GRUPO", "Grupo", 260),
            hidden("CODIGO_FAMILIA"), hidden("CODIGO_GRUPO")};
}

std::vector<ui::ColumnSpec> vehiclesGridColumns() {
    // Built with text() and then hidden, rather than with hidden(), so that it keeps the "ID
    // Ravex" caption and its 120-pixel width whenever the window turns it on.
    ui::ColumnSpec idRavex = text("ID_INTEGRACAO_RAVEX", "ID Ravex", 120);
    idRavex.visible = false;
    return {tick(),
            number("CODIGO", "Código"),
            idRavex,
            text("DENOMINACAO", "Descrição", 200),
            text("NUMERO_PLACA", "Placa"),
            text("UF_PLACA", "UF"),
            text("MODELO", "Modelo", 160),
            text("PROPRIETARIO", "Proprietário", 200)};
}

// No tick() column here, unlike the products and vehicles lists.
std::vector<ui::ColumnSpec> initialLoadCustomersGridColumns() {
    return {number("CODIGO_CLIENTE", "Código"), text("RAZAO_SOCIAL", "Razão Social", 220),
            text("ENDERECO", "Endereço", 300),  text("CEP", "CEP"),
            text("MUNICIPIO", "Cidade", 160),   text("ESTADO", "UF")};
}

}  // namespace nimbo::routing
