/*
 * Turns the CAMINHO_GRAVACAO_ARQUIVO_EXP parameter into an absolute, normalised folder or a
 * refusal message. lePastaExportacao checks, in order, for a blank value, a line break and a
 * trailing blank, then makes the path absolute. pastaExportacao shows any message and hides the
 * progress panel.
 */
#include "routing/export_folder.h"

#include <filesystem>

#include "core/text/ascii_text.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::routing {
namespace {

const char* const kSetting =
    "OPERAÇÃO NÃO PERMITIDA! O \"Caminho Arquivo Exportação\" dos Parâmetros Venda aba "
    "\"Roteirização\" (CAMINHO_GRAVACAO_ARQUIVO_EXP) ";

}  // namespace

PastaExportacao lePastaExportacao(const Value& valor) {
    const std::string texto = valor.isNull() ? std::string() : valor.asString();
    // A null counts as empty, and only blanks count as not set.
    if (text::trimText(texto).empty()) return {{}, remittance::kCaminhoExportacaoNaoConfigurado};
    if (texto.find_first_of("\r\n") != std::string::npos)
        return {{}, std::string(kSetting) + "contém uma quebra de linha. Por favor verifique."};
    // Past the blank check the text is not empty, so back() reads its last character. Leading
    // blanks are not refused.
    if (texto.back() == ' ' || texto.back() == '\t')
        return {{}, std::string(kSetting) + "termina com espaços em branco. Por favor verifique."};
    std::error_code ec;
    std::filesystem::path pasta = std::filesystem::absolute(texto, ec);
    if (ec) return {{}, std::string(kSetting) + "não pôde ser lido: " + ec.message()};
    // lexically_normal resolves "." and ".." as text: "/a/./b/../c" becomes "/a/c".
    return {pasta.lexically_normal().string(), {}};
}

std::string pastaExportacao(RoutingSession& s) {
    const PastaExportacao lida = lePastaExportacao(s.parametro("CAMINHO_GRAVACAO_ARQUIVO_EXP"));
    if (lida.mensagem.empty()) return lida.pasta;
    s.dialogs().error(lida.mensagem);
    s.progress().hide();
    return {};
}

}  // namespace nimbo::routing
