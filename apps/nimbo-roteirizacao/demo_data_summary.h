#pragma once
// What a database holds, as the summary command shows it: each company with its route
// planner and the size of its order lists over the last 30 days, and the size of the main
// tables.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "data/database.h"

namespace nimbo::demo {

struct CompanySummary {
    int codigo = 0;
    std::string razaoSocial;
    std::optional<int> layout;  // none when the company has no sales parameter row
    // Rows of the routing window's lists for the period.
    size_t pendentes = 0, inconsistentes = 0, enviados = 0;
};

struct DatabaseSummary {
    DateTime dataInicial, dataFinal;
    std::vector<CompanySummary> empresas;
    long clientes = 0, produtos = 0, veiculos = 0, pedidos = 0, itens = 0;
};

// The period is the 30 days up to `today`, as the routing window opens.
DatabaseSummary summarizeDatabase(data::Database& db, DateTime today);

// The planner of a layout as the summary names it ("genérico", "Visilog", "PathFind",
// "Ravex 2.0", "Roadnet"); "layout N" for a number outside 1 to 5.
std::string plannerName(int layout);

// The summary as a table in Portuguese.
void printSummary(const DatabaseSummary& summary, std::ostream& out);

}  // namespace nimbo::demo
