/*
 * Builds and sends the getRotasPer SOAP call and turns its answer into the route list. getRotasPer
 * writes the sign-in JSON, puts it with the period's short dates into the envelope, and POSTs it
 * with the configured timeouts and certificate authority. rotasDaResposta then checks the answer's
 * text, XML, SOAP fault and status before passing getRotasPerResult through listaDeRotas. Any
 * failure once the request is sent is rethrown as one Error that carries the query's prefix, with
 * every form of the password masked by semSenha.
 */
#include "routing/visilog/visilog_route_service.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/errors.h"
#include "core/text/date_format.h"
#include "net/http_client.h"
#include "net/json.h"
#include "net/xml.h"

namespace nimbo::visilog {
namespace {

const char* const kOperacao = "getRotasPer";
const char* const kFalhaConsulta = "Falha na consulta de rotas do Visilog: ";

// Every form in which the password travels: as the company set it, inside the JSON text of
// SeacAut (quotes and backslashes escaped), and each of these again inside the XML of the
// envelope. A service may echo any of them back; the longest are masked first, so no piece
// of a longer form is left around a masked shorter one.
std::vector<std::string> formasDaSenha(const std::string& senha) {
    // jsonText writes the string quoted, so cutting its first and last character leaves the
    // escaped body; for a"b that is the four characters a\"b.
    const std::string json = net::jsonText(net::Json(senha));
    const std::string dentroDoJson = json.substr(1, json.size() - 2);
    std::vector<std::string> formas = {senha, dentroDoJson, net::xmlEscape(senha),
                                       net::xmlEscape(dentroDoJson)};
    // Longest first so that a form containing a shorter one is masked whole. For a&b the forms are
    // a&b, a&b, a&amp;b, a&amp;b; after sorting and unique, a&amp;b is masked before a&b.
    std::sort(formas.begin(), formas.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    formas.erase(std::unique(formas.begin(), formas.end()), formas.end());
    return formas;
}

std::string semSenha(std::string texto, const std::string& senha) {
    for (const std::string& forma : formasDaSenha(senha)) {
        // A form of one or two characters would blank out ordinary digits and letters.
        if (forma.size() < 3) continue;
        for (size_t at = texto.find(forma); at != std::string::npos; at = texto.find(forma, at))
            texto.replace(at, forma.size(), "****");
    }
    return texto;
}

}  // namespace

std::string textoSeacAut(const ConfiguracaoVisilog& config, const CredenciaisVisilog& credenciais) {
    net::Json autenticacao = net::Json::object();
    autenticacao["AUT_CONTA"] = config.conta;
    autenticacao["AUT_LOCAL"] = config.local;
    autenticacao["AUT_SENHA"] = credenciais.senha;
    autenticacao["AUT_USUARIO"] = credenciais.usuario;
    // The single sign-in object is sent inside a one-element array.
    return net::jsonText(net::Json::array({autenticacao}));
}

std::string envelopeGetRotasPer(const ConfiguracaoVisilog& config, const std::string& seacAut,
                                const std::string& dataInicial, const std::string& dataFinal) {
    std::string corpo = std::string("<") + kOperacao + " xmlns=\"" +
                        net::xmlEscape(config.namespaceMensagens) + "\">";
    // SeacAut is JSON text placed as an element's text, so its quotes and ampersands are escaped
    // for XML.
    corpo += "<SeacAut>" + net::xmlEscape(seacAut) + "</SeacAut>";
    // Lote, status and codRota are sent empty, so the query names only the period.
    corpo += "<Lote></Lote><status></status><codRota></codRota>";
    corpo += "<dateI>" + net::xmlEscape(dataInicial) + "</dateI>";
    corpo += "<dateF>" + net::xmlEscape(dataFinal) + "</dateF>";
    corpo += std::string("</") + kOperacao + ">";
    return net::soapEnvelope(corpo);
}

std::string listaDeRotas(std::string_view resultado) {
    // Example: "T|[...]" becomes "[...]"; a bare "T" becomes empty, because the min keeps the cut
    // within the text.
    if (!resultado.empty() && resultado.front() == 'T')
        return std::string(resultado.substr(std::min<size_t>(2, resultado.size())));
    return std::string(resultado);
}

std::string rotasDaResposta(const net::HttpResponse& resposta) {
    const auto texto = net::bodyText(resposta);
    if (!texto) {
        // When the body is not UTF-8, an error status, if there is one, is the reason thrown ahead
        // of the encoding.
        net::requireSuccess(resposta);
        throw Error("a resposta do serviço não é um texto UTF-8.");
    }
    // SOAP 1.1 answers a fault with status 500: its text says more than the status.
    std::optional<pugi::xml_document> documento;
    try {
        documento.emplace(net::parseXml(*texto));
    } catch (const Error&) {
        // For text that is not XML, an error status explains more than the parse error, which is
        // rethrown only when the status was a success.
        net::requireSuccess(resposta);
        throw;
    }
    if (const std::string falha = net::soapFault(documento->root()); !falha.empty())
        throw Error("o serviço respondeu com a falha SOAP \"" + falha + "\".");
    // Reached only when the XML holds no fault, so any other error status still fails here.
    net::requireSuccess(resposta);
    const pugi::xml_node resultado = net::findElement(documento->root(), "getRotasPerResult");
    if (!resultado) throw Error("a resposta do serviço não traz o resultado de getRotasPer.");
    return listaDeRotas(resultado.text().get());
}

ServicoRotasVisilog::ServicoRotasVisilog(ConfiguracaoVisilog config,
                                         std::function<void()> aguardando)
    : config_(std::move(config)), aguardando_(std::move(aguardando)) {}

std::string ServicoRotasVisilog::getRotasPer(const CredenciaisVisilog& credenciais, DateTime inicio,
                                             DateTime fim) const {
    net::HttpRequest pedido;
    pedido.method = "POST";
    // enderecoServico throws before the try below, so a missing server reaches the caller without
    // the query's prefix.
    pedido.url = config_.enderecoServico();
    pedido.contentType = "text/xml; charset=utf-8";
    pedido.headers.push_back({"SOAPAction", "\"" + config_.prefixoAcao + kOperacao + "\""});
    pedido.body = envelopeGetRotasPer(config_, textoSeacAut(config_, credenciais),
                                      text::shortDateText(inicio), text::shortDateText(fim));

    net::HttpOptions opcoes;
    opcoes.readTimeout = std::chrono::seconds(config_.tempoLeitura);
    opcoes.totalTimeout = std::chrono::seconds(config_.tempoTotal);
    opcoes.caFile = config_.caFile;
    // Set only when a callback was given; the hook runs it and answers true at each wait.
    if (aguardando_)
        opcoes.onWait = [this] {
            aguardando_();
            return true;
        };
    try {
        return rotasDaResposta(net::HttpClient(opcoes).send(pedido));
    } catch (const std::exception& e) {
        // Any std::exception from the client or from rotasDaResposta becomes one Error, and its
        // text goes through semSenha because a transport or parser message may repeat the request
        // or an echo of it.
        throw Error(kFalhaConsulta + semSenha(e.what(), credenciais.senha));
    }
}

}  // namespace nimbo::visilog
