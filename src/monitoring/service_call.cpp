/*
 * Runs a monitoring session's calls to the integration service. Autenticacao sets up the session's
 * authentication before any call: Basic credentials from the registry, or a bearer token reused
 * from the session or from the registry, or requested anew and stored together with its log row.
 * iniciaChamada reads the resource's registry row into a Chamada, comMarcadores and comSufixo
 * build its address, executa sends it and classifies the answer, and exigeSucesso or sucessoOuNada
 * turn failures into a pending record and a red line. The session holds the shared state:
 * authentication fields, token cache, mask and error flag.
 */
#include "monitoring/service_call.h"

#include "core/errors.h"
#include "core/value.h"
#include "monitoring/json_field.h"
#include "net/json.h"
#include "net/query_string.h"

namespace nimbo::monitoring {
namespace {

const char* const kLoginNaoParametrizado =
    "Atenção, recurso login não parametrizado no Console de Integração";

std::string recursoNaoParametrizado(const std::string& recurso, double idApi) {
    return "Atenção, recurso " + recurso + " não parametrizado na API " + decimalText(idApi) +
           ", verifique no console de Integração.";
}

// The configuration checks of a call or of the authentication: a missing resource is
// reported as such (its credentials cannot be known then), present credentials are checked
// otherwise. False after the red line and the pending record.
bool verificaConfiguracao(MonitoringSession& s, const std::optional<RecursoIntegracao>& r,
                          const std::string& recurso, double idApi) {
    // A missing resource is reported before its credentials are looked at; both configuration
    // failures record status 999.
    if (!r) {
        s.pendente(999, "", "Recurso Pendente");
        s.exibirLog(recursoNaoParametrizado(recurso, idApi), LineColour::Red);
        s.vErro = true;
        return false;
    }
    if (!r->temCredenciais()) {
        s.pendente(999, "", "Autenticação Pendente");
        s.exibirLog(kLoginNaoParametrizado, LineColour::Red);
        s.vErro = true;
        return false;
    }
    return true;
}

// The answer as text: declared Latin-1 answers converted, anything else as received.
std::string textoResposta(const net::HttpResponse& r) {
    if (auto t = net::bodyText(r)) return *t;
    return r.body;
}

// Step 6 of Autenticacao: the token member of a JSON object answer.
std::string tokenDaResposta(const std::string& texto, const char* membro) {
    net::Json j = net::parseJson(texto);
    if (!j.is_object()) throw Error(texto);
    auto it = j.find(membro);
    if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) throw Error(texto);
    return it->get<std::string>();
}

}  // namespace

