// Import of a PathFind return of 10 000 orders in 1 000 trips, made by the planner twin, on
// the embedded database (and on PostgreSQL when NIMBO_BENCH_PG names a server), against a
// bare run of the same writes: the return record, the manifests, the return rows, the order
// updates (in the import's own batches), the scratch keys, the file's copy and the
// re-sequencing, straight from the plan in memory: no reading of the file, no locks, no
// checks and no vehicle lookup. Each pair runs interleaved, 5 repetitions, medians
// reported.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

#include "core/scripted_dialogs.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "order_bench_data.h"
#include "planner.h"
#include "return_writers.h"
#include "routing/returns/attachment_batch.h"
#include "routing/returns/pathfind_return.h"
#include "routing/returns/return_file.h"

namespace nimbo::bench {
namespace {

constexpr int kPedidos = 10000;
constexpr int kParadasPorViagem = 10;

// The database, its vehicles, and the return file the twin wrote for every order.
class ReturnBench {
  public:
    explicit ReturnBench(std::unique_ptr<OrderBenchData> dados) : dados_(std::move(dados)) {
        data::Database& db = dados_->db();
        db.startTransaction();
        data::executeSql(db, "UPDATE NIMBO_VEN.PARAMETROS SET FRETE_PADRAO = 'CIF'");
        data::executeSql(db, "UPDATE NIMBO_VEN.PEDIDO SET SITUACAO = 'L'");
        for (int v = 1; v <= 20; ++v) {
            char placa[16];
            std::snprintf(placa, sizeof placa, "BEN-%04d", v);
            data::executeSql(db,
                             "INSERT INTO NIMBO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA,"
                             " ATIVO_INATIVO, CAPACIDADE_CARGA) VALUES (:C, :P, 'A', 0)",
                             {{"C", v}, {"P", std::string(placa)}});
        }
        db.commit();

        data::Query q(db,
                      "SELECT SEQUENCIAL_PEDIDO, CODIGO_CLIENTE FROM NIMBO_VEN.PEDIDO"
                      " WHERE CODIGO_EMPRESA = 1 ORDER BY SEQUENCIAL_PEDIDO");
        q.open();
        for (; !q.eof() && static_cast<int>(pedidos_.size()) < kPedidos; q.next()) {
            const std::string cliente = decimalText(q.field(1).asDouble());
            pedidos_.push_back({decimalText(q.field(0).asDouble()), cliente, 10});
            // Customers spread over about 60 km around São Paulo, the same every run.
            const double a = std::fmod(q.field(1).asDouble() * 2.399963, 6.283185);
            const double r = 0.05 + std::fmod(q.field(1).asDouble() * 0.0137, 0.5);
            clientes_[cliente] = {-23.55 + r * std::sin(a), -46.63 + r * std::cos(a)};
        }
        if (static_cast<int>(pedidos_.size()) != kPedidos)
            throw std::runtime_error("faltam pedidos para o benchmark");
        veiculos_ = planner::veiculosDoBanco(db);
        plano_ =
            planner::planeja(pedidos_, clientes_, veiculos_, {.maximoParadas = kParadasPorViagem});
        const std::string texto = planner::escreveRetorno(plano_, planner::LayoutRetorno::PathFind,
                                                          DateTime::fromYmd(2024, 2, 1));
        arquivo_ = (std::filesystem::temp_directory_path() /
                    ("nimbo-bench-retorno-" + std::to_string(::getpid()) + ".txt"))
                       .string();
        std::ofstream(arquivo_, std::ios::binary) << texto;
        bytes_ = returns::leArquivoRetorno(arquivo_).conteudo;
    }
    ~ReturnBench() { std::filesystem::remove(arquivo_); }

    data::Database& db() { return dados_->db(); }
    const std::string& arquivo() const { return arquivo_; }
    const planner::Plano& plano() const { return plano_; }
    const Bytes& bytes() const { return bytes_; }

    // Back to no import at all.
    void limpa() {
        data::Database& d = db();
        d.startTransaction();
        for (const char* sql : {
                 "UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL,"
                 " ORDEM_CARREGAMENTO = NULL, USUARIO_INCLUSAO_ROMANEIO = NULL,"
                 " DATA_INCLUSAO_ROMANEIO = NULL WHERE SEQUENCIAL_ROMANEIO IS NOT NULL",
                 "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",
                 "DELETE FROM NIMBO_VEN.ROMANEIO",
                 "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR",
                 "DELETE FROM NIMBO.CLAUSULA_IN",
             })
            data::executeSql(d, sql);
        d.commit();
    }

