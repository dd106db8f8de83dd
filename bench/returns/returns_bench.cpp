// Import of a PathFind return of 10 000 orders in 1 000 trips, made by the planner twin, on
// the embedded database (and on PostgreSQL when NIMBO_BENCH_PG names a server), against a
// bare run of the same writes: the return record, the manifests, the return rows, the order
// updates (in the import's own batches), the scratch keys, the file's copy and the
// re-sequencing, straight from the plan in memory: no reading of the file, no locks, no
// checks and no vehicle lookup. The same plan as the Visilog route service's answer (JSON)
// through the Visilog importer, against its own bare writes (no scratch keys, file or
// re-sequencing there; the loading position and the Visilog route code on every order). Each
// pair runs interleaved, 5 repetitions, medians reported.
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
#include "routing/returns/visilog_return.h"
#include "visilog/visilog_routes.h"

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

        // The same trips as the Visilog service would answer them, in delivery order.
        std::vector<fake::visilog::Rota> rotas;
        for (const planner::Viagem& v : plano_.viagens) {
            fake::visilog::Rota r{
                .codigo = v.numero, .placa = v.veiculo->placa, .data = "2024-02-01"};
            for (const planner::Parada& p : v.paradas) r.pedidos.push_back(p.pedido->numero);
            rotas.push_back(std::move(r));
        }
        rotasVisilog_ = fake::visilog::rotasJson(rotas).dump();
    }
    ~ReturnBench() { std::filesystem::remove(arquivo_); }

    data::Database& db() { return dados_->db(); }
    const std::string& arquivo() const { return arquivo_; }
    const planner::Plano& plano() const { return plano_; }
    const Bytes& bytes() const { return bytes_; }
    const std::string& rotasVisilog() const { return rotasVisilog_; }

    // Back to no import at all.
    void limpa() {
        data::Database& d = db();
        d.startTransaction();
        for (const char* sql : {
                 "UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL,"
                 " ORDEM_CARREGAMENTO = NULL, USUARIO_INCLUSAO_ROMANEIO = NULL,"
                 " DATA_INCLUSAO_ROMANEIO = NULL WHERE SEQUENCIAL_ROMANEIO IS NOT NULL",
                 "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",
                 "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS",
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
    std::string rotasVisilog_;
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

// Runs `passo` once per iteration, each time on a database without any import; `passo`
// answers whether its import was complete.
template <typename Passo>
void mede(benchmark::State& state, ReturnBench* b, Passo passo) {
    if (!b) {
        state.SkipWithError("NIMBO_BENCH_PG não definido");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        b->limpa();
        state.ResumeTiming();
        if (!passo(b->db())) {
            state.SkipWithError("a importação não foi concluída");
            return;
        }
    }
    state.counters["pedidos"] = kPedidos;
    state.counters["viagens"] = static_cast<double>(b->plano().viagens.size());
}

void importa(benchmark::State& state, ReturnBench* b) {
    ScriptedDialogs dialogs;
    NullProgress progress;
    mede(state, b, [&](data::Database& db) {
        returns::ImportacaoPathFindRotas imp(db, dialogs, progress);
        return imp.processaRetorno(b->arquivo(), 1) > 0;
    });
}

void importaVisilog(benchmark::State& state, ReturnBench* b) {
    ScriptedDialogs dialogs;
    NullProgress progress;
    mede(state, b, [&](data::Database& db) {
        returns::ImportacaoVisilogRotas imp(db, dialogs, progress);
        imp.empresa = 1;
        imp.fretePadrao = "CIF";
        return imp.processaRetorno(b->rotasVisilog()) > 0;
    });
}

// A bare run's return record, in the transaction it starts.
double retornoCru(data::Database& db, const char* nome) {
    const DateTime agora = data::DataHoraServidor(db);
    db.startTransaction();
    const double retorno = data::ProximoSequencial(db, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR");
    data::executeSql(db,
                     "INSERT INTO NIMBO_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR,"
                     " CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO)"
                     " VALUES (:ID, 1, :DATA, :NOME, 'F')",
                     {{"ID", retorno}, {"DATA", agora}, {"NOME", std::string(nome)}});
    return retorno;
}

// The attachments of one trip, written at once as the importers do.
void vinculosCrus(returns::LoteDeVinculos& vinculos, const planner::Viagem& v, double romaneio,
                  double retorno, const std::string& usuario, Value codigoRotaVisilog) {
    for (const planner::Parada& p : v.paradas)
        vinculos.adiciona({.romaneio = romaneio,
                           .pedido = std::stod(p.pedido->numero),
                           .placa = v.veiculo->placa,
                           .ordemCarregamento = static_cast<double>(p.ordemCarregamento),
                           .codigoRotaVisilog = codigoRotaVisilog});
    vinculos.grava(retorno, 1, usuario);
}

// The PathFind import's rows written straight from the plan in memory, through the same data
// layer.
bool escritaCrua(data::Database& db, ReturnBench& b) {
    const std::string usuario = data::UsuarioBanco(db);
    const double retorno = retornoCru(db, "RETORNO.txt");
    data::Query romaneio(db,
                         "INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA,"
                         " LIBERADO, LOCAL_EXPEDICAO, TIPO_TRANSPORTE, FRETE,"
                         " CODIGO_MODALIDADE_FRETE, DATA, DATA_SAIDA, KM_FINAL, USUARIO_VISTO,"
                         " CODIGO_VEICULO, VALOR_PEDAGIO, POLYLINE_ROTEIRIZADOR,"
                         " ID_RETORNO_ROTEIRIZADOR) VALUES (:N, 1, 1, 'L', 'PR', 'E', 'CIF',"
                         " servidor_agora(), servidor_agora(), :KM, :U, 1, :PEDAGIO, 'x', :R)");
    returns::LoteDeVinculos vinculos(db, false, false);
    for (const planner::Viagem& v : b.plano().viagens) {
        const double n = data::ProximoSequencial(db, "NIMBO_VEN.SQ_ROMANEIO");
        romaneio.bind("N", n)
            .bind("KM", v.km)
            .bind("U", usuario)
            .bind("PEDAGIO", v.pedagio)
            .bind("R", retorno);
        romaneio.execute();
        data::GravaClausulaIn(db, 2, n);
        vinculosCrus(vinculos, v, n, retorno, usuario, Value());
    }
    data::LimpaClausulaIn(db, 3);
    for (const planner::Parada& p : b.plano().viagens.back().paradas)
        data::GravaClausulaIn(db, 3, std::stod(p.pedido->numero));
    db.commit();
    data::executeSql(db,
                     "UPDATE NIMBO_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :A"
                     " WHERE ID_RETORNO_ROTEIRIZADOR = :ID",
                     {{"A", b.bytes()}, {"ID", retorno}});
    db.startTransaction();
    data::Query ajusta(db,
                       "SELECT ajusta_sequencia_pedidos(C.NUMERO) AS OK FROM NIMBO.CLAUSULA_IN C"
                       " WHERE C.CHAVE = 2");
    ajusta.open();
    db.commit();
    return true;
}

// The Visilog import's rows written straight from the plan in memory: the manifest's Visilog
// values, the loading position and the route code on every order.
bool escritaCruaVisilog(data::Database& db, ReturnBench& b) {
    const std::string usuario = data::UsuarioBanco(db);
    const double retorno = retornoCru(db, "WSVisilog.txt");
    data::Query romaneio(db,
                         "INSERT INTO NIMBO_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA,"
                         " LIBERADO, LOCAL_EXPEDICAO, TIPO_TRANSPORTE, CODIGO_MODALIDADE_FRETE,"
                         " DATA, DATA_SAIDA, KM_FINAL, USUARIO_VISTO, CODIGO_VEICULO,"
                         " PLACA_VEICULO, ID_RETORNO_ROTEIRIZADOR) VALUES (:N, 1, 1, 'L', 'TE',"
                         " 'CIF', servidor_agora(), servidor_agora(), 0, :U, :V, :P, :R)");
    returns::LoteDeVinculos vinculos(db, true, false);
    for (const planner::Viagem& v : b.plano().viagens) {
        const double n = data::ProximoSequencial(db, "NIMBO_VEN.SQ_ROMANEIO");
        // The bench's vehicles are BEN-0001 to BEN-0020 with codes 1 to 20.
        romaneio.bind("N", n)
            .bind("U", usuario)
            .bind("V", std::stod(v.veiculo->placa.substr(4)))
            .bind("P", v.veiculo->placa)
            .bind("R", retorno);
        romaneio.execute();
        vinculosCrus(vinculos, v, n, retorno, usuario, v.numero);
    }
    db.commit();
    return true;
}

void BM_ImportacaoPathFind_Embutido(benchmark::State& s) {
    importa(s, &embutido());
}
void BM_EscritaCrua_Embutido(benchmark::State& s) {
    mede(s, &embutido(), [](data::Database& db) { return escritaCrua(db, embutido()); });
}
void BM_ImportacaoPathFind_PostgreSQL(benchmark::State& s) {
    importa(s, postgres());
}
void BM_EscritaCrua_PostgreSQL(benchmark::State& s) {
    mede(s, postgres(), [](data::Database& db) { return escritaCrua(db, *postgres()); });
}
void BM_ImportacaoVisilog_Embutido(benchmark::State& s) {
    importaVisilog(s, &embutido());
}
void BM_EscritaCruaVisilog_Embutido(benchmark::State& s) {
    mede(s, &embutido(), [](data::Database& db) { return escritaCruaVisilog(db, embutido()); });
}
void BM_ImportacaoVisilog_PostgreSQL(benchmark::State& s) {
    importaVisilog(s, postgres());
}
void BM_EscritaCruaVisilog_PostgreSQL(benchmark::State& s) {
    mede(s, postgres(), [](data::Database& db) { return escritaCruaVisilog(db, *postgres()); });
}
BENCHMARK(BM_ImportacaoPathFind_Embutido)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EscritaCrua_Embutido)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportacaoPathFind_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EscritaCrua_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportacaoVisilog_Embutido)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EscritaCruaVisilog_Embutido)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportacaoVisilog_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EscritaCruaVisilog_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1);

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
