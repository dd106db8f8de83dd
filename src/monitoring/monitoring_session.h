#pragma once
// The state of one opening of the monitoring window, without widgets: the company and the
// record the operation works on, the monitoring settings, the authentication every request
// carries, the pending log record an error leaves, and the coloured progress lines. The
// window, the batch command and the tests drive the same object.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/datetime.h"
#include "data/database.h"
#include "monitoring/integration_registry.h"
#include "monitoring/monitoring_settings.h"
#include "monitoring/progress_lines.h"
#include "monitoring/secret_mask.h"
#include "net/http_client.h"

namespace nimbo::monitoring {

struct MonitoringOptions {
    // Time-outs are the HTTP client's defaults; a window sets onWait so it keeps painting.
    net::HttpOptions http;
    // Local date and time (token validity, log timestamps, pointers); this machine's clock
    // when null.
    const Clock* clock = nullptr;
};

class MonitoringSession {
  public:
    MonitoringSession(data::Database& db, ProgressLines& lines, MonitoringOptions options = {});

    data::Database& db() { return db_; }
    DateTime agora() const;

    // FormShow: company 1's monitoring settings, and vIdApi from the letter.
    void FormShow();
    const ParametrosMonitoramento& parametros() const { return parametros_; }
    const std::string& letra() const { return parametros_.layoutIntegracao; }

    // exibirLog: one line in its colour, secrets masked.
    void exibirLog(const std::string& texto, LineColour cor);
    // Whether any red line was shown since the session began.
    bool mostrouLinhaVermelha() const { return linhasVermelhas_ > 0; }

    // Q_ParametrosIntegracao for (API, resource); it becomes the resource last read. Within
    // one operation a resource found is read from the registry once: the calls of an order's
    // items ask for the same resource each, and its pointer, the one thing of it the
    // operation changes, is kept up to date here as the log rows move it.
    std::optional<RecursoIntegracao> leRecurso(double idApi, const std::string& nomeRecurso);
    const std::string& ultimoRecursoLido() const { return ultimoRecurso_; }
    void marcaRecursoLido(const std::string& nomeRecurso) { ultimoRecurso_ = nomeRecurso; }
    // A new operation reads the registry afresh.
    void iniciaOperacao() { recursos_.clear(); }
    // Forgets what was read of a resource (its token or pointer changed otherwise).
    void esqueceRecurso(double idApi, const std::string& nomeRecurso) {
        recursos_.erase({idApi, nomeRecurso});
    }

    // The bearer token this session obtained or found in the registry, kept until it is no
    // longer valid (120 minutes after the log row that dates it) or the service refuses it;
    // then the next authentication reads the registry again, and so sees a token another
    // workstation obtained meanwhile. Null when there is none for the API.
    const std::string* tokenValido(double idApi) const;
    void guardaToken(double idApi, std::string token, DateTime validade);
    void esqueceToken() { token_.reset(); }

    // gravarLogIntegracao with the session's clock and mask; the resource it reads becomes
    // the resource last read. `idRecurso`: the resource's key when the caller has just read
    // it. `movePonteiro` false for the pending record of a failed operation.
    // `naTransacaoDaChamada`: written inside the transaction of a call, which undoes all of
    // it on an error (see LinhaLog).
    void gravarLogIntegracao(const std::string& nomeRecurso, int tipo,
                             const std::string& identificador, const std::string& retorno,
                             const std::string& envio, const std::string& chave, int status,
                             double idApi, double idRecurso = 0, bool movePonteiro = true,
                             bool naTransacaoDaChamada = false);

    // A failure's pending record: status, body sent and identifier (and the answer, so the
    // error path logs what the service said).
    void pendente(int status, std::string envio, std::string identificador,
                  std::string retorno = {});

    // Secrets known to the session (the registry's password, the tokens seen) are masked in
    // every line and log row.
    SecretMask& mascara() { return mascara_; }

    // Sends through the session's client with the authentication Autenticacao set.
    net::HttpResponse envia(net::HttpRequest request);
    // While the session waits for something else than an answer (another workstation's
    // lock): the window keeps painting, as it does while a request waits.
    void aguardando() {
        if (options_.http.onWait) options_.http.onWait();
    }
    // The next key of a sequence whose keys never leave the database (log rows, the orders'
    // export marks): drawn a block at a time and served from memory.
    double proximaChave(const std::string& sequencia);

    // Time spent waiting for answers since the session began.
    std::chrono::nanoseconds tempoEmChamadas() const { return tempoEmChamadas_; }

    // Authentication every request of the operation carries (set by Autenticacao).
    net::HttpAuth autenticacao = net::HttpAuth::None;
    std::string usuarioBasico;
    std::string senhaBasica;

    // Window fields.
    double vCodigoEmpresa = 0;
    double vSequencialPedido = 0;
    double vSequencialRomaneio = 0;
    int vIdApi = 0;
    int vStatusCode = 0;
    bool vErro = false;
    bool vExisteTransportadora = false;
    std::string actionButton;
    std::string vJsonEnvio;
    std::string vJsonRetorno;
    std::string vIdentificador;
    std::string accessToken;
    double vCodigoCliente = 0;
    double vSequencialTipoCliente = 0;
    double vSequencialProduto = 0;
    double vSequencialItemPedido = 0;
    std::string vIdRota;

  private:
    struct TokenGuardado {
        double idApi = 0;
        std::string token;
        DateTime validade;
    };

    data::Database& db_;
    ProgressLines& lines_;
    MonitoringOptions options_;
    net::HttpClient http_;
    ParametrosMonitoramento parametros_;
    SecretMask mascara_;
    std::string ultimoRecurso_;
    int linhasVermelhas_ = 0;
    std::chrono::nanoseconds tempoEmChamadas_{0};
    std::map<std::string, std::vector<double>> chaves_;  // keys drawn, still to use, last first
    std::map<std::pair<double, std::string>, RecursoIntegracao> recursos_;  // this operation's
    std::optional<TokenGuardado> token_;
};

// A number as the data access layer writes it for the log's key and the lines: the shortest
// decimal form ("0", "1234", "12,5" with the workstation's decimal separator).
std::string textoNumero(double valor);

}  // namespace nimbo::monitoring
