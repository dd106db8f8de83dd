#pragma once
// The request template every monitoring call follows, and Autenticacao, which prepares the
// authentication those requests carry. Nothing about the services is compiled in but the
// names of their operations: addresses, credentials and tokens come from the integration
// registry.
//
// A call: its progress line in black; its resource read and checked (credentials, resource);
// a fresh request to the resource's address (with a key appended, or placeholders replaced),
// a JSON body ("{}" for GET), the answer read as JSON; success is status 200 with the member
// "success" = "true". What a call does on success or failure is the call's own (its Part's
// table); the template gives the pieces.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datetime.h"
#include "core/errors.h"
#include "data/transaction.h"
#include "monitoring/monitoring_session.h"

namespace nimbo::monitoring {

// Autenticacao: reads the resource "Authenticate" of the API record and sets the session's
// authentication. Letters "P" and "X" use a bearer token, reused while it is valid (120
// minutes after the resource's last log row) or requested anew ("P": JSON operationCode,
// userCode, uuid, answer member "token"; "X": form username, password,
// grant_type=password, answer member "access_token"), kept in the API record and logged;
// any other letter uses basic authentication. False, with its red line and the pending
// record, when the resource or the credentials are missing or the token request failed.
bool Autenticacao(MonitoringSession& s, double idApi, const std::string& recurso);

// Strict calls end the operation with the silent abort on a missing credential or resource;
// lenient calls set vErro and still make the request.
enum class Rigor { Estrita, Tolerante };

struct Chamada {
    std::string recurso;  // resource name the call asks for
    double idApi = 0;
    std::string endereco;                 // the resource's full address
    double idRecurso = 0;                 // the resource's key (0 when it is not registered)
    std::optional<DateTime> dataInicial;  // the resource's pointer (its last log row)
    bool configurada = false;
    std::string metodo = "GET";
    std::string corpo;  // kept for the log and the failure record
};

// Template steps 1 to 3: the progress line, the resource, the configuration checks.
Chamada iniciaChamada(MonitoringSession& s, double idApi, const std::string& recurso,
                      const std::string& linhaProgresso, Rigor rigor = Rigor::Estrita);

// The address with `valor` appended as one path segment (percent-encoded, so a value
// holding "/", "?" or "#" cannot change what is asked).
std::string comSufixo(const std::string& endereco, std::string_view valor);
// The address with every occurrence of each placeholder replaced by its value, encoded as a
// path segment.
std::string comMarcadores(std::string endereco,
                          const std::vector<std::pair<std::string, std::string>>& valores);

struct Resposta {
    int status = 0;
    std::string texto;
    bool sucesso = false;  // status 200 and "success" = "true"
};

// A call that could not complete: no answer (transport failure, time-out), or an answer
// that is JSON but not an object. `resposta` is what the red line shows.
class ErroChamada : public Error {
  public:
    ErroChamada(int status, std::string resposta)
        : Error(resposta), status_(status), resposta_(std::move(resposta)) {}
    int status() const { return status_; }
    const std::string& resposta() const { return resposta_; }

  private:
    int status_;
    std::string resposta_;
};

// Template steps 4 to 7: sends the request (JSON body; GET sends none and keeps "{}" for the
// log), reads the answer and applies the success test. Throws ErroChamada.
Resposta executa(MonitoringSession& s, Chamada& chamada);

// Template step 9: the pending record (status, body sent, identifier, answer) and the red
// line.
void registraFalha(MonitoringSession& s, const Chamada& chamada, int status,
                   const std::string& identificador, const std::string& resposta,
                   const std::string& linha);

}  // namespace nimbo::monitoring

namespace nimbo::monitoring {

// How a call reports its failure: the pending identifier and the red line, made of `texto`,
// the service's answer (or the error's text) and `fecho`.
struct FalhaChamada {
    std::string identificador;
    std::string texto;
    std::string fecho = ", verifique no console de integração";
};

// The failure path of a call: pending record and red line.
void falhaDaChamada(MonitoringSession& s, const Chamada& c, const FalhaChamada& f, int status,
                    const std::string& resposta);

// Sends the call and gives its successful answer. An unsuccessful answer or an error takes
// the failure path and ends with the silent abort.
Resposta exigeSucesso(MonitoringSession& s, Chamada& c, const FalhaChamada& f);
// The same for the calls whose failure makes their result false instead: nothing then.
std::optional<Resposta> sucessoOuNada(MonitoringSession& s, Chamada& c, const FalhaChamada& f);

// What a successful call leaves: its log row's identifier and key, and its green line
// (none when empty).
struct SucessoChamada {
    std::string identificador;
    std::string chave;
    std::string linhaVerde;
};

// The success of a call: its database effects and its log row land together, then its green
// line. An error there takes the call's failure path and goes on up as it is, so the
// operation ends through its handler and nothing of the call is kept.
template <class Efeito>
void concluiChamada(MonitoringSession& s, const Chamada& c, const FalhaChamada& f,
                    const Resposta& r, const SucessoChamada& ok, Efeito&& efeito) {
    try {
        data::Transaction t(s.db());
        efeito();
        s.gravarLogIntegracao(c.recurso, 0, ok.identificador, r.texto, c.corpo, ok.chave, r.status,
                              c.idApi, c.idRecurso, true, true);
        t.commit();
    } catch (const std::exception& e) {
        falhaDaChamada(s, c, f, r.status, e.what());
        throw;
    }
    if (!ok.linhaVerde.empty()) s.exibirLog(ok.linhaVerde, LineColour::Green);
}

}  // namespace nimbo::monitoring
