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

namespace nimbo::returns {
namespace {

using net::Json;

const char* const kRespostaNaoJson =
    "A resposta do serviço de rotas do Visilog não é um JSON válido; nenhuma rota foi "
    "importada.";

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

// Where a member was looked for, for the error's text.
std::string naRota(size_t rota) {
    return "na rota " + std::to_string(rota + 1) + " da resposta";
}
std::string noPedido(size_t rota, size_t pedido) {
    return "no pedido " + std::to_string(pedido + 1) + " da rota " + std::to_string(rota + 1) +
           " da resposta";
}

const Json& membro(const Json& objeto, const char* nome, const std::string& onde) {
    if (!objeto.is_object() || !objeto.contains(nome))
        throw Error(std::string("Falta o membro ") + nome + " " + onde + ".");
    return objeto[nome];
}

// A member read as a number: a JSON number, or a text holding one.
double numero(const Json& objeto, const char* nome, const std::string& onde) {
    const Json& v = membro(objeto, nome, onde);
    double n = 0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string() && Value(text::trimText(v.get<std::string>())).tryDouble(n)) return n;
    throw Error(std::string("O membro ") + nome + " " + onde +
                " não é um número: " + net::jsonText(v) + ".");
}

// A member read as text: a JSON text as it stands, a number as written, null as empty.
std::string texto(const Json& objeto, const char* nome, const std::string& onde) {
    const Json& v = membro(objeto, nome, onde);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    if (v.is_number()) return decimalText(v.get<double>());
    return net::jsonText(v);
}

// The carrier of the vehicle's owner: the carrier whose entity has the owner's tax number.
// An answer sends the same few vehicles on many routes: each is looked up once per import.
class TransportadoraDoVeiculo {
  public:
    explicit TransportadoraDoVeiculo(data::Database& db) : db_(db) {}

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
        if (!q.eof()) it->second = q.field(0);
        return it->second;
    }

  private:
    data::Database& db_;
    std::map<double, Value> porVeiculo_;
};

// The orders the answer names, to be locked and read at once before any is checked.
std::vector<double> pedidosDaResposta(const Json& rotas) {
    std::vector<double> pedidos;
    for (const Json& rota : rotas) {
        if (!rota.is_object() || !rota.contains("ROT_LISTPED") || !rota["ROT_LISTPED"].is_array())
            continue;
        for (const Json& p : rota["ROT_LISTPED"]) {
            double n = 0;
            if (!p.is_object() || !p.contains("PED_DOC")) continue;
            const Json& doc = p["PED_DOC"];
            if (doc.is_number())
                pedidos.push_back(doc.get<double>());
            else if (doc.is_string() && Value(text::trimText(doc.get<std::string>())).tryDouble(n))
                pedidos.push_back(n);
        }
    }
    return pedidos;
}

