/*
 * Turns a Visilog route answer (JSON text) into manifests with their orders. processaRetorno first
 * checks that the answer parses and is an array, then reads every route with leRotasVisilog. Only
 * after that does it open a transaction, insert the return record and let importaRotasVisilog
 * write each route through an ImportacaoRetorno built with regrasVisilog. importaRota draws a
 * manifest number, inserts the manifest with its owner's carrier (looked up through a per-import
 * cache), links the orders that pass their check and drops a manifest left with none. Only a
 * thrown exception rolls the transaction back; counted problems do not.
 */
#include "routing/returns/visilog_return.h"

#include <map>
#include <optional>

#include "core/errors.h"
#include "core/text/fixed_width.h"
#include "data/query.h"
#include "net/json.h"
#include "routing/returns/file_import.h"
#include "routing/returns/import_transaction.h"
#include "routing/returns/inconsistencies.h"
#include "routing/returns/return_import.h"
#include "routing/returns/visilog_answer.h"

namespace nimbo::returns {
namespace {

using net::Json;

// Shown when the answer does not parse; processaRetorno then returns kComInconsistencias before
// any transaction is opened.
const char* const kRespostaNaoJson =
    "A resposta do serviço de rotas do Visilog não é um JSON válido; nenhuma rota foi "
    "importada.";

// Built fresh for each call, so regrasImportacaoVisilog and the rules processaRetorno imports with
// come from the same place.
RegrasImportador regrasVisilog() {
    RegrasImportador r;
    r.modo = ModoInconsistencias::Gravadas;
    r.inconsistenciaSomenteData = true;
    r.placas = NormalizacaoPlaca::Visilog;
    r.tipoTransporte = "TE";
    r.frete = Value();
    r.chavesRomaneio = false;
    r.gravaOrdemNoPedido = true;
    return r;
}

// The carrier of the vehicle's owner: the carrier whose entity has the owner's tax number.
// An answer sends the same few vehicles on many routes: each is looked up once per import.
class TransportadoraDoVeiculo {
  public:
    explicit TransportadoraDoVeiculo(data::Database& db) : db_(db) {}

    // try_emplace inserts a default Value the first time a vehicle is seen. A vehicle whose owner
    // has no carrier keeps that default and is not queried again during the same import.
    Value operator()(double veiculo) {
        const auto [it, novo] = porVeiculo_.try_emplace(veiculo);
        if (!novo) return it->second;
        data::Query q(db_,
                      "SELECT T.SEQUENCIAL_TRANSPORTADORA FROM NIMBO_FRO.EQUIPAMENTO E"
                      " JOIN NIMBO_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO ="
                      " E.CODIGO_PROPRIETARIO"
                      " JOIN NIMBO_VEN.ENTIDADE EN ON EN.CPF_CNPJ = P.CNPJ_CPF"
                      " JOIN NIMBO_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = EN.ID_ENTIDADE"
                      " WHERE E.CODIGO_EQUIPAMENTO = :VEICULO"
                      " ORDER BY T.SEQUENCIAL_TRANSPORTADORA");
        q.bind("VEICULO", veiculo);
        q.open();
        // Only the first row is read; the ORDER BY makes it the lowest SEQUENCIAL_TRANSPORTADORA
        // when several carriers share the owner's tax number.
        if (!q.eof()) it->second = q.field(0);
        return it->second;
    }

