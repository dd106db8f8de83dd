/*
 * Builds the two order sources of a remittance over the orders listed under scratch key 1: one row
 * of totals per order, and the items of one order. Each source's statement selects raw columns,
 * and a shaper rewrites the rows into the texts the files carry. The item source is opened once
 * per order. On its first opening for a company, a row source reads the items of all listed orders
 * at once and groups them by order, so later openings are served from memory without running the
 * statement.
 */
#include <cmath>
#include <memory>
#include <unordered_map>

#include "core/text/date_format.h"
#include "core/text/number_format.h"
#include "core/text/text_cleaning.h"
#include "routing/remittance/order_quantity_rules.h"
#include "routing/remittance/remittance_sources.h"

namespace nimbo::remittance {
namespace {

// A number as the remittance texts carry it; a null stays an empty text.
Value maskText(const Value& v, int decimals) {
    // A null gives an empty text, so the record keeps its field rather than printing a zero.
    if (v.isNull()) return std::string();
    return text::remittanceDecimalText(v.asDouble(), decimals);
}

// Replaces the statement's rows with the fixed column list below. TIPO_ENTREGA is always "O", and
// PESO_CCO stays a number while the other totals become masked texts: value and quantity with 2
// decimals, weight with 3.
void shapeOrders(data::Result& r) {
    const RawColumns c(r);
    const size_t cliente = c["CODIGO_CLIENTE"], sequencial = c["SEQUENCIAL_PEDIDO"],
                 numero = c["NUMERO_PEDIDO"], entrega = c["DATA_ENTREGA"],
                 emissao = c["DATA_EMISSAO"], representante = c["CODIGO_REPRESENTANTE"],
                 nome = c["NOME_REPRESENTANTE"], valor = c["VALOR_TOTAL"], qtde = c["TOTAL_QTDE"],
                 peso = c["TOTAL_PESO"], cco = c["PESO_CCO"];
    data::Result out;
    out.columns = {"CODIGO_CLIENTE",
                   "TIPO_ENTREGA",
                   "ANO",
                   "MES",
                   "DIA",
                   "SEQUENCIAL_PEDIDO",
                   "NUMERO_PEDIDO",
                   "CODIGO_REPRESENTANTE",
                   "NOME_REPRESENTANTE",
                   "VALOR_TOTAL",
                   "TOTAL_QTDE",
                   "TOTAL_PESO",
                   "PESO_CCO"};
    out.rows.reserve(r.rows.size());
    for (const auto& row : r.rows) {
        // A null delivery date falls back to the emission date. When both are null, ANO, MES and
        // DIA are empty texts.
        const Value& date = row[entrega].isNull() ? row[emissao] : row[entrega];
        auto part = [&date](const char* pattern) -> Value {
            if (date.isNull()) return std::string();
            return text::formatDateTime(pattern, date.asDateTime());
        };
        out.rows.push_back({
            row[cliente],
            std::string("O"),
            part("yyyy"),
            part("mm"),
            part("dd"),
            row[sequencial],
            row[numero],
            row[representante],
            text::cleanedText(row[nome].asString()),
            maskText(row[valor], 2),
            maskText(row[qtde], 2),
            maskText(row[peso], 3),
            row[cco].asDouble(),
        });
    }
    // The whole result is replaced, so the readers see only the shaped columns.
    r = std::move(out);
}

// Item rows for the planner. VOLUME is always 0, and the box count is rounded to a whole number
// before masking.
void shapeItems(data::Result& r) {
    const RawColumns c(r);
    const size_t sequencial = c["SEQUENCIAL_PEDIDO"], produto = c["CODIGO_PRODUTO"],
                 caixas = c["CAIXAS"], peso = c["PESO"], cco = c["PESO_CCO"];
    data::Result out;
    out.columns = {"SEQUENCIAL_PEDIDO", "CODIGO_PRODUTO", "QUANTIDADE_CAIXA",
                   "PESO_BRUTO",        "VOLUME",         "PESO_CCO"};
    out.rows.reserve(r.rows.size());
    for (const auto& row : r.rows) {
        // std::round rounds halves away from zero: 2.5 boxes become 3, and 2.4 become 2. A null
        // stays null and is masked to an empty text.
        const Value boxes =
            row[caixas].isNull() ? Value() : Value(std::round(row[caixas].asDouble()));
        out.rows.push_back({row[sequencial], row[produto], maskText(boxes, 2),
                            maskText(row[peso], 3), 0.0, row[cco].asDouble()});
    }
    r = std::move(out);
}

// A null classification is compared as a blank, so it never counts as CCO.
const std::string kCco = "COALESCE(P.TIPO_CLASSIFICACAO, ' ') = 'CCO'";

// The items of the orders of scratch key 1 of one company, shaped, by order.
struct ItemsOfTickedOrders {
    // False until the first load. Together with company, it decides when the batch must be read
    // again.
    bool loaded = false;
    // The company the batch was read for. A different company makes the next opening reload.
    double company = 0;
    std::vector<std::string> columns;
    // Shaped rows keyed by order sequence. The batch statement orders by order, product and item,
    // so each vector keeps the same order as the single-order statement.
    std::unordered_map<long long, std::vector<std::vector<Value>>> byOrder;

    // Runs the batch statement bound to the company and shapes it here. Served rows bypass the
    // query's own shaper, so shaping must happen before grouping. Any previous batch is cleared
    // first.
    void load(data::Database& db, const std::string& sql, double empresa) {
        data::Query q(db, sql);
        q.bind("CODIGO_EMPRESA", empresa);
        q.open();
        data::Result rows = std::move(q.result());
        shapeItems(rows);
        // The shaped rows still carry SEQUENCIAL_PEDIDO, and the order is looked up there.
        const size_t order = RawColumns(rows)["SEQUENCIAL_PEDIDO"];
        byOrder.clear();
        // The rows are moved out one by one, but rows.columns is untouched, so the move of the
        // columns below is still valid.
        for (auto& row : rows.rows) byOrder[row[order].asInt()].push_back(std::move(row));
        columns = std::move(rows.columns);
        company = empresa;
        loaded = true;
    }

