#pragma once
// The registration query at SEFAZ through the company's NF-e gateway: is a customer's state
// registration enabled? One instance serves a whole check (the multi-order check keeps one,
// never shown); ConsultaCNPJ asks for one tax number at a time.
//
// Results: 0 registration found and enabled, 1 found and not enabled, -1 anything else (no
// gateway settings, gateway unreachable, an error reply, another status). Gateway and reply
// problems never raise; only a database error while reading the customer's state
// registration (a reply with several registrations) reaches the caller.
#include <chrono>
#include <functional>
#include <string>

#include "data/database.h"
#include "net/http_client.h"
#include "registration/sefaz_reply.h"

namespace nimbo::registration {

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };
// "CNPJ", "IE", "CPF".
std::string nomeTipoDocumento(TTipoDocumentoConsulta tipo);

class TF_SEFAZ {
  public:
    explicit TF_SEFAZ(data::Database& db);

    int ConsultaCNPJ(const std::string& CNPJ, const std::string& UF, double CodigoEmpresa);
    // Clears every text of the record and sets Resultado to -1.
    void Inicializa(double CodigoEmpresa);

    // The company the caller named (the gateway settings are those of the session's
    // current company, whatever this says).
    double CodigoEmpresa = 0;
    TTipoDocumentoConsulta TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    std::string Documento;
    int Resultado = -1;
    TXMLCadastro XMLCadastro;

    // The window's progress label; onProgresso sees each text as it is set.
    std::string LProgresso;
    std::function<void(const std::string&)> onProgresso;
    // Called while the gateway request waits, so a window can repaint.
    std::function<void()> aguardando;

    // How long the gateway may keep the answer waiting with nothing arriving.
    static constexpr std::chrono::milliseconds kTempoLeitura{12000};
    // How long one whole query may take unless the installation settings say otherwise
    // ([nfe] tempo_total, in seconds): a gateway that sends a few bytes now and then never
    // trips the wait above, and the check of an export waits for every customer in turn.
    static constexpr std::chrono::seconds kTempoTotalPadrao{25};
    // Changed only by tests, which cannot wait twelve seconds for every time-out.
    void setTempoLeitura(std::chrono::milliseconds tempo) { http_.options().readTimeout = tempo; }

  private:
    void progresso(const std::string& texto);
    // Fills `r` from the gateway (or the cache) for one tax number and state.
    void consultaGateway(const std::string& cnpj, const std::string& uf, TXMLCadastro& r);
    // A reply with several registrations: walks them to the customer's own or an enabled one.
    int percorreInscricoes(const std::string& cnpj);
    std::string cidadeDoMunicipio(const std::string& cMun, const std::string& uf);

    data::Database& db_;
    net::HttpClient http_;
};

}  // namespace nimbo::registration
