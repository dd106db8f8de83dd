// The Visilog spreadsheets read back by an independent reader (xlrd): sheet, titles,
// widths, cell types and values; a name already taken and the failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/progress.h"
#include "core/scripted_dialogs.h"
#include "core/text/date_format.h"
#include "data/shared_routines.h"
#include "routing/visilog/visilog_spreadsheets.h"
#include "support/test_database.h"
#include "workbook_reader.h"

namespace nimbo::test {
namespace {

using namespace nimbo::visilog;
using office::testing::ReadWorkbook;
using office::testing::ScratchFolder;
using Kind = ScriptedDialogs::Kind;
namespace fs = std::filesystem;

// Each Titulo holds a column title and its expected width in characters. The stored width is
// divided by 256 and compared within 1.
struct Titulo {
    const char* texto;
    int largura;
};

// The order matters: expectTitles compares entry c with column c of row 0, across these 24
// columns.
const Titulo kTitulosPedidos[] = {
    {"Documento", 12},
    {"CNPJ Cliente", 15},
    {"Nome", 7},
    {"Dt. Registro", 15},
    {"Dt Prevista de Operacao", 26},
    {"Peso", 7},
    {"Volume", 9},
    {"Valor", 8},
    {"Tempo Servico", 16},
    {"Inicio Janela", 16},
    {"Fim Janela", 13},
    {"Endereco", 11},
    {"Numero", 9},
    {"Bairro", 9},
    {"Cidade", 9},
    {"Estado (UF)", 14},
    {"CEP", 6},
    {"Complemento", 14},
    {"Referencia", 13},
    {"Longitude", 12},
    {"Latitude", 11},
    {"Obs.", 7},
    {"Tipo Trans (D,I)", 19},
    {"Tipo Operacao", 16},
};

// The 36 customer columns, checked the same way.
const Titulo kTitulosClientes[] = {
    {"ID_Entrada", 13},
    {"CNPJ", 7},
    {"Nome", 7},
    {"Endereco", 11},
    {"Numero", 9},
    {"Referencia", 13},
    {"Bairro", 9},
    {"Cidade", 9},
    {"Estado (UF)", 14},
    {"CEP", 6},
    {"Interface", 12},
    {"Complemento", 14},
    {"Latitude", 11},
    {"Longitude", 12},
    {"Tipo Transp (D,I)", 20},
    {"Dt. Registro", 15},
    {"Inicio Janela", 16},
    {"Fim Janela", 13},
    {"Tempo Servico", 16},
    {"Cod. Setor", 13},
    {"Descr. Setor", 15},
    {"Cod. SubSetor", 16},
    {"Descr. SubSetor", 18},
    {"Cod Regiao", 13},
    {"Descr. Regiao", 16},
    {"Obs.", 7},
    {"Endere. Transp", 17},
    {"Num. Transp", 14},
    {"CEP Transp", 13},
    {"Bairro Transp", 16},
    {"Cidade Transp", 16},
    {"Estado (UF) Transp", 21},
    {"Complemento Transp", 21},
    {"Nome Transp", 14},
    {"Latitude Transp", 18},
    {"Longitude Transp", 19},
};

class VisilogSpreadsheets : public ::testing::Test {
  protected:
    // destino bundles the database, dialogs, progress and export folder. The folder is a plain
    // string, so tests can pass a blank path, a file or a folder that does not exist.
    DestinoPlanilha destino(const std::string& pasta) { return {*db_, dialogs_, progress_, pasta}; }
    // The workbook is read as "xls". front() in the failure message is only evaluated when the log
    // is not empty.
    ReadWorkbook read(const std::string& name) {
        ReadWorkbook book = office::testing::readWorkbook("xls", folder_.path() / name);
        EXPECT_TRUE(book.log.empty()) << book.log.front();
        return book;
    }
    // Whatever second the writer lands in, a file of that name is already there.
    void occupyNextSeconds(const std::string& prefix, const std::string& content) {
        // File names carry the server's time stamp. Creating names for now and the next four
        // seconds (s/86400 of a day each) leaves the writer only taken names.
        const DateTime now = data::DataHoraServidor(*db_);
        for (int s = 0; s < 5; ++s)
            std::ofstream(folder_.path() /
                          (prefix + text::fileTimeStamp(now + s / 86400.0) + ".xls"))
                << content;
    }
    template <size_t N>
    void expectTitles(const ReadWorkbook& book, const Titulo (&titulos)[N]) {
        for (size_t c = 0; c < N; ++c) {
            const auto cell = book.cells.find({0, int(c)});
            ASSERT_NE(cell, book.cells.end()) << "title of column " << c;
            EXPECT_EQ(cell->second.kind, "text");
            EXPECT_EQ(cell->second.value, titulos[c].texto);
            ASSERT_TRUE(book.widths.count(int(c))) << "width of column " << c;
            EXPECT_NEAR(book.widths.at(int(c)) / 256.0, titulos[c].largura, 1.0)
                << titulos[c].texto;
        }
        EXPECT_FALSE(book.cells.count({0, int(N)}));
    }
    // A missing cell and a "blank" cell both count as empty.
    static bool empty(const ReadWorkbook& book, int row, int col) {
        const auto cell = book.cells.find({row, col});
        return cell == book.cells.end() || cell->second.kind == "blank";
    }

