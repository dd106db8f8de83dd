#pragma once
// Where the Visilog route service is and how this installation signs in to it: the
// [visilog] section of the installation settings (docs/configuration.md). The company's
// user and password are not here: they are the company's sales parameters
// (USUARIO_WS_VISILOG, SENHA_WS_VISILOG).
#include <string>

#include "core/ini_file.h"

namespace nimbo::visilog {

// The service's path on the Visilog server.
inline constexpr const char* kCaminhoServico =
    "/Visilog_Rotas_PR_G/Service/VisiLog_Rotas_PRO_WS.asmx";

struct ConfiguracaoVisilog {
    // The server: "http://host[:port]" or "https://host[:port]" (a bare host means http).
    std::string servidor;
    // XML namespace of the messages, and the prefix of the SOAP action (the operation's
    // name is appended to it).
    std::string namespaceMensagens = "http://tempuri.org/";
    std::string prefixoAcao = "http://tempuri.org/";
    // AUT_CONTA (a JSON number) and AUT_LOCAL of the sign-in text.
    long long conta = 212;
    std::string local = "001";
    // Extra certificate authority (PEM) for a server over https.
    std::string caFile;
    // Longest wait for the answer with nothing arriving, in seconds.
    int tempoLeitura = 60;
    // Longest the whole call may take, in seconds: an answer that trickles in a few bytes
    // at a time never trips the wait above.
    int tempoTotal = 120;

    // Reads [visilog]: servidor, namespace, soap_action, aut_conta, aut_local, ca_file,
    // tempo_leitura, tempo_total. Throws Error for a value that is not valid (aut_conta not a
    // whole number, a time that is not from 1 to 3600 seconds).
    static ConfiguracaoVisilog daInstalacao(const IniFile& ini);
    // The same from the process's installation settings.
    static ConfiguracaoVisilog atual();

    // The service's full address; throws Error when the server is not configured.
    std::string enderecoServico() const;
};

}  // namespace nimbo::visilog