void importaRota(ImportacaoRetorno& imp, TransportadoraDoVeiculo& transportadoraDoVeiculo,
                 const Json& rota, size_t indice) {
    const std::string onde = naRota(indice);
    const std::string placa = texto(rota, "ROT_PLACA", onde);
    // The manifest number is drawn even for a route that is then skipped.
    const double romaneio = imp.proximoRomaneio();
    if (text::trimText(placa).empty()) {
        imp.inconsistencias().registra(romaneio, 0,
                                       kPlacaNaoCadastrada + texto(rota, "ROT_CODROTA", onde), "");
        imp.contaInconsistencia();
        return;
    }
    // A plate without an active vehicle is stored but not counted: the route goes on with
    // vehicle 0.
    const double veiculo = imp.codigoVeiculo(romaneio, placa);
    imp.insereRomaneio(
        {.numero = romaneio,
         .codigoVeiculo = veiculo,
         .kmFinal = 0,
         .valorPedagio = Value(),
         .placaVeiculo = placa,
         .sequencialTransportadora = veiculo > 0 ? transportadoraDoVeiculo(veiculo) : Value()});

    size_t vinculados = 0;
    if (rota.contains("ROT_LISTPED") && rota["ROT_LISTPED"].is_array()) {
        const Json& pedidos = rota["ROT_LISTPED"];
        const double quantidade = static_cast<double>(pedidos.size());
        for (size_t i = 0; i < pedidos.size(); ++i) {
            const std::string ondePedido = noPedido(indice, i);
            const double pedido = numero(pedidos[i], "PED_DOC", ondePedido);
            const double sequencia = numero(pedidos[i], "PED_ROTA_SEQ", ondePedido);
            const double codigoRota = numero(pedidos[i], "PED_ROTA", ondePedido);
            // The last stop is loaded first.
            const double ordem = quantidade - sequencia + 1;
            if (imp.pedidoRecusado(romaneio, pedido, placa)) {
                imp.contaInconsistencia();
                continue;
            }
            imp.vinculaPedido({.romaneio = romaneio,
                               .pedido = pedido,
                               .placa = placa,
                               .ordemCarregamento = ordem,
                               .codigoRotaVisilog = codigoRota});
            ++vinculados;
        }
    }
    if (vinculados == 0) imp.removeRomaneio(romaneio);
}

}  // namespace

ImportacaoVisilogRotas::ImportacaoVisilogRotas(data::Database& db, Dialogs& dialogs,
                                               Progress& progress)
    : db_(db), dialogs_(dialogs), progress_(progress) {
    inconsistencias_.load(listaInconsistenciasVazia());
}

double ImportacaoVisilogRotas::processaRetorno(const std::string& arquivoJSon) {
    std::optional<ImportacaoRetorno> imp;
    std::optional<TransacaoImportacao> transacao;
    double resultado = kErro;
    try {
        imp.emplace(db_, empresa, fretePadrao, regrasVisilog());
        imp->preparaChaves();
        const Json rotas = Json::parse(arquivoJSon, nullptr, false);
        if (rotas.is_discarded()) {
            // Nothing to import: the (empty) list is shown.
            dialogs_.error(kRespostaNaoJson);
            inconsistencias_.load(imp->inconsistencias().lista());
            return kComInconsistencias;
        }
        if (!rotas.is_array())
            throw Error("a resposta do serviço de rotas do Visilog não é uma lista de rotas.");

        progress_.setLabel("Importando as rotas do Visilog...");
        progress_.setMaximum(static_cast<int>(rotas.size()));
        progress_.setPosition(0);
        progress_.show();
        progress_.repaint();

        transacao.emplace(db_);
        imp->insereRetorno(kNomeRetornoVisilog);
        imp->reservaPedidos(pedidosDaResposta(rotas));
        TransportadoraDoVeiculo transportadoras(db_);
        for (size_t i = 0; i < rotas.size(); ++i) {
            importaRota(*imp, transportadoras, rotas[i], i);
            progress_.setPosition(static_cast<int>(i + 1));
            progress_.repaint();
        }
        imp->concluiViagens();
        // Whatever was counted, what could be attached stays.
        transacao->confirma();
        progress_.hide();
        if (imp->contador() == 0) {
            dialogs_.information(kArquivoImportado);
            resultado = imp->retorno();
        } else {
            dialogs_.error(kPedidosNaoImportados);
            resultado = kComInconsistencias;
        }
    } catch (const std::exception& e) {
        if (transacao) transacao->desfaz();
        progress_.hide();
        dialogs_.error(kNaoFoiPossivelImportar + std::string(e.what()));
        resultado = kErro;
    }
    try {
        inconsistencias_.load(resultado == kComInconsistencias && imp
                                  ? imp->inconsistencias().lista()
                                  : listaInconsistenciasVazia());
    } catch (const std::exception& e) {
        dialogs_.error(kNaoFoiPossivelImportar + std::string(e.what()));
    }
    return resultado;
}

}  // namespace nimbo::returns