bool Autenticacao(MonitoringSession& s, double idApi, const std::string& recurso) {
    const std::string& letra = s.letra();
    // Only the letters "P" and "X" use a token; every other letter uses Basic.
    const bool comToken = letra == "P" || letra == "X";
    // The token this session already holds, while valid, spares the registry's reading.
    if (const std::string* guardado = comToken ? s.tokenValido(idApi) : nullptr) {
        s.marcaRecursoLido(recurso);
        s.accessToken = *guardado;
        s.autenticacao = net::HttpAuth::Bearer;
        return true;
    }

    const std::optional<RecursoIntegracao> r = s.leRecurso(idApi, recurso);
    if (!verificaConfiguracao(s, r, recurso, idApi)) return false;

    // Basic sends no request: the registry's user and password are copied into the session.
    if (!comToken) {
        s.autenticacao = net::HttpAuth::Basic;
        s.usuarioBasico = r->usuario;
        s.senhaBasica = r->senha;
        return true;
    }

    bool ok = true;
    const std::optional<DateTime> validade = r->validadeToken();
    // The registry token is reused only when it is not empty, its validity is known and now is not
    // past it; a token expiring at this very moment still counts.
    if (!r->token.empty() && validade && s.agora() <= *validade) {
        s.accessToken = r->token;
        s.guardaToken(idApi, r->token, *validade);
    } else {
        // The session's cached token is dropped before a new one is requested.
        s.esqueceToken();
        net::HttpRequest pedido;
        pedido.method = "POST";
        pedido.url = r->recurso;
        // "P" sends a JSON body with operationCode, userCode and uuid; "X" sends form fields with
        // grant_type password.
        if (letra == "P") {
            pedido.contentType = "application/json";
            pedido.body = net::jsonText(
                {{"operationCode", r->operador}, {"userCode", r->usuario}, {"uuid", r->senha}});
        } else {
            pedido.contentType = "application/x-www-form-urlencoded";
            pedido.body = net::QueryString{
                {"username", r->usuario},
                {"password", r->senha},
                {"grant_type",
                 "password"}}.text();
        }
        int status = 0;
        std::string texto;
        try {
            // The token request goes without the authentication of an earlier operation.
            s.autenticacao = net::HttpAuth::None;
            // The log row below dates the token from a moment no earlier than this one.
            const DateTime pedidoEm = s.agora().wholeSeconds();
            const net::HttpResponse resposta = s.envia(pedido);
            status = static_cast<int>(resposta.status);
            texto = textoResposta(resposta);
            // The member is "token" for "P" and "access_token" for "X"; an answer that is not an
            // object, or lacks the member, or holds it empty or as a non-string, throws Error
            // carrying the answer text.
            const std::string token =
                tokenDaResposta(texto, letra == "P" ? "token" : "access_token");
            // Registered in the mask before the log row is written, so the stored answer text
            // hides it.
            s.mascara().addSecret(token);
            // The token and the log row that dates it land together.
            data::Transaction t(s.db());
            gravaToken(s.db(), idApi, token);
            s.gravarLogIntegracao(recurso, 0, "Atualização Token", texto, "",
                                  textoNumero(s.vSequencialRomaneio), status, idApi,
                                  r->idIntegracaoRecurso, true, true);
            t.commit();
            s.esqueceRecurso(idApi, recurso);
            s.accessToken = token;
            // The validity counts from pedidoEm, the moment before sending, not from when the
            // answer arrived.
            s.guardaToken(idApi, token, validadeDoToken(pedidoEm));
        } catch (const std::exception& e) {
            // The answer was good and storing the token failed: the line says why, beside
            // the answer it shows.
            std::string linha = "Erro ao executar " + (texto.empty() ? e.what() : texto);
            // Only a database error after a readable answer adds the storage failure; a failure
            // before any answer shows the exception's message and keeps status 0.
            if (!texto.empty() && dynamic_cast<const DatabaseError*>(&e))
                linha += " - Não foi possível gravar o token: " + std::string(e.what());
            // The pending record carries the answer text, or the exception's message when there
            // was none.
            if (texto.empty()) texto = e.what();
            s.pendente(status, "", "Validação Token Pendente", texto);
            s.exibirLog(linha, LineColour::Red);
            s.vErro = true;
            ok = false;
        }
    }
    // Both outcomes end with Bearer; after a failure the earlier accessToken stays, and addSecret
    // ignores it when empty or short.
    s.mascara().addSecret(s.accessToken);
    s.autenticacao = net::HttpAuth::Bearer;
    return ok;
}

// The progress line is shown first; a configuration failure aborts only under Rigor::Estrita,
// otherwise the Chamada returns with configurada false and, without a row, no address.
Chamada iniciaChamada(MonitoringSession& s, double idApi, const std::string& recurso,
                      const std::string& linhaProgresso, Rigor rigor) {
    s.exibirLog(linhaProgresso, LineColour::Black);
    Chamada c;
    c.recurso = recurso;
    c.idApi = idApi;
    const std::optional<RecursoIntegracao> r = s.leRecurso(idApi, recurso);
    c.configurada = verificaConfiguracao(s, r, recurso, idApi);
    if (!c.configurada && rigor == Rigor::Estrita) throw Abort();
    if (r) {
        c.endereco = r->recurso;
        c.idRecurso = r->idIntegracaoRecurso;
        c.dataInicial = r->dataInicial;
    }
    return c;
}

