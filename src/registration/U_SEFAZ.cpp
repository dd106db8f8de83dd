/*
 * Queries a customer's registration at SEFAZ through the company's NF-e gateway and reduces the
 * reply to 0, 1 or -1. ConsultaCNPJ resets the public record and has consultaGateway fill a
 * scratch record from the cache or an HTTP request. It then decides by the reply's status: a
 * single registration is read directly, and several are walked by percorreInscricoes against the
 * customer's own state registration. Gateway, decoding and reply problems become MotivoRetorno
 * with an empty status, which ends in -1, while a DatabaseError is rethrown at each level. The
 * HTTP options are fixed in the constructor and hold for every query of the instance.
 */
#include "registration/U_SEFAZ.h"

#include <charconv>

#include "core/errors.h"
#include "core/text/ascii_text.h"
#include "data/installation_settings.h"
#include "data/query.h"
#include "registration/sefaz_gateway.h"

namespace nimbo::registration {
namespace {

const char* const kSemParametros = "Parametros NFE não configurado para a empresa";

// [nfe] tempo_total: whole seconds, from 1 to 600.
std::chrono::milliseconds tempoTotal(const IniFile& ini) {
    const std::string texto = text::trimText(ini.value("nfe", "tempo_total"));
    if (texto.empty()) return TF_SEFAZ::kTempoTotalPadrao;
    long long segundos = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), segundos);
    if (erro != std::errc() || fim != texto.data() + texto.size() || segundos < 1 || segundos > 600)
        throw Error("Configuração inválida: [nfe] tempo_total = " + texto +
                    " (informe de 1 a 600 segundos).");
    return std::chrono::seconds(segundos);
}

// An empty SituacaoRetorno matches neither 111 nor 112, so every use of this ends the query in -1,
// with motivo as the reason.
void limpaSituacao(TXMLCadastro& r, std::string motivo) {
    r.SituacaoCadastro.clear();
    r.SituacaoRetorno.clear();
    r.MotivoRetorno = std::move(motivo);
}

}  // namespace

