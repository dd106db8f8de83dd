/*
 * Builds the order data set for the benchmarks and removes it in the destructor, either as an
 * embedded database in a fresh temporary folder or as a newly created PostgreSQL database. Both
 * constructors hand the backend, passed through the optional wrapper, to db_ and then call fill.
 * fill writes fixed reference rows, then generated customers, telephones, products, orders, items
 * and integration rows, all in one transaction committed at its end. BatchInsert collects the
 * values and sends multi-row INSERTs with the backend's own placeholders, so the same filling code
 * serves both backends.
 */
#include "order_bench_data.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "data/backend.h"
#include "data/query.h"
#include "data/schema.h"
#include "data/transaction.h"

namespace nimbo::bench {
namespace {

// Multi-row INSERTs of up to kBatch rows, with the backend's positional parameters; flush()
// sends the rest.
class BatchInsert {
  public:
    BatchInsert(data::Backend& backend, std::string table, std::vector<std::string> columns)
        : backend_(backend), table_(std::move(table)), columns_(std::move(columns)) {}

    // Values are stored flat, row after row, so flush can only pair them with placeholders
    // correctly if each row holds exactly one value per column.
    void add(std::vector<Value> row) {
        for (Value& v : row) args_.push_back(std::move(v));
        // The 500th row sends the batch at once, so at most 500 rows of values are held between
        // statements.
        if (++rows_ == kBatch) flush();
    }

    void flush() {
        // With nothing buffered no statement is sent; for example, 1000 rows leave nothing for the
        // final flush() after the second automatic one.
        if (rows_ == 0) return;
        std::string sql = "INSERT INTO " + table_ + " (";
        // For columns A and B this gives "INSERT INTO T (A, B) VALUES ".
        for (size_t c = 0; c < columns_.size(); ++c) sql += (c ? ", " : "") + columns_[c];
        sql += ") VALUES ";
        // Placeholders are numbered across all rows: 3 rows of 2 columns get positions 1 to 6, in
        // the same order as args_.
        int n = 0;
        for (size_t r = 0; r < rows_; ++r) {
            sql += r ? ", (" : "(";
            for (size_t c = 0; c < columns_.size(); ++c)
                sql += (c ? ", " : "") + backend_.placeholder(++n);
            sql += ")";
        }
        backend_.run(sql, args_);
        // Clearing both the values and the row count lets the same object take the next batch.
        args_.clear();
        rows_ = 0;
    }

