#pragma once
// One import of a planner's answer, whatever the planner: the return record, one manifest
// per planned trip with the vehicle found for its plate, the orders attached to it after
// their checks, and the count of problems that decides between commit and rollback (file
// importers) or is only reported (service importers). The importers read their input and
// drive this; they never write these tables themselves.
#include <optional>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/value.h"
#include "data/database.h"
#include "routing/returns/attachment_batch.h"
#include "routing/returns/inconsistencies.h"
#include "routing/returns/order_checks.h"
#include "routing/returns/vehicle_lookup.h"

namespace nimbo::returns {

// What differs between the importers in the rows they write.
struct RegrasImportador {
    ModoInconsistencias modo = ModoInconsistencias::SomenteLista;
    bool inconsistenciaSomenteData = false;  // Visilog stores the date without its time
    NormalizacaoPlaca placas = NormalizacaoPlaca::PathFind;
    std::string tipoTransporte = "PR";
    Value frete = "E";  // null: not written
    // Scratch key 2 (every manifest created, for the re-sequencing) and key 3 (the orders
    // of the manifest being filled).
    bool chavesRomaneio = true;
    // Columns of the order written besides its manifest, user and date: ORDEM_CARREGAMENTO
    // (Roadnet, Visilog) and the ROTA_MONITORAMENTO_* of route monitoring (PathFind 14.6).
    bool gravaOrdemNoPedido = false;
    bool gravaRotaMonitoramento = false;
};

// A manifest of one planned trip. Null values are left null.
struct NovoRomaneio {
    double numero = 0;
    Value codigoVeiculo;  // null when no vehicle was found (file importers)
    double kmFinal = 0;
    Value valorPedagio;
    Value placaVeiculo;
    Value sequencialTransportadora;
    Value polyline;
    Value idIntegracaoRavex;
};

// An order attached to a manifest. Empty texts are written as null.
struct PedidoVinculado {
    double romaneio = 0;
    double pedido = 0;
    std::string placa;
    double ordemCarregamento = 0;
    Value codigoRotaVisilog;
    Value rotaMonitoramentoId;
    Value rotaMonitoramentoCodigo;
    Value rotaMonitoramentoPoi;
};

class ImportacaoRetorno {
  public:
    // `modalidadeFrete`: CODIGO_MODALIDADE_FRETE of the manifests, as the caller settled it
    // from the company parameter FRETE_PADRAO.
    ImportacaoRetorno(data::Database& db, double empresa, Value modalidadeFrete,
                      RegrasImportador regras);

    data::Database& db() { return db_; }
    double empresa() const { return empresa_; }
    const RegrasImportador& regras() const { return regras_; }
    Inconsistencias& inconsistencias() { return inconsistencias_; }
    VerificacaoPedidos& verificacao() { return verificacao_; }

    // Clears the scratch keys the import fills (1, and 2 for the file importers) and the
    // list of problems.
    void preparaChaves();

    // Inserts the return record (SITUACAO "F", DATA_IMPORTACAO the server's date and time)
    // and remembers its id.
    double insereRetorno(const std::string& nomeArquivo);
    // Goes on filling a return record written earlier: a service import that stopped before
    // a trip was complete attaches the trip's remaining orders to the manifest it created.
    void continuaRetorno(double retorno) { retorno_ = retorno; }
    double retorno() const { return retorno_; }

    // Draws the next manifest number; the orders it gets are those of scratch key 3.
    double proximoRomaneio();
    // codigoVeiculo: the vehicle of the plate; when there is none, "Veículo não cadastrado."
    // is registered for the trip (order 0) and 0 comes back.
    double codigoVeiculo(double romaneio, const std::string& placa);
    // Inserts the manifest with the columns every importer writes and the trip's own values;
    // the file importers add it to scratch key 2.
    void insereRomaneio(const NovoRomaneio& romaneio);
    void removeRomaneio(double romaneio);

    // Orders the import will check, locked and read at once.
    void reservaPedidos(std::vector<double> pedidos) { verificacao_.reserva(std::move(pedidos)); }
    // Order checks 1 to 3; true (and the problem registered) when the order is refused.
    bool pedidoRecusado(double romaneio, double pedido, const std::string& placa) {
        return verificacao_.recusa(romaneio, pedido, placa);
    }
    // The return-order row and the order's update. They are written a manifest at a time:
    // when the next manifest is drawn or removed, by concluiViagens, and by gravaVinculos,
    // which a caller runs before anything that must find them in the database (a commit of
    // its own, a statement of its own).
    void vinculaPedido(const PedidoVinculado& vinculo);
    void gravaVinculos();
    // Scratch key 3 (file importers): the orders of the manifest filled last. Nothing reads
    // it while the import runs, so it is written once, when the trips are done, rather than
    // cleared and refilled for every manifest (on PostgreSQL each clearing walks every row
    // the import had written and deleted before it, which made a large import slow).
    void concluiViagens();

    // The import's count of problems; any count makes a file import roll back.
    void contaInconsistencia() { ++contador_; }
    int contador() const { return contador_; }
    const std::vector<double>& romaneiosCriados() const { return romaneios_; }
    size_t pedidosVinculados() const { return vinculados_; }

    // Server date and time when the return record was written.
    DateTime agora() const { return agora_; }

  private:
    data::Database& db_;
    double empresa_;
    Value modalidadeFrete_;
    RegrasImportador regras_;
    Inconsistencias inconsistencias_;
    VerificacaoPedidos verificacao_;
    LocalizaVeiculo veiculos_;
    std::string usuario_;
    DateTime agora_;
    double retorno_ = 0;
    int contador_ = 0;
    size_t vinculados_ = 0;
    std::vector<double> romaneios_;
    std::vector<double> pedidosDoRomaneio_;
    LoteDeVinculos vinculos_;
};

// AjustaOrdemPedidos: the database renumbers the loading sequence of every manifest listed
// under scratch key 2, in one statement.
void AjustaOrdemPedidos(data::Database& db);

// Stores the file's bytes in ARQUIVO of the return record (a statement of its own, after the
// import's commit).
void gravaArquivoRetorno(data::Database& db, double retorno, const Bytes& conteudo);

}  // namespace nimbo::returns