std::string nomeTipoDocumento(TTipoDocumentoConsulta tipo) {
    switch (tipo) {
        case TTipoDocumentoConsulta::tdCNPJ:
            return "CNPJ";
        case TTipoDocumentoConsulta::tdIE:
            return "IE";
        case TTipoDocumentoConsulta::tdCPF:
            return "CPF";
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

TF_SEFAZ::TF_SEFAZ(data::Database& db) : db_(db) {
    net::HttpOptions& o = http_.options();
    const IniFile& ini = data::InstallationSettings::current().ini;
    o.readTimeout = kTempoLeitura;
    o.totalTimeout = tempoTotal(ini);
    // A gateway whose certificate comes from the company's own authority is trusted by
    // naming that authority; verification itself is never switched off.
    o.caFile = ini.value("nfe", "ca_file");
    // The client's wait hook forwards to aguardando only when one is set. It captures this, so it
    // is bound to the instance that owns http_.
    o.onWait = [this] {
        if (aguardando) aguardando();
        return true;
    };
}

void TF_SEFAZ::progresso(const std::string& texto) {
    LProgresso = texto;
    if (onProgresso) onProgresso(texto);
}

void TF_SEFAZ::Inicializa(double codigoEmpresa) {
    CodigoEmpresa = codigoEmpresa;
    XMLCadastro = TXMLCadastro{};
    Resultado = -1;
}

int TF_SEFAZ::ConsultaCNPJ(const std::string& CNPJ, const std::string& UF, double codigoEmpresa) {
    progresso("Incializando variáveis de ambiente");
    Inicializa(codigoEmpresa);
    TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    Documento = CNPJ;

    progresso("Manager eDoc Consultando Sefaz");
    // lido gets the whole parsed reply, but only its XML and status are copied up now. The other
    // fields reach XMLCadastro only on a 111 reply, or block by block in percorreInscricoes.
    TXMLCadastro lido;
    try {
        consultaGateway(CNPJ, UF, lido);
        XMLCadastro.XML = lido.XML;
        XMLCadastro.SituacaoRetorno = lido.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = lido.MotivoRetorno;
        progresso("Analisando retorno");
        progresso("Retorno: " + XMLCadastro.SituacaoRetorno + " - " + XMLCadastro.MotivoRetorno);
    } catch (const DatabaseError&) {
        // The database failing is no answer about the customer: the caller reports it,
        // rather than letting the customer through as exempt.
        throw;
    } catch (const std::exception& e) {
        // The settings or the cache could not be read.
        XMLCadastro.SituacaoRetorno.clear();
        XMLCadastro.MotivoRetorno = e.what();
        progresso("Conexão com eDoc falhou");
    }

    const std::string& situacao = XMLCadastro.SituacaoRetorno;
    // A status of one or several registrations without any registration in it says
    // nothing about the customer: it is no reason to block.
    const bool semCadastro = blocosInfCad(XMLCadastro.XML).empty();
    // 111 means one registration: 0 when SituacaoCadastro is "1", else 1. 112 means several,
    // decided by the walk. Anything else gives -1, including a 111 or 112 without any infCad block
    // and the empty status left by an error.
    if (situacao == "111" && !semCadastro) {
        XMLCadastro = lido;
        // CEP is reformatted with a hyphen only on this single-registration path.
        if (!XMLCadastro.CEP.empty()) XMLCadastro.CEP = cepComHifen(XMLCadastro.CEP);
        Resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
    } else if (situacao == "112" && !semCadastro) {
        Resultado = percorreInscricoes(CNPJ);
    } else {
        Resultado = -1;
    }
    return Resultado;
}

void TF_SEFAZ::consultaGateway(const std::string& cnpj, const std::string& uf, TXMLCadastro& r) {
    const std::optional<ParametrosGateway> p = leParametrosGateway(db_);
    if (!p) {
        limpaSituacao(r, kSemParametros);
        return;
    }
    // A cached reply skips the request entirely. A miss, an expired entry or an entry without
    // cStat sends one.
    std::optional<std::string> resposta = respostaEmCache(db_, cnpj, uf);
    try {
        if (!resposta) {
            net::HttpRequest request;
            request.url = enderecoConsulta(*p, cnpj, uf);
            // The company's tax number and group go both as headers and in the query string built
            // by enderecoConsulta.
            request.headers = {{"encode", "true"}, {"cnpj", p->cnpjEmpresa}, {"grupo", p->grupo}};
            request.auth = net::HttpAuth::Basic;
            request.user = p->usuario;
            request.password = p->senha;
            // Any exception from the request, the status check or the decoding is caught below and
            // becomes MotivoRetorno, so only a DatabaseError leaves this method.
            const net::HttpResponse answer = http_.send(request);
            net::requireSuccess(answer);
            resposta = net::bodyText(answer);
            if (!resposta)
                throw Error(
                    "A resposta do gateway NF-e não está em UTF-8 nem na codificação que "
                    "declara");
            r.XML = *resposta;
            // The cache only spares the next query: a reply it cannot keep is still the
            // reply.
            try {
                // This empty catch also swallows a DatabaseError from the cache write, unlike the
                // outer handler.
                guardaEmCache(db_, cnpj, uf, *resposta);
            } catch (const std::exception&) {
            }
        }
        // Set again here so that a cache hit, which skips the block above, also carries the reply.
        r.XML = *resposta;
        // An error reply from the gateway software is not parsed: its message becomes the motivo
        // and the status stays empty.
        if (FindString("EXCEPTION", *resposta) || FindString("EspdManNFeException", *resposta)) {
            limpaSituacao(r, motivoDoErro(*resposta));
            return;
        }
        // City names are looked up in the local database from the municipality code in each
        // registration.
        leRetornoCadastro(*resposta, r, [this](const std::string& cMun, const std::string& uf) {
            return cidadeDoMunicipio(cMun, uf);
        });
    } catch (const DatabaseError&) {
        // A database failure from the settings, the cache read or a city lookup passes up
        // unchanged.
        throw;
    } catch (const std::exception& e) {
        limpaSituacao(r, e.what());
    }
}

int TF_SEFAZ::percorreInscricoes(const std::string& cnpj) {
    // The customer's own state registration decides which of the company's
    // registrations is the customer's.
    data::Query q(db_,
                  "SELECT so_numero(INSCRICAO_ESTADUAL) AS IE FROM NIMBO_FIN.CLIENTE"
                  " WHERE so_numero(CGC) = so_numero(:CNPJ)");
    q.bind("CNPJ", cnpj);
    q.open();
    // With no customer row, ieCliente stays empty, and then only an enabled registration stops the
    // walk.
    const std::string ieCliente = q.isEmpty() ? std::string() : q.field("IE").asString();

    auto cidade = [this](const std::string& cMun, const std::string& uf) {
        return cidadeDoMunicipio(cMun, uf);
    };
    // Each block overwrites the fields of XMLCadastro, so afterwards it holds the block that
    // decided. Example: block A has IE 111 and is not enabled, block B has IE 222 and is enabled.
    // A customer whose IE is 111 stops at A with 1; any other IE goes on to B and gets 0. With no
    // match and no enabled block, the last block's 1 stands.
    int resultado = 1;
    for (std::string_view bloco : blocosInfCad(XMLCadastro.XML)) {
        leBlocoInfCad(bloco, XMLCadastro, cidade);
        resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
        if (resultado == 0) break;
        if (!ieCliente.empty() && somenteDigitos(XMLCadastro.IE) == ieCliente) break;
    }
    return resultado;
}

std::string TF_SEFAZ::cidadeDoMunicipio(const std::string& cMun, const std::string& uf) {
    const std::string codigo = somenteDigitos(cMun);
    // Only a code made wholly of digits, 1 to 9 of them, is looked up. "3550308" is bound as the
    // number 3550308, while "35-50" or an empty code gives an empty city without a query.
    if (codigo.empty() || codigo.size() != cMun.size() || codigo.size() > 9) return {};
    data::Query q(db_,
                  "SELECT DESCRICAO FROM NIMBO_FIN.CIDADE"
                  " WHERE CODIGO_MUNICIPIO_IBGE = :CODIGO AND UF = :UF");
    q.bind("CODIGO", std::stod(codigo)).bind("UF", uf);
    q.open();
    return q.isEmpty() ? std::string() : q.field("DESCRICAO").asString();
}

}  // namespace nimbo::registration