  private:
    static constexpr size_t kBatch = 500;
    data::Backend& backend_;
    std::string table_;
    std::vector<std::string> columns_;
    std::vector<Value> args_;
    size_t rows_ = 0;
};

// The text and the number (appended: GCC 12 warns falsely of overlapping copies for a short
// literal put in front of a temporary).
std::string cat(const char* text, int n) {
    std::string s = text;
    s += std::to_string(n);
    return s;
}

}  // namespace

std::string benchPostgresServer() {
    // An unset variable gives the empty string, which the callers take to mean that no PostgreSQL
    // server is configured.
    const char* v = std::getenv("NIMBO_BENCH_PG");
    return v ? v : "";
}

OrderBenchData::OrderBenchData(int orders, int itemsPerOrder, const Wrapper& wrap) {
    // The process id and a count keep apart two data sets of the same size, in one
    // benchmark or in two run at once.
    static int made = 0;
    // For example, process 4321 making its first set of 10000 orders with 2 items each uses the
    // folder nimbo-routing-bench-4321-1-10000-2.
    folder_ = (std::filesystem::temp_directory_path() /
               ("nimbo-routing-bench-" + std::to_string(getpid()) + "-" + std::to_string(++made) +
                "-" + std::to_string(orders) + "-" + std::to_string(itemsPerOrder)))
                  .string();
    // Removes whatever a previous run left under the same name before the database is opened
    // there.
    std::filesystem::remove_all(folder_);
    auto backend = data::openSqliteFolder(folder_, true);
    // The wrapper receives the backend before db_ adopts it, so every statement issued by fill
    // goes through the wrapper.
    db_.adoptOwn(wrap ? wrap(std::move(backend)) : std::move(backend));
    fill(orders, itemsPerOrder);
}

OrderBenchData::OrderBenchData(const std::string& conninfo, int orders, int itemsPerOrder,
                               const Wrapper& wrap)
    : pgServer_(conninfo) {
    pgName_ = "nimbo_bench_" + std::to_string(getpid()) + "_" + std::to_string(orders) + "_" +
              std::to_string(itemsPerOrder);
    {
        // The admin connection goes to the postgres database and lives only in this block, so it
        // is closed before the new database is used.
        auto admin = data::connectPostgres(pgServer_ + " dbname=postgres");
        // WITH (FORCE) ends any sessions still attached to a leftover database of this name, so
        // the drop does not fail because of them.
        admin->runScript("DROP DATABASE IF EXISTS " + pgName_ + " WITH (FORCE)");
        admin->runScript("CREATE DATABASE " + pgName_);
    }
    try {
        auto backend = data::connectPostgres(pgServer_ + " dbname=" + pgName_);
        data::installPostgresSchema(*backend);
        db_.adoptOwn(wrap ? wrap(std::move(backend)) : std::move(backend));
        fill(orders, itemsPerOrder);
        // Planner statistics, as a database that has lived a while has them.
        db_.backend().runScript("ANALYZE");
    } catch (...) {
        db_.close();
        auto admin = data::connectPostgres(pgServer_ + " dbname=postgres");
        admin->runScript("DROP DATABASE IF EXISTS " + pgName_ + " WITH (FORCE)");
        throw;
    }
}

void OrderBenchData::fill(int orders, int itemsPerOrder) {
    // Orders reach customers as 1 + i % customers: order 1999 goes to customer 2000, and order
    // 2000 wraps round to customer 1.
    const int customers = 2000, products = 200;
    const char* const script[] = {
        "INSERT INTO NIMBO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'EMPRESA')",
        "INSERT INTO NIMBO_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS,"
        " ROTEIRIZAR_PEDIDOS, ROTEIRIZAR_PEDIDOS_FILTRO) VALUES (1, 3, 'L', 'E')",
        "INSERT INTO NIMBO_MAT.ESTADO (UF, NOME) VALUES ('SP', 'SAO PAULO')",
        "INSERT INTO NIMBO_MAT.ESTADO (UF, NOME) VALUES ('PR', 'PARANA')",
        "INSERT INTO NIMBO_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTAZIA)"
        " VALUES (1, 'REPRESENTANTE LTDA', 'REPRESENTANTE')",
        "INSERT INTO NIMBO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO,"
        " CONSULTA_SIT_CLIENTE_SEFAZ) VALUES (1, 'VENDA', 1)",
        "INSERT INTO NIMBO_FIN.TIPO_CLIENTE (SEQUENCIAL_TIPO_CLIENTE, DESCRICAO)"
        " VALUES (1, 'MERCADO')",
        "INSERT INTO NIMBO_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (1, 'NORTE')",
    };
    const Value null;
    data::Transaction fill(db_);
    for (const char* sql : script) data::executeSql(db_, sql);
    // The bulk rows go straight to the backend with positional parameters, inside the transaction
    // opened on db_.
    data::Backend& b = db_.backend();
    {
        BatchInsert entidade(b, "NIMBO_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME"});
        for (int i = 1; i <= customers; ++i) entidade.add({i, cat("ENTIDADE ", i)});
        entidade.flush();
    }
    {
        BatchInsert telefone(b, "NIMBO_VEN.ENTIDADE_TELEFONE",
                             {"ID_ENTIDADE_TELEFONE", "ID_ENTIDADE", "DDD", "NUMERO", "PRINCIPAL"});
        // Customer 1 gets the number 3232-1001, and each customer's telephone row shares its id.
        for (int i = 1; i <= customers; ++i) telefone.add({i, i, "19", cat("3232-", 1000 + i), 1});
        telefone.flush();
    }
    {
        BatchInsert cliente(b, "NIMBO_FIN.CLIENTE",
                            {"CODIGO_CLIENTE", "RAZAO_SOCIAL", "NOME_FANTAZIA", "TIPO_PESSOA",
                             "CGC", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CEP",
                             "SEQUENCIAL_TIPO_CLIENTE", "SEQUENCIAL_REGIAO_VENDA", "ID_ENTIDADE"});
        for (int i = 1; i <= customers; ++i)
            cliente.add({i, cat("CLIENTE ", i) + " LTDA", cat("CLIENTE ", i), "J",
                         cat("12.345.678/0001-", i % 100), cat("RUA ", i), std::to_string(i % 900),
                         "CENTRO", cat("CIDADE ", i % 50), i % 3 == 0 ? "PR" : "SP",
                         cat("13.010-", 100 + i % 800), 1, 1, i});
        cliente.flush();
    }
    {
        BatchInsert produto(b, "NIMBO_VEN.PRODUTO",
                            {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "PESO_LIQUIDO",
                             "CODIGO_UNIDADE_MEDIDA", "CODIGO_UNIDADE_PESO"});
        for (int i = 1; i <= products; ++i)
            produto.add(
                {i, cat("P", i), cat("PRODUTO ", i), 0.5 + i % 20, i % 4 == 0 ? "KG" : "CX", null});
        produto.flush();
    }
    {
        const DateTime emissao = DateTime::fromYmd(2024, 1, 1, 8);
        const DateTime entrega = DateTime::fromYmd(2024, 1, 2);
        BatchInsert pedido(
            b, "NIMBO_VEN.PEDIDO",
            {"SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA", "NUMERO_PEDIDO", "CODIGO_CLIENTE",
             "CODIGO_REPRESENTANTE", "SEQUENCIAL_CATEGORIA_PEDIDO", "SITUACAO", "SITUACAO_SINTEGRA",
             "FECHADO", "DATA_EMISSAO", "DATA_ENTREGA", "DATA_FATURAMENTO", "OBSERVACAO"});
        for (int i = 1; i <= orders; ++i)
            pedido.add({i, 1, i, 1 + i % customers, 1, 1, "L", i % 50 == 0 ? "B" : "N", 1,
                        emissao + (i % 60), entrega + (i % 60), null,
                        i % 5 == 0 ? Value("ENTREGAR ATE AS 10H") : null});
        pedido.flush();
    }
    {
        BatchInsert item(
            b, "NIMBO_VEN.ITEM_PEDIDO",
            {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "CODIGO_PRODUTO", "QUANTIDADE",
             "QUANTIDADE_EXPEDIDO", "QUANTIDADE_PESO", "VALOR_UNITARIO", "EXPEDIDO",
             "MODO_EMBARQUE", "TIPO_UNIDADE_MEDIDA", "PESO_MEDIO_ESTOQUE", "ROTULO"});
        for (int i = 1; i <= orders * itemsPerOrder; ++i) {
            const bool expedido = i % 7 == 0;
            // Item i belongs to order 1 + (i - 1) / itemsPerOrder; with 2 per order, items 1 and 2
            // go to order 1 and item 3 to order 2. Every 7th item is shipped, with a weight of 3.5
            // times its shipped quantity.
            item.add({i, 1 + (i - 1) / itemsPerOrder, cat("P", 1 + i % products), 1 + i % 30,
                      expedido ? Value(1 + i % 25) : null,
                      expedido ? Value(3.5 * (1 + i % 25)) : null, 9.9 + i % 40, expedido ? 1 : 0,
                      i % 11 == 0 ? Value("B") : null, i % 3 == 0 ? "P" : "U",
                      i % 5 == 0 ? Value(2.25) : null, null});
        }
        item.flush();
    }
    {
        BatchInsert integracao(b, "NIMBO_VEN.PEDIDO_INTEGRACAO",
                               {"ID_PEDIDO_INTEGRACAO", "SEQUENCIAL_PEDIDO", "SITUACAO_PEDIDO",
                                "SITUACAO_INTEGRACAO", "NOME_ARQUIVO"});
        // Every 12th order gets an integration row, so 10000 orders give 833 rows, for orders 12
        // to 9996.
        for (int i = 12; i <= orders; i += 12) integracao.add({i, i, "L", "E", "/exp/pedidos.txt"});
        integracao.flush();
    }
    // Nothing generated is committed until every table has been written.
    fill.commit();
}

OrderBenchData::~OrderBenchData() {
    // The connection is closed before its folder is removed or its database dropped.
    db_.close();
    std::error_code ignored;
    // The error_code overload and the swallowed exception below keep the destructor from throwing
    // when the cleanup fails.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    if (!pgName_.empty()) {
        try {
            auto admin = data::connectPostgres(pgServer_ + " dbname=postgres");
            admin->runScript("DROP DATABASE IF EXISTS " + pgName_ + " WITH (FORCE)");
        } catch (...) {
        }
    }
}

}  // namespace nimbo::bench