    TestDatabase tdb_{BackendKind::SQLite};
    std::unique_ptr<data::Database> db_ = tdb_.openDatabase();
    ScratchFolder folder_;
    ScriptedDialogs dialogs_;
    NullProgress progress_;
};

// Builds an order with its text and numeric fields filled; a default DateTime() stands for a
// missing delivery date.
routing::TPedidoRastreador pedido(const std::string& documento, DateTime entrega) {
    routing::TPedidoRastreador p;
    p.FDocumento = documento;
    p.FCNPJCliente = "100";
    p.FNome = "AÇOUGUE SÃO JOÃO";
    p.FDTPrevistaOperacao = entrega;
    p.FPeso = 1234.5;
    p.FVolume = 12;
    p.FValor = 987.65;
    p.FTempoServico = 15;
    p.FEndereco = "RUA DAS FLORES";
    p.FNumero = "120";
    p.FBairro = "CENTRO";
    p.FCidade = "CAMPINAS";
    p.FEstadoUF = "SP";
    p.FCEP = "01310-100";
    return p;
}

TEST_F(VisilogSpreadsheets, OrdersWorkbookHoldsTitlesWidthsTypesAndTheDeliveryDate) {
    const auto nome = GeraPlanilhaPedidos(
        destino(folder_.path().string()),
        {pedido("1001", DateTime::fromYmd(2024, 3, 15, 10, 30)), pedido("1002", DateTime())});
    ASSERT_TRUE(nome);
    EXPECT_TRUE(nome->starts_with("PED") && nome->ends_with(".xls")) << *nome;
    // Exactly one file is written: the returned name.
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{*nome});

    const ReadWorkbook book = read(*nome);
    EXPECT_EQ(book.sheets, 1);
    EXPECT_EQ(book.sheetName, "Pedidos_xls");
    expectTitles(book, kTitulosPedidos);

