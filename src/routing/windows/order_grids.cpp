/*
 * Defines the column sets and row text colours of the pending, inconsistent and sent order grids.
 * Each list names its visible columns. hideRest then appends the shared names and the list's own
 * extra names as hidden specs, skipping any field already present, so the model carries every
 * field the logic reads. The colour functions return callbacks that the model calls for each cell;
 * they choose red or black from the row's SITUACAO.
 */
#include "routing/windows/order_grids.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "routing/routing_session.h"
#include "routing/windows/grid_columns.h"

namespace nimbo::routing {
namespace {

using grid::date;
using grid::number;
using grid::text;
using grid::tick;
using ui::ColumnSpec;

// Every other column of the list stays in the model, hidden, as the logic reads them.
std::vector<ColumnSpec> withHidden(std::vector<ColumnSpec> shown,
                                   std::initializer_list<const char*> hidden) {
    // Each name is matched against the list as it grows, so a field already shown keeps its
    // visible spec. A name repeated in hidden is added only once, since after the first push it
    // counts as present.
    for (const char* field : hidden) {
        bool present = std::any_of(shown.begin(), shown.end(),
                                   [&](const ColumnSpec& c) { return c.field == field; });
        if (!present) shown.push_back(grid::hidden(field));
    }
    return shown;
}

// The columns all three lists share.
const std::initializer_list<const char*> kCommonColumns = {"SEQUENCIAL_PEDIDO",
                                                           "PEDIDO_INATIVO",
                                                           "SITUACAO",
                                                           "SITUACAO_SINTEGRA",
                                                           "DATA_EMISSAO",
                                                           "DATA_ENTREGA",
                                                           "OBSERVACAO_PEDIDO",
                                                           "TEMPO_SERVICO",
                                                           "TOTAL_QTDE",
                                                           "TOTAL_PESO",
                                                           "VALOR_TOTAL",
                                                           "CODIGO_CLIENTE",
                                                           "RAZAO_SOCIAL",
                                                           "NOME_FANTAZIA",
                                                           "ENDERECO",
                                                           "NUMERO",
                                                           "BAIRRO",
                                                           "CIDADE",
                                                           "UF",
                                                           "ESTADO",
                                                           "CEP",
                                                           "TELEFONE",
                                                           "FAX",
                                                           "ID_ENTRADA",
                                                           "SEQUENCIAL_REGIAO_VENDA",
                                                           "NOME",
                                                           "REPRESENTANTE"};

// Common names are appended first, then the list's own. For example, the pending list skips
// SEQUENCIAL_PEDIDO, which it already shows, so its hidden columns start with PEDIDO_INATIVO and
// SITUACAO and end with CGC through DESCRICAO_TIPO_CLIENTE.
std::vector<ColumnSpec> hideRest(std::vector<ColumnSpec> shown,
                                 std::initializer_list<const char*> own) {
    shown = withHidden(std::move(shown), kCommonColumns);
    return withHidden(std::move(shown), own);
}

// Compares the row's SITUACAO text with each listed code: a match gives red, and anything else
// gives black, including an empty situation. An empty optional is never returned, so every cell
// gets an explicit colour.
std::optional<QColor> redWhen(const data::RowSet& rows, size_t row,
                              std::initializer_list<const char*> situations) {
    const std::string s = rows.value(row, "SITUACAO").asString();
    for (const char* red : situations)
        if (s == red) return QColor(Qt::red);
    return QColor(Qt::black);
}

}  // namespace

// Only the pending grid passes its own extra names (CGC, E_MAIL and so on); the other two lists
// pass none.
std::vector<ColumnSpec> pendingGridColumns() {
    return hideRest(
        {
            tick(),
            number("SEQUENCIAL_PEDIDO", "Pedido"),
            number("SEQUENCIAL_ROMANEIO", "Romaneio"),
            text("RAZAO_SOCIAL", "Razão Social", 220),
            text("NOME_FANTAZIA", "Nome Fantasia", 160),
            text("BAIRRO", "Bairro"),
            text("CIDADE", "Cidade"),
            text("REPRESENTANTE", "Vendedor"),
            date("DATA_EMISSAO", "Emissão"),
            date("DATA_ENTREGA", "Entrega"),
            number("TOTAL_PESO", "Peso", "##,##0.00"),
            number("TOTAL_QTDE", "Volumes", "##,##0"),
            text("NOME", "Região Venda"),
        },
        {"CGC", "CODIGO_EMPRESA", "TIPO_PESSOA", "INSCRICAO_ESTADUAL", "E_MAIL", "CONTATO",
         "ID_INTEGRACAO_RAVEX", "CODIGO_REPRESENTANTE", "CONSULTA_SEFAZ",
         "DESCRICAO_TIPO_CLIENTE"});
}

// No tick box, so rows here can't be ticked. SITUACAO_SINTEGRA is shown as "Motivo", so hideRest
// adds no hidden copy of it.
std::vector<ColumnSpec> inconsistentGridColumns() {
    return hideRest(
        {
            number("SEQUENCIAL_PEDIDO", "Pedido"),
            number("SEQUENCIAL_ROMANEIO", "Romaneio"),
            text("SITUACAO_SINTEGRA", "Motivo", 140),
            text("RAZAO_SOCIAL", "Razão Social", 220),
            text("NOME_FANTAZIA", "Nome Fantasia", 160),
            text("BAIRRO", "Bairro"),
            text("CIDADE", "Cidade"),
            text("REPRESENTANTE", "Vendedor"),
            date("DATA_EMISSAO", "Emissão"),
            date("DATA_ENTREGA", "Entrega"),
            number("TOTAL_PESO", "Peso", "##,##0.00"),
            number("TOTAL_QTDE", "Volumes", "##,##0"),
            text("NOME", "Região Venda"),
        },
        {});
}

// SEQUENCIAL_ROMANEIO is neither shown here nor among the common names, so the sent grid has no
// spec for it. NOME_ARQUIVO is shown instead.
std::vector<ColumnSpec> sentGridColumns() {
    return hideRest(
        {
            tick(),
            number("SEQUENCIAL_PEDIDO", "Pedido"),
            text("RAZAO_SOCIAL", "Cliente", 220),
            text("NOME_FANTAZIA", "Nome Fantasia", 160),
            text("BAIRRO", "Bairro"),
            text("CIDADE", "Cidade"),
            text("REPRESENTANTE", "Vendedor"),
            date("DATA_EMISSAO", "Emissão"),
            date("DATA_ENTREGA", "Entrega"),
            number("TOTAL_PESO", "Peso", "##,##0.00"),
            number("TOTAL_QTDE", "Volumes", "##,##0"),
            text("NOME_ARQUIVO", "Arquivo", 260),
        },
        {});
}

ui::RowSetModel::TextColour pendingGridColour() {
    // The column spec is ignored, so every cell of a row takes the same colour.
    return [](const data::RowSet& rows, size_t row, const ColumnSpec&) {
        // Only "C" turns a pending row red; a row with "R" stays black here.
        return redWhen(rows, row, {"C"});
    };
}

ui::RowSetModel::TextColour sentGridColour() {
    return [](const data::RowSet& rows, size_t row, const ColumnSpec&) {
        // Both "C" and "R" turn a sent row red; any other code leaves it black.
        return redWhen(rows, row, {"C", "R"});
    };
}

}  // namespace nimbo::routing
