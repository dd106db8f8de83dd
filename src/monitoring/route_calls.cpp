#include "monitoring/route_calls.h"

#include <charconv>
#include <optional>
#include <vector>

#include "core/errors.h"
#include "data/installation_settings.h"
#include "data/query.h"
#include "data/session_lock.h"
#include "monitoring/json_field.h"
#include "monitoring/monitoring_queries.h"
#include "monitoring/operation_handler.h"
#include "monitoring/route_answer.h"
#include "monitoring/service_call.h"
#include "net/json.h"
#include "net/query_string.h"
#include "routing/returns/file_import.h"
#include "routing/returns/import_transaction.h"
#include "routing/returns/return_import.h"

namespace nimbo::monitoring {
namespace {

using net::Json;
using Motivo = returns::VerificacaoPedidos::Motivo;

const char* const kNomeArquivo = "Retorno Integração RAVEX";
const char* const kVeiculoNaoCadastrado =
    "Atenção! Veículo não cadastrado, verifique no console de integração";

const FalhaChamada kFalhaRotas{"Atualização de Rotas Pendente",
                               "Atenção! Falha na Atualização de Rotas - "};
const FalhaChamada kFalhaItens{"Atualização de Ítens Rotas Pendente",
                               "Atenção! Falha na Atualização de Ítens Rotas - "};

// The Ravex retrieval in the return import model: plates compared trimmed with each "-" as
// a blank; the vehicle's problem stored in the table at once; the loading position kept in
// the return-order row only; no scratch keys of manifests (nothing re-sequences them).
returns::RegrasImportador regrasRavex() {
    returns::RegrasImportador r;
    r.modo = returns::ModoInconsistencias::Gravadas;
    r.placas = returns::NormalizacaoPlaca::PathFind;
    r.chavesRomaneio = false;
    return r;
}

Value fretePadrao(data::Database& db, double empresa) {
    data::Query q(db,
                  "SELECT FRETE_PADRAO FROM NIMBO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA");
    q.bind("EMPRESA", empresa);
    q.open();
    return q.eof() ? Value() : q.field("FRETE_PADRAO");
}

const char* textoRecusa(Motivo motivo) {
    switch (motivo) {
        case Motivo::ForaDaEmpresa:
            return "Pedido não é da empresa corrente";
        case Motivo::JaVinculado:
            return "Pedido já está vinculado a um romaneio";
        case Motivo::Cancelado:
            return "Pedido cancelado";
        case Motivo::Nenhum:
            break;
    }
    return nullptr;
}

// localizarVeiculoPorPlaca: the active vehicle of the plate. When there is none, the
// route's problem is stored (committed at once, so it outlives the failed retrieval), the
// red line follows and the retrieval ends.
double localizarVeiculoPorPlaca(MonitoringSession& s, returns::ImportacaoRetorno& imp,
                                double romaneio, const std::string& placa) {
    returns::TransacaoImportacao t(s.db());
    const double codigo = imp.codigoVeiculo(romaneio, placa);
    // Found: nothing was written, and the guard lets its empty transaction go.
    if (codigo != 0) return codigo;
    t.confirma();
    s.exibirLog(kVeiculoNaoCadastrado, LineColour::Red);
    s.pendente(s.vStatusCode, "{}", kFalhaRotas.identificador,
               "Veículo não cadastrado: placa " + placa);
    throw Abort();
}

// obterItensRota, first half: the route's orders as Ravex planned them.
struct ItensDaRota {
    Chamada chamada;
    Resposta resposta;
    std::vector<ItemRota> itens;
};

ItensDaRota buscaItensRota(MonitoringSession& s, const std::string& ARecurso, double AIdAPI) {
    ItensDaRota i;
    i.chamada = iniciaChamada(s, AIdAPI, ARecurso, "Localizando Ítens Rotas...");
    i.chamada.endereco = comMarcadores(i.chamada.endereco, {{":id_rota", s.vIdRota}});
    i.resposta = exigeSucesso(s, i.chamada, kFalhaItens);
    try {
        i.itens = leItens(dadosDaResposta(i.resposta.status, i.resposta.texto));
    } catch (const ErroChamada& e) {
        falhaDaChamada(s, i.chamada, kFalhaItens, e.status(), e.resposta());
        throw Abort();
    }
    return i;
}

// The manifest a route goes to: a new one, or the one an earlier run created for it.
struct RomaneioDaRota {
    double numero = 0;
    double veiculo = 0;
    double retorno = 0;  // the earlier run's return record; 0 for a new manifest
};

// A run that stopped at a refused order leaves the window where it was, so the next run
// gets the same routes again. A route whose manifest is stored already goes on filling it:
// imported a second time, it would split its orders over two manifests and refuse its own
// orders as attached elsewhere, and the window would never move again.
std::optional<RomaneioDaRota> romaneioJaCriado(MonitoringSession& s, const std::string& idRota) {
    data::Query q(s.db(),
                  "SELECT SEQUENCIAL_ROMANEIO, CODIGO_VEICULO, ID_RETORNO_ROTEIRIZADOR"
                  " FROM NIMBO_VEN.ROMANEIO WHERE CODIGO_EMPRESA = :EMPRESA"
                  " AND ID_INTEGRACAO_RAVEX = :ROTA AND ID_RETORNO_ROTEIRIZADOR IS NOT NULL"
                  " ORDER BY SEQUENCIAL_ROMANEIO");
    q.bind("EMPRESA", s.vCodigoEmpresa);
    q.bind("ROTA", idRota);
    q.open();
    if (q.eof()) return std::nullopt;
    return RomaneioDaRota{q.field(0).asDouble(), q.field(1).asDouble(), q.field(2).asDouble()};
}

// obterItensRota, second half, with the route's own rows: the return record, the manifest
// and the orders that pass the checks, each with its log row, in one transaction. Orders
// already on the route's manifest are left as they are. False when an order was refused.
bool gravaRota(MonitoringSession& s, returns::ImportacaoRetorno& imp, const RotaPlanejada& rota,
               const RomaneioDaRota& romaneio, const ItensDaRota& i) {
    const Chamada& c = i.chamada;
    const Resposta& r = i.resposta;
    const std::string chave = getCamposJsonString(r.texto, "id");
    auto registra = [&](const char* identificador) {
        s.gravarLogIntegracao(c.recurso, 0, identificador, r.texto, c.corpo, chave, r.status,
                              c.idApi, c.idRecurso);
    };
    returns::TransacaoImportacao t(s.db());
    try {
        if (romaneio.retorno != 0) {
            imp.continuaRetorno(romaneio.retorno);
        } else {
            imp.insereRetorno(kNomeArquivo);
            returns::NovoRomaneio manifesto;
            manifesto.numero = romaneio.numero;
            manifesto.codigoVeiculo = romaneio.veiculo;
            manifesto.kmFinal = rota.kmFinal;
            manifesto.valorPedagio = 0.0;
            manifesto.idIntegracaoRavex = rota.id;
            imp.insereRomaneio(manifesto);
        }

        std::vector<double> pedidos;
        for (const ItemRota& item : i.itens) pedidos.push_back(item.pedido);
        imp.reservaPedidos(pedidos);
        bool todos = true;
        for (const ItemRota& item : i.itens) {
            const Motivo motivo = imp.verificacao().motivo(item.pedido);
            if (motivo == Motivo::JaVinculado &&
                imp.verificacao().romaneioDoPedido(item.pedido) == romaneio.numero)
                continue;
            if (const char* recusa = textoRecusa(motivo)) {
                s.exibirLog(recusa, LineColour::Red);
                registra("Atualização de Ítens Rotas Pendente");
                todos = false;
                continue;
            }
            imp.vinculaPedido({.romaneio = romaneio.numero,
                               .pedido = item.pedido,
                               .placa = rota.placa,
                               .ordemCarregamento = item.ordemCarregamento});
            registra("Atualização de Ítens Rotas Concluído");
        }
        imp.gravaVinculos();
        t.confirma();
        return todos;
    } catch (const std::exception& e) {
        t.desfaz();
        falhaDaChamada(s, c, kFalhaItens, r.status, e.what());
        throw Abort();
    }
}

}  // namespace

bool obterRotas(MonitoringSession& s, const std::string& ARecurso, double AIdAPI) {
    Chamada c = iniciaChamada(s, AIdAPI, ARecurso, "Localizando Rotas");
    // A resource that never logged a retrieval starts with today.
    const DateTime inicio = c.dataInicial.value_or(s.agora().date());
    c.endereco += net::QueryString{{"pDataInicial", dataUtcMarcada(inicio)},
                                   {"pDataFinal", dataUtcMarcada(inicio + 1)}}
                      .text();
    const Resposta r = exigeSucesso(s, c, kFalhaRotas);
    try {
        std::vector<RotaPlanejada> rotas;
        for (const Json& rota : dadosDaResposta(r.status, r.texto)) rotas.push_back(leRota(rota));
        if (rotas.empty()) {
            s.exibirLog("Nenhuma Roteirização Disponível...", LineColour::Highlight);
        } else {
            s.exibirLog("Rotas Localizadas", LineColour::Black);
            returns::ImportacaoRetorno imp(
                s.db(), s.vCodigoEmpresa,
                returns::modalidadeFreteArquivo(fretePadrao(s.db(), s.vCodigoEmpresa)),
                regrasRavex());
            imp.preparaChaves();
            for (const RotaPlanejada& rota : rotas) {
                s.exibirLog("Iniciando Roteirização", LineColour::Black);
                s.vIdRota = rota.id;
                std::optional<RomaneioDaRota> romaneio = romaneioJaCriado(s, rota.id);
                if (!romaneio) {
                    romaneio.emplace();
                    romaneio->numero = imp.proximoRomaneio();
                    s.vSequencialRomaneio = romaneio->numero;
                    romaneio->veiculo =
                        localizarVeiculoPorPlaca(s, imp, romaneio->numero, rota.placa);
                }
                s.vSequencialRomaneio = romaneio->numero;
                const ItensDaRota itens = buscaItensRota(s, "obterItensRota", AIdAPI);
                if (!gravaRota(s, imp, rota, *romaneio, itens)) return false;
                s.exibirLog("Roteirização id: " + rota.id + " concluída...", LineColour::Green);
            }
        }
    } catch (const ErroChamada& e) {
        falhaDaChamada(s, c, kFalhaRotas, e.status(), e.resposta());
        throw Abort();
    } catch (const Abort&) {
        // A step that failed left its own record; the retrieval's failure line tells what.
        falhaDaChamada(s, c, kFalhaRotas, s.vStatusCode, s.vJsonRetorno);
        throw;
    } catch (const std::exception& e) {
        falhaDaChamada(s, c, kFalhaRotas, r.status, e.what());
        throw Abort();
    }
    // The closing row moves the resource's pointer: the next retrieval starts from here.
    concluiChamada(s, c, kFalhaRotas, r,
                   {"Rotas finalizada e Concluído", getCamposJsonString(r.texto, "id"), ""}, [] {});
    return true;
}

namespace {

constexpr std::chrono::seconds kEsperaPadrao{30};

// [monitoramento] espera_bloqueio: how long a retrieval waits for another retrieval of the
// same company to end.
std::chrono::seconds esperaBloqueio() {
    const std::string texto =
        data::InstallationSettings::current().ini.value("monitoramento", "espera_bloqueio");
    if (texto.empty()) return kEsperaPadrao;
    long long segundos = -1;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), segundos);
    if (erro != std::errc() || fim != texto.data() + texto.size() || segundos < 0 ||
        segundos > 86400)
        throw Error("Configuração inválida: [monitoramento] espera_bloqueio = " + texto +
                    " (informe um número de segundos).");
    return std::chrono::seconds(segundos);
}

}  // namespace

