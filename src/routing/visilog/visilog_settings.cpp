/*
 * Reads the [visilog] section of the installation settings into ConfiguracaoVisilog and builds the
 * service's address. Each value is trimmed. Keys read with get keep the struct's defaults when
 * they are absent, while servidor and ca_file are always assigned from value. A whole number must
 * fill the entire trimmed text, and a time must lie from 1 to 3600 seconds; otherwise an Error
 * names the key and the raw value.
 */
#include "routing/visilog/visilog_settings.h"

#include <charconv>

#include "core/errors.h"
#include "core/text/fixed_width.h"
#include "data/installation_settings.h"

namespace nimbo::visilog {
namespace {

const char* const kSecao = "visilog";

long long inteiro(const std::string& chave, const std::string& valor) {
    const std::string texto = text::trimText(valor);
    long long n = 0;
    // from_chars takes a leading minus but no plus sign, and the end check refuses trailing text:
    // "12a" fails, while " 12 " passes once trimmed.
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    if (texto.empty() || erro != std::errc() || fim != texto.data() + texto.size())
        throw Error("Configuração [visilog] " + chave + " inválida: \"" + valor +
                    "\" (espera-se um número inteiro).");
    return n;
}

// A time in whole seconds, from 1 to an hour.
int segundos(const std::string& chave, const std::string& valor) {
    const long long n = inteiro(chave, valor);
    // Zero and negative values are refused as well as anything over an hour: "0", "-5" and "3601"
    // all throw.
    if (n <= 0 || n > 3600)
        throw Error("Configuração [visilog] " + chave + " inválida: \"" + valor +
                    "\" (de 1 a 3600 segundos).");
    // The range check above makes this narrowing exact.
    return static_cast<int>(n);
}

}  // namespace

ConfiguracaoVisilog ConfiguracaoVisilog::daInstalacao(const IniFile& ini) {
    ConfiguracaoVisilog c;
    c.servidor = text::trimText(ini.value(kSecao, "servidor"));
    if (auto v = ini.get(kSecao, "namespace")) c.namespaceMensagens = text::trimText(*v);
    if (auto v = ini.get(kSecao, "soap_action")) c.prefixoAcao = text::trimText(*v);
    if (auto v = ini.get(kSecao, "aut_conta")) c.conta = inteiro("aut_conta", *v);
    if (auto v = ini.get(kSecao, "aut_local")) c.local = text::trimText(*v);
    c.caFile = text::trimText(ini.value(kSecao, "ca_file"));
    if (auto v = ini.get(kSecao, "tempo_leitura")) c.tempoLeitura = segundos("tempo_leitura", *v);
    if (auto v = ini.get(kSecao, "tempo_total")) c.tempoTotal = segundos("tempo_total", *v);
    return c;
}

ConfiguracaoVisilog ConfiguracaoVisilog::atual() {
    return daInstalacao(data::InstallationSettings::current().ini);
}

std::string ConfiguracaoVisilog::enderecoServico() const {
    if (servidor.empty())
        throw Error(
            "O endereço do serviço de rotas do Visilog não está configurado (servidor na seção "
            "[visilog] das configurações da instalação).");
    std::string base = servidor;
    if (base.find("://") == std::string::npos) base = "http://" + base;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + kCaminhoServico;
}

}  // namespace nimbo::visilog
