#pragma once
// What the Visilog twin reads from the spreadsheets an export wrote: the orders sheet
// ("Pedidos_xls") and the customers sheet ("Clientes_xls"), found by their titles, through
// FreeXL, a reader that shares no code with the writer.
#include <optional>
#include <string>
#include <vector>

namespace nimbo::fake::visilog {

struct PedidoPlanilha {
    std::string documento;  // "Documento"
    std::string cliente;    // "CNPJ Cliente"
    std::string nome;
    std::string data;  // "Dt Prevista de Operacao" as YYYY-MM-DD; empty when the cell is
    double peso = 0;
    std::string cidade;
    std::string uf;
};

struct ClientePlanilha {
    std::string entrada;  // "ID_Entrada": "I" new, "A" changed
    std::string cnpj;
    std::string nome;
    std::string cidade;
};

struct Planilha {
    std::string folha;
    std::vector<PedidoPlanilha> pedidos;    // when the sheet is "Pedidos_xls"
    std::vector<ClientePlanilha> clientes;  // when the sheet is "Clientes_xls"
};

// Reads the workbook at `caminho`. Throws std::runtime_error when it is not an Excel 97-2003
// workbook, its sheet is neither of the two, or a title the twin needs is missing.
Planilha lePlanilha(const std::string& caminho);

}  // namespace nimbo::fake::visilog