  private:
    data::Database& db_;
    // Keyed by vehicle code; it lives as long as one importaRotasVisilog call.
    std::map<double, Value> porVeiculo_;
};

// Writes one route: one manifest number, then each order in turn, with problems counted on imp's
// counter.
void importaRota(ImportacaoRetorno& imp, TransportadoraDoVeiculo& transportadoraDoVeiculo,
                 const RotaVisilog& rota) {
    // The manifest number is drawn even for a route that is then skipped.
    const double romaneio = imp.proximoRomaneio();
    // A blank or all-space plate records a problem under order 0 and counts it; no manifest is
    // inserted, and the number already drawn stays used.
    if (text::trimText(rota.placa).empty()) {
        imp.inconsistencias().registra(romaneio, 0, kPlacaNaoCadastrada + rota.codigoRota, "");
        imp.contaInconsistencia();
        return;
    }
    // A plate without an active vehicle is stored but not counted: the route goes on with
    // vehicle 0.
    const double veiculo = imp.codigoVeiculo(romaneio, rota.placa);
    // A vehicle code of 0 or less gets a null carrier without running the query.
    imp.insereRomaneio(
        {.numero = romaneio,
         .codigoVeiculo = veiculo,
         .kmFinal = 0,
         .valorPedagio = Value(),
         .placaVeiculo = rota.placa,
         .sequencialTransportadora = veiculo > 0 ? transportadoraDoVeiculo(veiculo) : Value()});

    // Lets a route whose every order was refused leave no empty manifest behind.
    size_t vinculados = 0;
    const double quantidade = static_cast<double>(rota.pedidos.size());
    for (const PedidoRotaVisilog& p : rota.pedidos) {
        // The last stop is loaded first.
        const double ordem = quantidade - p.sequencia + 1;
        // A refused order is counted here and skipped; it neither gets linked nor counts toward
        // vinculados.
        if (imp.pedidoRecusado(romaneio, p.pedido, rota.placa)) {
            imp.contaInconsistencia();
            continue;
        }
        imp.vinculaPedido({.romaneio = romaneio,
                           .pedido = p.pedido,
                           .placa = rota.placa,
                           .ordemCarregamento = ordem,
                           .codigoRotaVisilog = p.codigoRota});
        ++vinculados;
    }
    // Only the manifest is removed; its drawn number is not given back.
    if (vinculados == 0) imp.removeRomaneio(romaneio);
}

}  // namespace

RegrasImportador regrasImportacaoVisilog() {
    return regrasVisilog();
}

void importaRotasVisilog(ImportacaoRetorno& imp, const std::vector<RotaVisilog>& rotas,
                         const std::function<void(size_t)>& rotaImportada) {
    // The orders of all routes are passed in once, before the first route is written.
    imp.reservaPedidos(pedidosDasRotas(rotas));
    TransportadoraDoVeiculo transportadoras(imp.db());
    for (size_t i = 0; i < rotas.size(); ++i) {
        importaRota(imp, transportadoras, rotas[i]);
        // The callback hears 1 after the first route and rotas.size() after the last; an empty
        // std::function is skipped.
        if (rotaImportada) rotaImportada(i + 1);
    }
    // Runs once, after every route has been written.
    imp.concluiViagens();
}

ImportacaoVisilogRotas::ImportacaoVisilogRotas(data::Database& db, Dialogs& dialogs,
                                               Progress& progress)
    : db_(db), dialogs_(dialogs), progress_(progress) {
    // Starts with an empty list, so inconsistencias() has something loaded before the first
    // import.
    inconsistencias_.load(listaInconsistenciasVazia());
}

double ImportacaoVisilogRotas::processaRetorno(const std::string& arquivoJSon) {
    // Optionals let the catch block and the final reload tell whether the import and the
    // transaction were ever built.
    std::optional<ImportacaoRetorno> imp;
    std::optional<TransacaoImportacao> transacao;
    // Stays kErro unless the try block reaches one of its result assignments.
    double resultado = kErro;
    try {
        imp.emplace(db_, empresa, fretePadrao, regrasVisilog());
        imp->preparaChaves();
        const Json rotas = net::parseJsonOrDiscarded(arquivoJSon);
        if (rotas.is_discarded()) {
            // Nothing to import: the (empty) list is shown.
            dialogs_.error(kRespostaNaoJson);
            // This early return skips the reload at the end, so the list is set here instead.
            inconsistencias_.load(imp->inconsistencias().lista());
            return kComInconsistencias;
        }
        // Valid JSON that is not an array goes to the catch block and ends as kErro.
        if (!rotas.is_array())
            throw Error("a resposta do serviço de rotas do Visilog não é uma lista de rotas.");
        // Every route is read before anything is written: a malformed one ends the import
        // with nothing to take back.
        const std::vector<RotaVisilog> lidas = leRotasVisilog(rotas);

        progress_.setLabel("Importando as rotas do Visilog...");
        progress_.setMaximum(static_cast<int>(lidas.size()));
        progress_.setPosition(0);
        progress_.show();
        progress_.repaint();

        // Opened only after reading, so a failure in leRotasVisilog finds no transaction and the
        // catch block skips desfaz.
        transacao.emplace(db_);
        imp->insereRetorno(kNomeRetornoVisilog);
        importaRotasVisilog(*imp, lidas, [this](size_t feitas) {
            progress_.setPosition(static_cast<int>(feitas));
            progress_.repaint();
        });
        // Whatever was counted, what could be attached stays.
        transacao->confirma();
        progress_.hide();
        // A zero counter returns the new return record's id; any counted problem returns
        // kComInconsistencias with the data already committed.
        if (imp->contador() == 0) {
            dialogs_.information(kArquivoImportado);
            resultado = imp->retorno();
        } else {
            dialogs_.error(kPedidosNaoImportados);
            resultado = kComInconsistencias;
        }
    } catch (const std::exception& e) {
        // Rolls back only if the transaction was opened.
        if (transacao) transacao->desfaz();
        progress_.hide();
        dialogs_.error(kNaoFoiPossivelImportar + std::string(e.what()));
        resultado = kErro;
    }
    try {
        // Problems are kept only for kComInconsistencias; a success or an error empties the list.
        // A failure while loading shows a message but does not change resultado.
        inconsistencias_.load(resultado == kComInconsistencias && imp
                                  ? imp->inconsistencias().lista()
                                  : listaInconsistenciasVazia());
    } catch (const std::exception& e) {
        dialogs_.error(kNaoFoiPossivelImportar + std::string(e.what()));
    }
    return resultado;
}

}  // namespace nimbo::returns
