/*
 * Reads an Excel 97-2003 workbook with FreeXL into orders or customers. lePlanilha opens the file
 * through Pasta, which closes the FreeXL handle when it leaves scope, selects the first worksheet
 * and maps each header text in row 0 to its column. It then reads every later row through texto,
 * data and numero, choosing the columns by the sheet's name: "Pedidos_xls" for orders,
 * "Clientes_xls" for customers. An unopenable file, a missing column or any other sheet name
 * throws std::runtime_error.
 */
#include "visilog_spreadsheet_reader.h"

#include <freexl.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace nimbo::fake::visilog {
namespace {

// Copying is deleted so the FreeXL handle is closed exactly once.
class Pasta {
  public:
    // Failure throws from the constructor, so no Pasta ever holds a null handle.
    explicit Pasta(const std::string& caminho) {
        if (freexl_open(caminho.c_str(), &handle_) != FREEXL_OK || !handle_)
            throw std::runtime_error("não é uma planilha do Excel 97-2003: " + caminho);
    }
    ~Pasta() {
        if (handle_) freexl_close(handle_);
    }
    Pasta(const Pasta&) = delete;
    Pasta& operator=(const Pasta&) = delete;
    const void* handle() const { return handle_; }

  private:
    const void* handle_ = nullptr;
};

// A cell as text: texts as they are, whole numbers without decimals, dates as YYYY-MM-DD.
std::string texto(const void* h, unsigned linha, unsigned short coluna) {
    FreeXL_CellValue v;
    // An unreadable cell is read as empty text.
    if (freexl_get_cell_value(h, linha, coluna, &v) != FREEXL_OK) return {};
    switch (v.type) {
        case FREEXL_CELL_INT:
            return std::to_string(v.value.int_value);
        case FREEXL_CELL_DOUBLE: {
            const double d = v.value.double_value;
            // Whole values below 1e15 fit a long long and print without decimals (123.0 becomes
            // "123"); any other value uses std::to_string, so 1.5 becomes "1.500000".
            if (std::floor(d) == d && std::fabs(d) < 1e15)
                return std::to_string(static_cast<long long>(d));
            return std::to_string(d);
        }
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
        case FREEXL_CELL_TIME:
            return v.value.text_value ? v.value.text_value : "";
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
            // Keeps the first ten characters, which drops the time part of a date-time text.
            return v.value.text_value ? std::string(v.value.text_value).substr(0, 10) : "";
        default:
            return {};
    }
}

// A date cell as YYYY-MM-DD, whether the reader recognised its format as a date or gives
// the bare day count (days since 1899-12-30).
std::string data(const void* h, unsigned linha, unsigned short coluna) {
    FreeXL_CellValue v;
    if (freexl_get_cell_value(h, linha, coluna, &v) != FREEXL_OK) return {};
    // Cells that are neither integer nor double go through texto, so a date FreeXL already
    // recognised comes back as text.
    if (v.type != FREEXL_CELL_INT && v.type != FREEXL_CELL_DOUBLE) return texto(h, linha, coluna);
    using namespace std::chrono;
    const double serial = v.type == FREEXL_CELL_INT ? v.value.int_value : v.value.double_value;
    // The serial is truncated to whole days; 2.75 counts as 2, and the time-of-day fraction is
    // dropped.
    const year_month_day d{sys_days{1899y / December / 30} + days{static_cast<long>(serial)}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()),
                  unsigned(d.day()));
    return buf;
}

// An unreadable or non-numeric cell counts as 0, so a missing weight adds nothing to a route's
// load.
double numero(const void* h, unsigned linha, unsigned short coluna) {
    FreeXL_CellValue v;
    if (freexl_get_cell_value(h, linha, coluna, &v) != FREEXL_OK) return 0;
    if (v.type == FREEXL_CELL_INT) return v.value.int_value;
    if (v.type == FREEXL_CELL_DOUBLE) return v.value.double_value;
    return 0;
}

}  // namespace

Planilha lePlanilha(const std::string& caminho) {
    Pasta pasta(caminho);
    const void* h = pasta.handle();
    const char* nome = nullptr;
    // Only the first worksheet (index 0) is read; the other sheets are ignored.
    if (freexl_get_worksheet_name(h, 0, &nome) != FREEXL_OK || !nome ||
        freexl_select_active_worksheet(h, 0) != FREEXL_OK)
        throw std::runtime_error("planilha sem folha: " + caminho);
    unsigned linhas = 0;
    unsigned short colunas = 0;
    if (freexl_worksheet_dimensions(h, &linhas, &colunas) != FREEXL_OK)
        throw std::runtime_error("planilha ilegível: " + caminho);

    std::map<std::string, unsigned short> titulos;
    // With duplicate header texts the rightmost column wins.
    for (unsigned short c = 0; c < colunas; ++c) titulos[texto(h, 0, c)] = c;
    auto coluna = [&](const char* titulo) {
        const auto it = titulos.find(titulo);
        if (it == titulos.end())
            throw std::runtime_error(std::string("falta a coluna \"") + titulo + "\" em " +
                                     caminho);
        return it->second;
    };

    Planilha p;
    p.folha = nome;
    if (p.folha == "Pedidos_xls") {
        // Every column is looked up before any row is read, so a missing column fails the whole
        // sheet.
        const auto doc = coluna("Documento"), cli = coluna("CNPJ Cliente"), nm = coluna("Nome"),
                   dt = coluna("Dt Prevista de Operacao"), peso = coluna("Peso"),
                   cidade = coluna("Cidade"), uf = coluna("Estado (UF)");
        // Row 0 is the header row, so data starts at row 1.
        for (unsigned l = 1; l < linhas; ++l) {
            // Aggregate initialisation follows member order, so this list must match the
            // declaration order of PedidoPlanilha's fields.
            PedidoPlanilha pedido{texto(h, l, doc), texto(h, l, cli),   texto(h, l, nm),
                                  data(h, l, dt),   numero(h, l, peso), texto(h, l, cidade),
                                  texto(h, l, uf)};
            // Rows without a document number, such as trailing blank rows, are skipped.
            if (!pedido.documento.empty()) p.pedidos.push_back(std::move(pedido));
        }
    } else if (p.folha == "Clientes_xls") {
        const auto entrada = coluna("ID_Entrada"), cnpj = coluna("CNPJ"), nm = coluna("Nome"),
                   cidade = coluna("Cidade");
        for (unsigned l = 1; l < linhas; ++l) {
            ClientePlanilha cliente{texto(h, l, entrada), texto(h, l, cnpj), texto(h, l, nm),
                                    texto(h, l, cidade)};
            // Customers without a CNPJ are skipped.
            if (!cliente.cnpj.empty()) p.clientes.push_back(std::move(cliente));
        }
    } else {
        throw std::runtime_error("folha \"" + p.folha +
                                 "\" não é de pedidos nem de clientes: " + caminho);
    }
    return p;
}

}  // namespace nimbo::fake::visilog