std::string comSufixo(const std::string& endereco, std::string_view valor) {
    return endereco + net::percentEncode(valor);
}

std::string comMarcadores(std::string endereco,
                          const std::vector<std::pair<std::string, std::string>>& valores) {
    // Each marker is replaced by its percent-encoded value, e.g. ":id_rota" with "42" becomes
    // "42"; the search resumes after the inserted text, so a value containing the marker is not
    // replaced again.
    for (const auto& [marcador, valor] : valores) {
        const std::string codificado = net::percentEncode(valor);
        for (size_t at = endereco.find(marcador); at != std::string::npos;
             at = endereco.find(marcador, at + codificado.size()))
            endereco.replace(at, marcador.size(), codificado);
    }
    return endereco;
}

Resposta executa(MonitoringSession& s, Chamada& chamada) {
    net::HttpRequest pedido;
    pedido.method = chamada.metodo;
    pedido.url = chamada.endereco;
    pedido.contentType = "application/json";
    // A GET sends no body, but "{}" is kept as the call's body for the log rows.
    if (chamada.metodo == "GET") {
        chamada.corpo = "{}";
    } else {
        pedido.body = chamada.corpo;
    }
    net::HttpResponse resposta;
    try {
        resposta = s.envia(std::move(pedido));
    } catch (const std::exception& e) {
        // A transport failure becomes ErroChamada with status 0 and the exception's message.
        throw ErroChamada(0, e.what());
    }
    Resposta r;
    r.status = static_cast<int>(resposta.status);
    r.texto = textoResposta(resposta);
    // An answer that is not JSON at all is only unsuccessful; JSON that is not an object is
    // an error of the call.
    try {
        const net::Json j = net::parseJson(r.texto);
        if (!j.is_object()) throw ErroChamada(r.status, r.texto);
    } catch (const ErroChamada&) {
        throw;
    } catch (const Error&) {
    }
    // Success needs both HTTP 200 and a "success" member reading "true"; a 200 with "false" is
    // unsuccessful.
    r.sucesso = r.status == 200 && getCamposJsonString(r.texto, "success") == "true";
    return r;
}

void registraFalha(MonitoringSession& s, const Chamada& chamada, int status,
                   const std::string& identificador, const std::string& resposta,
                   const std::string& linha) {
    s.pendente(status, chamada.corpo, identificador, resposta);
    s.exibirLog(linha, LineColour::Red);
}

}  // namespace nimbo::monitoring

namespace nimbo::monitoring {

void falhaDaChamada(MonitoringSession& s, const Chamada& c, const FalhaChamada& f, int status,
                    const std::string& resposta) {
    // The red line is the failure's prefix, then the answer, then its closing text.
    registraFalha(s, c, status, f.identificador, resposta, f.texto + resposta + f.fecho);
}

// Transport errors, malformed answers and unsuccessful answers are all recorded here and then
// thrown as Abort, so the caller gets only a successful answer.
Resposta exigeSucesso(MonitoringSession& s, Chamada& c, const FalhaChamada& f) {
    Resposta r;
    try {
        r = executa(s, c);
    } catch (const ErroChamada& e) {
        falhaDaChamada(s, c, f, e.status(), e.resposta());
        throw Abort();
    }
    if (!r.sucesso) {
        falhaDaChamada(s, c, f, r.status, r.texto);
        throw Abort();
    }
    return r;
}

// The failure is recorded the same way, but nullopt is returned instead of propagating Abort.
std::optional<Resposta> sucessoOuNada(MonitoringSession& s, Chamada& c, const FalhaChamada& f) {
    try {
        return exigeSucesso(s, c, f);
    } catch (const Abort&) {
        return std::nullopt;
    }
}

}  // namespace nimbo::monitoring