bool OperacaoRoteirizadorRetorno(MonitoringSession& s, int AIdAPI, const std::string& AIntegracao) {
    if (!preparaOperacao(s, AIdAPI, AIntegracao)) return false;
    // One retrieval of a company's routes at a time, on every workstation and in the batch
    // command. Two at once would each read the window before the other stored anything,
    // each create a manifest for the same route, and the second would stay empty (its
    // orders refused as attached to the first). The lock is taken before the window is
    // read, so the run that waited asks from where the other one left the window, and a
    // route the other one stored goes on filling that manifest.
    const std::string empresa = textoNumero(s.vCodigoEmpresa);
    bool avisou = false;
    const auto trava =
        data::waitForLock(s.db(), "retorno-ravex-empresa-" + empresa, esperaBloqueio(), [&] {
            s.aguardando();
            if (avisou) return;
            avisou = true;
            s.exibirLog("Aguardando outra atualização de rotas da empresa " + empresa + "...",
                        LineColour::Highlight);
        });
    if (!trava) {
        s.pendente(999, "", kFalhaRotas.identificador);
        s.exibirLog("Atenção! Outra atualização de rotas da empresa " + empresa +
                        " está em andamento (em outra estação ou no processamento automático)."
                        " Aguarde o término dela e tente novamente.",
                    LineColour::Red);
        s.vErro = true;
        return false;
    }
    return obterRotas(s, "obterRotas", AIdAPI);
}

bool btnProcessaRetornoClick(MonitoringSession& s) {
    return executaHandler(s, "Processa Retorno",
                          [&] { return OperacaoRoteirizadorRetorno(s, s.vIdApi, s.letra()); });
}

ResultadoOperacao processaRetorno(MonitoringSession& s, double empresa) {
    s.vCodigoEmpresa = empresa;
    ResultadoOperacao r;
    r.concluida = btnProcessaRetornoClick(s);
    r.linhaVermelha = s.mostrouLinhaVermelha();
    return r;
}

ResultadoOperacao processaRetorno(data::Database& db, double empresa, ProgressLines& linhas,
                                  MonitoringOptions opcoes) {
    MonitoringSession s(db, linhas, std::move(opcoes));
    s.FormShow();
    return processaRetorno(s, empresa);
}

}  // namespace nimbo::monitoring