    // nullopt for an order outside the list: the statement answers for it.
    std::optional<data::Result> itemsOf(long long pedido) const {
        const auto it = byOrder.find(pedido);
        // An order outside the list gives nullopt, and RemittanceQuery then runs the single-order
        // statement.
        if (it == byOrder.end()) return std::nullopt;
        data::Result r;
        r.columns = columns;
        // The rows are copied rather than moved, so the same order can be served again on a later
        // opening.
        r.rows = it->second;
        return r;
    }
};

}  // namespace

// The inner query sums each listed order's items. The outer query adds order and representative
// data for one company. The client is the remittance client when set, else the order client.
// Orders without items under key 1 have no totals row and do not appear.
RemittanceQuery qryRemessaPedido(data::Database& db) {
    const std::string weight = routing::sqlItemWeight();
    const std::string sql =
        "SELECT COALESCE(PE.CODIGO_CLIENTE_REMESSA, PE.CODIGO_CLIENTE) AS CODIGO_CLIENTE,"
        " PE.SEQUENCIAL_PEDIDO, PE.NUMERO_PEDIDO, PE.DATA_ENTREGA, PE.DATA_EMISSAO,"
        " PE.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL AS NOME_REPRESENTANTE,"
        " T.VALOR_TOTAL, T.TOTAL_QTDE, T.TOTAL_PESO, T.PESO_CCO"
        " FROM (SELECT I.SEQUENCIAL_PEDIDO, SUM(" +
        routing::sqlItemValue({}, false) + ") AS VALOR_TOTAL, SUM(" + routing::sqlItemBoxCount() +
        ") AS TOTAL_QTDE, SUM(" + weight + ") AS TOTAL_PESO, SUM(CASE WHEN " + kCco + " THEN " +
        weight +
        " ELSE 0 END) AS PESO_CCO"
        " FROM NIMBO_VEN.ITEM_PEDIDO I"
        " LEFT JOIN NIMBO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO"
        " WHERE I.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1)"
        " GROUP BY I.SEQUENCIAL_PEDIDO) T"
        " JOIN NIMBO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = T.SEQUENCIAL_PEDIDO"
        " LEFT JOIN NIMBO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = PE.CODIGO_REPRESENTANTE"
        " WHERE PE.CODIGO_EMPRESA = :CODIGO_EMPRESA"
        " ORDER BY 1, PE.NUMERO_PEDIDO NULLS LAST, PE.SEQUENCIAL_PEDIDO";
    return RemittanceQuery(db, sql, shapeOrders);
}

// One column text serves two statements: one for a single order bound by :SEQUENCIAL_PEDIDO, and
// one batch over all listed orders. Both order their items by product bytes, then by item.
RemittanceQuery qryRemessaItensPedido(data::Database& db) {
    const std::string weight = routing::sqlItemWeight();
    const std::string columns =
        "SELECT I.SEQUENCIAL_PEDIDO, I.CODIGO_PRODUTO, " +
        routing::sqlItemBoxCount({}, routing::ShippedRule::NotShippedInB) + " AS CAIXAS, " +
        weight + " AS PESO, CASE WHEN " + kCco + " THEN " + weight +
        " ELSE 0 END AS PESO_CCO"
        " FROM NIMBO_VEN.ITEM_PEDIDO I"
        " JOIN NIMBO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
        " LEFT JOIN NIMBO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = I.CODIGO_PRODUTO"
        " WHERE PE.CODIGO_EMPRESA = :CODIGO_EMPRESA";
    RemittanceQuery q(db,
                      columns +
                          " AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
                          " ORDER BY I.CODIGO_PRODUTO COLLATE \"C\", I.SEQUENCIAL_ITEM_PEDIDO",
                      shapeItems);
    // The orders writers open this once per order; the items of every ticked order are
    // read in one statement at the first opening and served from memory after that.
    auto batch = std::make_shared<ItemsOfTickedOrders>();
    const std::string batchSql = columns +
                                 " AND I.SEQUENCIAL_PEDIDO IN"
                                 " (SELECT NUMERO FROM NIMBO.CLAUSULA_IN WHERE CHAVE = 1)"
                                 " ORDER BY I.SEQUENCIAL_PEDIDO, I.CODIGO_PRODUTO COLLATE \"C\","
                                 " I.SEQUENCIAL_ITEM_PEDIDO";
    // db is captured by reference, so the database must outlive the returned query. batch is
    // shared, so copies of the query share one loaded batch.
    q.setRowSource([&db, batch,
                    batchSql](const RemittanceQuery::Parameters& p) -> std::optional<data::Result> {
        const auto empresa = p.find("CODIGO_EMPRESA");
        const auto pedido = p.find("SEQUENCIAL_PEDIDO");
        // Without both parameters, the row source declines and the statement runs as usual.
        if (empresa == p.end() || pedido == p.end()) return std::nullopt;
        // Reloads when nothing is loaded yet or the bound company differs from the batch's. Any
        // other opening reuses the rows read before.
        if (!batch->loaded || batch->company != empresa->second.asDouble())
            batch->load(db, batchSql, empresa->second.asDouble());
        return batch->itemsOf(pedido->second.asInt());
    });
    return q;
}

}  // namespace nimbo::remittance