  private:
    std::unique_ptr<OrderBenchData> dados_;
    std::vector<planner::Pedido> pedidos_;
    std::map<std::string, planner::Cliente> clientes_;
    std::vector<planner::Veiculo> veiculos_;
    planner::Plano plano_;
    std::string arquivo_;
    Bytes bytes_;
};

ReturnBench& embutido() {
    static ReturnBench b(std::make_unique<OrderBenchData>(kPedidos, 2));
    return b;
}

ReturnBench* postgres() {
    static std::unique_ptr<ReturnBench> b =
        benchPostgresServer().empty()
            ? nullptr
            : std::make_unique<ReturnBench>(
                  std::make_unique<OrderBenchData>(benchPostgresServer(), kPedidos, 2));
    return b.get();
}

void importa(benchmark::State& state, ReturnBench* b) {
    if (!b) {
        state.SkipWithError("NIMBO_BENCH_PG não definido");
        return;
    }
    ScriptedDialogs dialogs;
    NullProgress progress;
    for (auto _ : state) {
        state.PauseTiming();
        b->limpa();
        state.ResumeTiming();
        returns::ImportacaoPathFindRotas imp(b->db(), dialogs, progress);
        const double id = imp.processaRetorno(b->arquivo(), 1);
        if (id <= 0) {
            state.SkipWithError("a importação não foi concluída");
            return;
        }
    }
    state.counters["pedidos"] = kPedidos;
    state.counters["viagens"] = static_cast<double>(b->plano().viagens.size());
}

// The same rows written straight from the plan in memory, through the same data layer.
void escritaCrua(benchmark::State& state, ReturnBench* b) {
    if (!b) {
        state.SkipWithError("NIMBO_BENCH_PG não definido");
        return;
    }
    data::Database& db = b->db();
    for (auto _ : state) {
        state.PauseTiming();
        b->limpa();
        state.ResumeTiming();
        const std::string usuario = data::UsuarioBanco(db);
        const DateTime agora = data::DataHoraServidor(db);
        db.startTransaction();
        const double retorno = data::ProximoSequencial(db, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR");
        data::executeSql(db,
                         "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR,"
                         " CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO)"
                         " VALUES (:ID, 1, :DATA, 'RETORNO.txt', 'F')",
                         {{"ID", retorno}, {"DATA", agora}});
        data::Query romaneio(db,
                             "INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA,"
                             " LIBERADO, LOCAL_EXPEDICAO, TIPO_TRANSPORTE, FRETE,"
                             " CODIGO_MODALIDADE_FRETE, DATA, DATA_SAIDA, KM_FINAL, USUARIO_VISTO,"
                             " CODIGO_VEICULO, VALOR_PEDAGIO, POLYLINE_ROTEIRIZADOR,"
                             " ID_RETORNO_ROTEIRIZADOR) VALUES (:N, 1, 1, 'L', 'PR', 'E', 'CIF',"
                             " servidor_agora(), servidor_agora(), :KM, :U, 1, :PEDAGIO, 'x', :R)");
        returns::LoteDeVinculos vinculos(db, false, false);
        for (const planner::Viagem& v : b->plano().viagens) {
            const double n = data::ProximoSequencial(db, "NIMBO_VEN.SQ_ROMANEIO");
            romaneio.bind("N", n)
                .bind("KM", v.km)
                .bind("U", usuario)
                .bind("PEDAGIO", v.pedagio)
                .bind("R", retorno);
            romaneio.execute();
            data::GravaClausulaIn(db, 2, n);
            for (const planner::Parada& p : v.paradas)
                vinculos.adiciona(
                    {.id = data::ProximoSequencial(db, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO"),
                     .romaneio = n,
                     .pedido = std::stod(p.pedido->numero),
                     .placa = v.veiculo->placa,
                     .ordemCarregamento = static_cast<double>(p.ordemCarregamento)});
            vinculos.grava(retorno, 1, usuario);
        }
        data::LimpaClausulaIn(db, 3);
        for (const planner::Parada& p : b->plano().viagens.back().paradas)
            data::GravaClausulaIn(db, 3, std::stod(p.pedido->numero));
        db.commit();
        data::executeSql(db,
                         "UPDATE NIMBO_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :A"
                         " WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                         {{"A", b->bytes()}, {"ID", retorno}});
        db.startTransaction();
        data::Query ajusta(
            db,
            "SELECT ajusta_sequencia_pedidos(C.NUMERO) AS OK FROM NIMBO.CLAUSULA_IN C"
            " WHERE C.CHAVE = 2");
        ajusta.open();
        db.commit();
    }
}

void BM_ImportacaoPathFind_Embutido(benchmark::State& s) {
    importa(s, &embutido());
}
void BM_EscritaCrua_Embutido(benchmark::State& s) {
    escritaCrua(s, &embutido());
}
void BM_ImportacaoPathFind_PostgreSQL(benchmark::State& s) {
    importa(s, postgres());
}
void BM_EscritaCrua_PostgreSQL(benchmark::State& s) {
    escritaCrua(s, postgres());
}
BENCHMARK(BM_ImportacaoPathFind_Embutido)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EscritaCrua_Embutido)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportacaoPathFind_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EscritaCrua_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace nimbo::bench

// Interleaved, five repetitions, medians: unless the command line says otherwise.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    auto given = [&](const char* prefix) {
        for (int i = 1; i < argc; ++i)
            if (std::string(argv[i]).rfind(prefix, 0) == 0) return true;
        return false;
    };
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
    if (!given("--benchmark_repetitions")) args.push_back(repetitions.data());
    if (!given("--benchmark_report_aggregates_only")) args.push_back(aggregates.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