    // Numbers read back as floats, such as "12.0". The number, CEP and document stay text. Columns
    // 9, 10, 19 and 20 are numeric zeros because pedido leaves them unset.
    struct Esperada {
        int col;
        const char* kind;
        const char* value;
    } row1[] = {
        {0, "text", "1001"},
        {1, "text", "100"},
        {2, "text", "AÇOUGUE SÃO JOÃO"},
        {5, "number", "1234.5"},
        {6, "number", "12.0"},
        {7, "number", "987.65"},
        {8, "number", "15.0"},
        {9, "number", "0.0"},
        {10, "number", "0.0"},
        {11, "text", "RUA DAS FLORES"},
        {12, "text", "120"},
        {13, "text", "CENTRO"},
        {14, "text", "CAMPINAS"},
        {15, "text", "SP"},
        {16, "text", "01310-100"},
        {19, "number", "0.0"},
        {20, "number", "0.0"},
    };
    for (const auto& e : row1) {
        const auto cell = book.cells.find({1, e.col});
        ASSERT_NE(cell, book.cells.end()) << "column " << e.col;
        EXPECT_EQ(cell->second.kind, e.kind) << "column " << e.col;
        EXPECT_EQ(cell->second.value, e.value) << "column " << e.col;
    }
    // The delivery date is a date cell that any spreadsheet program shows as dd/mm/yyyy.
    const auto data = book.cells.at({1, 4});
    EXPECT_EQ(data.kind, "date");
    EXPECT_EQ(data.format, "dd/mm/yyyy");
    // The serial keeps the 10:30 time of day, though the format shows only the date.
    EXPECT_DOUBLE_EQ(data.number(), DateTime::fromYmd(2024, 3, 15, 10, 30).serial());
    // Texts the run leaves empty leave their cells empty; so does a missing date.
    for (int col : {3, 17, 18, 21, 22, 23}) EXPECT_TRUE(empty(book, 1, col)) << col;
    EXPECT_TRUE(empty(book, 2, 4));
    EXPECT_EQ(book.cells.at({2, 0}).value, "1002");
    // Two orders give exactly two data rows.
    EXPECT_FALSE(book.cells.count({3, 0}));
}

TEST_F(VisilogSpreadsheets, CustomersWorkbookHoldsOneRowPerCustomer) {
    // The two customers differ only in entry id and CNPJ, so rows 1 and 2 are told apart by those
    // columns.
    routing::TClienteRastreador novo;
    novo.FIDEntrada = "I";
    novo.FCNPJ = "100";
    novo.FNome = "CLIENTE CEM LTDA";
    novo.FCEP = "13.010-100";
    novo.FCodRegiao = "7";
    novo.FDescRegiao = "REGIÃO NORTE";
    routing::TClienteRastreador alterado = novo;
    alterado.FIDEntrada = "A";
    alterado.FCNPJ = "400";

    const auto nome = GeraPlanilhaClientes(destino(folder_.path().string()), {novo, alterado});
    ASSERT_TRUE(nome);
    EXPECT_TRUE(nome->starts_with("CLI")) << *nome;
    const ReadWorkbook book = read(*nome);
    EXPECT_EQ(book.sheetName, "Clientes_xls");
    expectTitles(book, kTitulosClientes);
    EXPECT_EQ(book.cells.at({1, 0}).value, "I");
    EXPECT_EQ(book.cells.at({2, 0}).value, "A");
    EXPECT_EQ(book.cells.at({2, 1}).value, "400");
    // The dotted CEP and the region code "7" stay text rather than becoming numbers.
    EXPECT_EQ(book.cells.at({1, 9}).kind, "text");  // the CEP keeps its punctuation
    EXPECT_EQ(book.cells.at({1, 9}).value, "13.010-100");
    EXPECT_EQ(book.cells.at({1, 23}).kind, "text");
    EXPECT_EQ(book.cells.at({1, 23}).value, "7");
    EXPECT_EQ(book.cells.at({1, 24}).value, "REGIÃO NORTE");
    // Latitude, longitude, window start and end, service time and the Transp coordinates are
    // numeric zeros even when unset. The unset text columns in the next loop stay empty.
    for (int col : {12, 13, 16, 17, 18, 34, 35}) {
        EXPECT_EQ(book.cells.at({1, col}).kind, "number") << col;
        EXPECT_EQ(book.cells.at({1, col}).value, "0.0") << col;
    }
    for (int col : {5, 10, 11, 14, 15, 19, 20, 21, 22, 25, 26, 33})
        EXPECT_TRUE(empty(book, 1, col));
}

TEST_F(VisilogSpreadsheets, ATakenNameGetsACounterAndNoFileIsEverReplaced) {
    // Every name the writer could pick in the next five seconds already exists, holding
    // "ANTERIOR".
    occupyNextSeconds("PED", "ANTERIOR");
    const auto before = folder_.entries();

    const auto nome =
        GeraPlanilhaPedidos(destino(folder_.path().string()), {pedido("1", DateTime())});
    ASSERT_TRUE(nome);
    // The writer appends "_1" instead of replacing a file, and it asks no confirmation.
    EXPECT_TRUE(nome->ends_with("_1.xls")) << *nome;
    EXPECT_TRUE(dialogs_.texts(Kind::Confirmation).empty());
    auto depois = before;
    depois.push_back(*nome);
    std::sort(depois.begin(), depois.end());
    // depois is sorted before it is compared with the folder's listing.
    EXPECT_EQ(folder_.entries(), depois);
    for (const auto& name : before) {
        // Each earlier file must still hold "ANTERIOR", so none was overwritten.
        std::ifstream in(folder_.path() / name);
        std::string content((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(content, "ANTERIOR") << name;
    }
    EXPECT_EQ(read(*nome).cells.at({1, 0}).value, "1");
}

TEST_F(VisilogSpreadsheets, MissingFolderSettingAndFailedSaveSayWhyAndGiveNoName) {
    // A folder of only spaces counts as not configured. No name is returned, and exactly one error
    // dialog with this text is shown.
    EXPECT_FALSE(GeraPlanilhaClientes(destino("  "), {routing::TClienteRastreador{}}));
    EXPECT_EQ(dialogs_.texts(Kind::Error),
              std::vector<std::string>{
                  "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo "
                  "Exportação\" nos Parâmetros Venda aba \"Roteirização\". Por favor verifique."});

    // The export folder is a plain file: the workbook cannot be saved there.
    const fs::path arquivo = folder_.path() / "nao-e-pasta";
    std::ofstream(arquivo) << "x";
    // Saving under a path that is a file fails with one warning naming the path followed by
    // "/PED". No file is added.
    EXPECT_FALSE(GeraPlanilhaPedidos(destino(arquivo.string()), {pedido("1", DateTime())}));
    const auto avisos = dialogs_.texts(Kind::Warning);
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_TRUE(
        avisos[0].starts_with("Erro ao Salvar o arquivo no caminho " + arquivo.string() + "/PED"))
        << avisos[0];
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"nao-e-pasta"});

    // A folder that does not exist yet is created.
    const fs::path nova = folder_.path() / "remessas" / "visilog";
    // Missing nested folders are created before the workbook is saved.
    const auto nome = GeraPlanilhaPedidos(destino(nova.string()), {pedido("1", DateTime())});
    ASSERT_TRUE(nome);
    EXPECT_TRUE(fs::exists(nova / *nome));
}

}  // namespace
}  // namespace nimbo::test
