#pragma once
// The Visilog route service (VisiLog_Rotas_PRO_WS, SOAP 1.1 document/literal, UTF-8): the
// query of the routes planned for a period, getRotasPer, the only operation used. Its answer
// is the route list (JSON text) the Visilog importer reads, or "[]" when there are none.
//
// The company's password travels inside the sign-in text (SeacAut) and nowhere else: it is
// never part of an error message, and this code logs nothing.
#include <functional>
#include <string>
#include <string_view>

#include "core/datetime.h"
#include "net/http_client.h"
#include "routing/visilog/visilog_settings.h"

namespace nimbo::visilog {

// USUARIO_WS_VISILOG and SENHA_WS_VISILOG of the company.
struct CredenciaisVisilog {
    std::string usuario;
    std::string senha;
};

// SeacAut: [{"AUT_CONTA":212,"AUT_LOCAL":"001","AUT_SENHA":"...","AUT_USUARIO":"..."}], the
// members in this order and no blanks between the tokens, written by a JSON writer so that
// a quote or a backslash in a password stays inside its string.
std::string textoSeacAut(const ConfiguracaoVisilog& config, const CredenciaisVisilog& credenciais);

// The getRotasPer request: SeacAut, empty Lote, status and codRota, and the period's texts.
std::string envelopeGetRotasPer(const ConfiguracaoVisilog& config, const std::string& seacAut,
                                const std::string& dataInicial, const std::string& dataFinal);

// The route list in a getRotasPer result: a result beginning with "T" loses its first two
// characters; any other is the list as it stands.
std::string listaDeRotas(std::string_view resultado);

// The route list a getRotasPer answer carries. Throws Error with the reason when the answer
// is not UTF-8 text, not XML, a SOAP fault, an error status or no getRotasPer result.
std::string rotasDaResposta(const net::HttpResponse& resposta);

// "[]": no routes in the period.
inline constexpr const char* kSemRotas = "[]";

class ServicoRotasVisilog {
  public:
    // `aguardando` runs while the call waits (a window keeps painting).
    explicit ServicoRotasVisilog(ConfiguracaoVisilog config, std::function<void()> aguardando = {});

    // getRotasPer for the period, the dates written as the period's fields show them (the
    // workstation's short date). Returns the route list; throws Error with the reason when
    // the service cannot be reached, answers a fault or an error status, or answers
    // something that is not a getRotasPer result.
    std::string getRotasPer(const CredenciaisVisilog& credenciais, DateTime inicio,
                            DateTime fim) const;

  private:
    ConfiguracaoVisilog config_;
    std::function<void()> aguardando_;
};

}  // namespace nimbo::visilog
