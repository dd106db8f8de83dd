/*
 * Gathers and prints a database summary. summarizeDatabase reads each company in code order with
 * its name and optional export layout. It counts that company's pending, inconsistent and sent
 * routing lists over a 30-day period ending today, then counts rows in five main tables.
 * printSummary renders the result as a table aligned by UTF-8 character count. plannerName turns a
 * layout number into the planner's name.
 */
#include "demo_data_summary.h"

#include <ostream>

#include "data/query.h"
#include "data/row_set.h"
#include "demo_data.h"
#include "routing/order_lists.h"
#include "routing/planner_layout.h"

namespace nimbo::demo {
namespace {

long countRows(data::Database& db, const std::string& table) {
    // The count is aliased N so it can be read by name. It comes back as a double and is narrowed
    // to long.
    data::Query q(db, "SELECT COUNT(*) AS N FROM " + table);
    q.open();
    return static_cast<long>(q.field("N").asDouble());
}

size_t listSize(data::Database& db, routing::OrderList list, int company, DateTime from,
                DateTime to) {
    data::RowSet rows;
    // The whole list is loaded only to count its rows.
    routing::openOrderList(db, list, company, from, to, rows);
    return rows.rowCount();
}

// Characters, not bytes, so accented names line up.
size_t width(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string padRight(const std::string& text, size_t w) {
    size_t n = width(text);
    // Text wider than the column is returned whole, not cut, pushing later columns right.
    return n >= w ? text : text + std::string(w - n, ' ');
}

std::string padLeft(const std::string& text, size_t w) {
    size_t n = width(text);
    return n >= w ? text : std::string(w - n, ' ') + text;
}

}  // namespace

DatabaseSummary summarizeDatabase(data::Database& db, DateTime today) {
    DatabaseSummary s;
    s.dataFinal = today.date();
    s.dataInicial = s.dataFinal - 30;
    // The LEFT JOIN keeps companies with no parameter row; their layout comes back null.
    data::Query q(db,
                  "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, P.LAYOUT_EXPORTACAO_DADOS"
                  " FROM NIMBO_FIS.EMPRESA E"
                  " LEFT JOIN NIMBO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA"
                  " ORDER BY E.CODIGO_EMPRESA");
    q.open();
    for (; !q.eof(); q.next()) {
        CompanySummary c;
        c.codigo = static_cast<int>(q.field("CODIGO_EMPRESA").asDouble());
        c.razaoSocial = q.field("RAZAO_SOCIAL").asString();
        const Value& layout = q.field("LAYOUT_EXPORTACAO_DADOS");
        // A null layout leaves the optional empty, which printSummary shows as "(sem parâmetros)".
        if (!layout.isNull()) c.layout = static_cast<int>(layout.asDouble());
        using routing::OrderList;
        c.pendentes = listSize(db, OrderList::Pendentes, c.codigo, s.dataInicial, s.dataFinal);
        c.inconsistentes =
            listSize(db, OrderList::Inconsistentes, c.codigo, s.dataInicial, s.dataFinal);
        c.enviados = listSize(db, OrderList::Enviados, c.codigo, s.dataInicial, s.dataFinal);
        s.empresas.push_back(std::move(c));
    }
    // These counts cover the whole tables, not one company or the period.
    s.clientes = countRows(db, "NIMBO_FIN.CLIENTE");
    s.produtos = countRows(db, "NIMBO_VEN.PRODUTO");
    s.veiculos = countRows(db, "NIMBO_FRO.EQUIPAMENTO");
    s.pedidos = countRows(db, "NIMBO_VEN.PEDIDO");
    s.itens = countRows(db, "NIMBO_VEN.ITEM_PEDIDO");
    return s;
}

std::string plannerName(int layout) {
    const routing::PlannerLayoutDescriptor& d =
        routing::descritor(routing::plannerLayout(Value(layout)));
    // A number that the routing code resolves to Nenhum is shown by its number, e.g. 9 gives
    // "layout 9".
    if (d.layout == routing::PlannerLayout::Nenhum) return "layout " + std::to_string(layout);
    return d.planejador;
}

void printSummary(const DatabaseSummary& s, std::ostream& out) {
    out << "Período: " << s.dataInicial.toShortDate() << " a " << s.dataFinal.toShortDate()
        << "\n\n";
    // The name column is as wide as its header or the longest company name, whichever is wider.
    size_t nameWidth = width("Razão social");
    for (const CompanySummary& c : s.empresas)
        nameWidth = std::max(nameWidth, width(c.razaoSocial));
    out << padLeft("Empresa", 7) << "  " << padRight("Razão social", nameWidth) << "  "
        << padRight("Roteirizador", 14) << padLeft("Pendentes", 10) << padLeft("Inconsistentes", 16)
        << padLeft("Enviados", 10) << '\n';
    for (const CompanySummary& c : s.empresas) {
        // The layout is dereferenced only after the check that it is present.
        std::string planner = !c.layout ? "(sem parâmetros)" : plannerName(*c.layout);
        out << padLeft(std::to_string(c.codigo), 7) << "  " << padRight(c.razaoSocial, nameWidth)
            << "  " << padRight(planner, 14) << padLeft(std::to_string(c.pendentes), 10)
            << padLeft(std::to_string(c.inconsistentes), 16)
            << padLeft(std::to_string(c.enviados), 10) << '\n';
    }
    out << "\nClientes: " << s.clientes << "   Produtos: " << s.produtos
        << "   Veículos: " << s.veiculos << "   Pedidos: " << s.pedidos << "   Itens: " << s.itens
        << '\n';
}

}  // namespace nimbo::demo
