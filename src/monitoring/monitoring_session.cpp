/*
 * Implements the session that an operation threads through its calls. It loads the settings on
 * FormShow, masks secrets in every line, caches integration resources and the bearer token, draws
 * log keys in blocks, and sends requests with the current authentication while timing them.
 * Registry reads and log writes both set the resource last read, which the error path logs
 * against. A log write that moves a pointer also updates the cached copy, and that copy lasts
 * until iniciaOperacao clears the cache.
 */
#include "monitoring/monitoring_session.h"

#include <algorithm>

#include "core/regional_settings.h"
#include "core/value.h"
#include "data/shared_routines.h"

namespace nimbo::monitoring {

// Maps each colour to its word; a value outside the enum falls back to "preto".
std::string_view colourWord(LineColour colour) {
    switch (colour) {
        case LineColour::Black:
            return "preto";
        case LineColour::Red:
            return "vermelho";
        case LineColour::Green:
            return "verde";
        case LineColour::Highlight:
            return "destaque";
    }
    return "preto";
}

// The point written by decimalText is replaced by the workstation's separator, so 12.5 gives
// "12,5" when that separator is a comma.
std::string textoNumero(double valor) {
    std::string texto = decimalText(valor);
    for (char& c : texto)
        if (c == '.') c = RegionalSettings::current().decimalSeparator;
    return texto;
}

MonitoringSession::MonitoringSession(data::Database& db, ProgressLines& lines,
                                     MonitoringOptions options)
    : db_(db), lines_(lines), options_(std::move(options)), http_(options_.http) {}

// An injected clock wins, so token expiry and log timestamps follow it.
DateTime MonitoringSession::agora() const {
    return (options_.clock ? *options_.clock : systemClock()).now();
}

void MonitoringSession::FormShow() {
    parametros_ = leParametrosMonitoramento(db_);
    vIdApi = idApiDoLayout(parametros_);
}

void MonitoringSession::exibirLog(const std::string& texto, LineColour cor) {
    // Counting here is what mostrouLinhaVermelha, and so the operations' red-line result, relies
    // on.
    if (cor == LineColour::Red) ++linhasVermelhas_;
    lines_.exibirLog(mascara_.apply(texto), cor);
}

std::optional<RecursoIntegracao> MonitoringSession::leRecurso(double idApi,
                                                              const std::string& nomeRecurso) {
    // The name becomes the last read even on a cache hit, or when the registry has no such
    // resource.
    ultimoRecurso_ = nomeRecurso;
    if (auto lido = recursos_.find({idApi, nomeRecurso}); lido != recursos_.end())
        return lido->second;
    std::optional<RecursoIntegracao> r = monitoring::leRecurso(db_, idApi, nomeRecurso);
    // A found resource's password joins the mask before it is cached. A missing resource is not
    // cached, so each later request for it reads the registry again.
    if (r) {
        mascara_.addSecret(r->senha);
        recursos_[{idApi, nomeRecurso}] = *r;
    }
    return r;
}

const std::string* MonitoringSession::tokenValido(double idApi) const {
    // Expiry is checked against the session clock on every call, and a token kept for another API
    // counts as none.
    if (!token_ || token_->idApi != idApi || agora() > token_->validade) return nullptr;
    return &token_->token;
}

void MonitoringSession::guardaToken(double idApi, std::string token, DateTime validade) {
    token_ = TokenGuardado{idApi, std::move(token), validade};
}

void MonitoringSession::gravarLogIntegracao(const std::string& nomeRecurso, int tipo,
                                            const std::string& identificador,
                                            const std::string& retorno, const std::string& envio,
                                            const std::string& chave, int status, double idApi,
                                            double idRecurso, bool movePonteiro,
                                            bool naTransacaoDaChamada) {
    ultimoRecurso_ = nomeRecurso;
    const DateTime instante = agora();
    monitoring::gravarLogIntegracao(
        db_,
        {nomeRecurso, tipo, identificador, retorno, envio, chave, status, idApi, idRecurso,
         movePonteiro, proximaChave("NIMBO_MAT.SQ_INTEGRACAO_LOG"), naTransacaoDaChamada},
        mascara_, instante);
    // With no pointer move the cached resource stays as it was read. Otherwise its pointer and
    // start date follow this row's instant, so later calls in the same operation see the moved
    // pointer without rereading the registry.
    if (!movePonteiro) return;
    if (auto lido = recursos_.find({idApi, nomeRecurso}); lido != recursos_.end()) {
        lido->second.ponteiro = textoPonteiro(instante);
        lido->second.dataInicial = DateTime::fromShortDate(lido->second.ponteiro);
    }
}

// Every call leaves a log row, and each key drawn alone is a committed, flushed step of the
// embedded database's counters (a round trip on a server): the keys are drawn a block at a
// time and served from memory. They never leave the database, so those a session ends
// without using are only a gap.
double MonitoringSession::proximaChave(const std::string& sequencia) {
    constexpr size_t kBloco = 32;
    std::vector<double>& livres = chaves_[sequencia];
    if (livres.empty()) {
        livres = data::ProximosSequenciais(db_, sequencia, kBloco);
        // Reversed so that pop_back serves the keys in the order ProximosSequenciais returned
        // them.
        std::reverse(livres.begin(), livres.end());
    }
    const double chave = livres.back();
    livres.pop_back();
    return chave;
}

void MonitoringSession::pendente(int status, std::string envio, std::string identificador,
                                 std::string retorno) {
    vStatusCode = status;
    vJsonEnvio = std::move(envio);
    vIdentificador = std::move(identificador);
    vJsonRetorno = std::move(retorno);
}

net::HttpResponse MonitoringSession::envia(net::HttpRequest request) {
    // Each request takes the session's current scheme. Credentials are copied only for Basic or
    // Bearer; with any other scheme the request's own credential fields stay as given.
    request.auth = autenticacao;
    if (autenticacao == net::HttpAuth::Basic) {
        request.user = usuarioBasico;
        request.password = senhaBasica;
    } else if (autenticacao == net::HttpAuth::Bearer) {
        request.token = accessToken;
    }
    const auto inicio = std::chrono::steady_clock::now();
    // The time is added in the destructor, so a send that throws still counts toward
    // tempoEmChamadas.
    struct Cronometro {
        std::chrono::steady_clock::time_point inicio;
        std::chrono::nanoseconds& total;
        ~Cronometro() { total += std::chrono::steady_clock::now() - inicio; }
    } cronometro{inicio, tempoEmChamadas_};
    net::HttpResponse resposta = http_.send(request);
    // A refused token is not offered again: the next authentication reads the registry.
    if (request.auth == net::HttpAuth::Bearer && resposta.status == 401) esqueceToken();
    return resposta;
}

}  // namespace nimbo::monitoring
