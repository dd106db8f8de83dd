/*
 * Turns the host's argument list into HostOptions, or throws UsageError with a Portuguese message.
 * Options can be given as "--name value" or as "--name=value". A later repeat of an option
 * overrides an earlier one. Checks that need every option, such as the choice of exactly one
 * database and the valid company and language, run only after the whole list is read, and "--help"
 * skips them.
 */
#include "host_options.h"

#include <charconv>
#include <optional>

namespace nimbo::hostapp {

// Printed by main after a usage error and for --help.
const char* const kHostUsage =
    "uso: nimbo-host --db PASTA | --pg CONEXAO [--company N] [--language N] [--modeless]\n"
    "                 [--screenshots PASTA]\n"
    "  --db PASTA      banco embutido (pasta com um arquivo por esquema)\n"
    "  --pg CONEXAO    servidor PostgreSQL (cadeia de conexão libpq; a senha vem de\n"
    "                  PGPASSWORD ou do arquivo .pgpass)\n"
    "  --company N     empresa padrão da sessão (padrão: 1)\n"
    "  --language N    idioma: 1 português, 2 espanhol, 3 inglês (padrão: 1)\n"
    "  --modeless      abre a janela sem esperar; o programa termina quando ela fecha\n"
    "  --screenshots PASTA  grava uma imagem PNG de cada página da janela em PASTA\n"
    "                  (empresa-N-<página>.png) e a fecha\n";

namespace {

// Parses the whole text as a T. Empty text, trailing characters ("12x"), a leading '+' and values
// out of T's range all make it throw UsageError.
template <typename T>
T number(const std::string& option, const std::string& text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        throw UsageError("valor inválido para " + option + ": \"" + text + "\"");
    return value;
}

}  // namespace

HostOptions parseHostOptions(const std::vector<std::string>& args) {
    HostOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only arguments starting with "--" are split at their first '=': "--company=3" becomes
        // name "--company" and value "3". "-h=x" is not split, so it falls through to the unknown
        // option error.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        // Without an inline value, this takes the next argument whatever it is, so in "--db --pg"
        // the folder is "--pg".
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError("falta o valor de " + name);
            return args[++i];
        };
        // For options that take no value, "--modeless=1" is rejected instead of being ignored.
        auto flag = [&] {
            if (inlineValue) throw UsageError(name + " não recebe valor");
        };
        if (name == "--db") {
            o.sqliteFolder = value();
            if (o.sqliteFolder.empty()) throw UsageError("--db precisa de uma pasta");
        } else if (name == "--pg") {
            o.pgConninfo = value();
            if (o.pgConninfo.empty()) throw UsageError("--pg precisa de uma cadeia de conexão");
        } else if (name == "--company") {
            o.company = number<int>(name, value());
        } else if (name == "--language") {
            o.language = number<int>(name, value());
        } else if (name == "--modeless") {
            flag();
            o.modeless = true;
        } else if (name == "--screenshots") {
            o.screenshots = value();
            if (o.screenshots.empty()) throw UsageError("--screenshots precisa de uma pasta");
        } else if (name == "--help" || name == "-h") {
            flag();
            o.help = true;
        } else {
            // The message shows the argument as given, including any "=value".
            throw UsageError("opção desconhecida: " + args[i]);
        }
    }
    if (o.help) return o;
    // Exactly one database must be chosen. If neither is given, the message asks for one; if both
    // are given, it says to use only one.
    if (o.sqliteFolder.empty() == o.pgConninfo.empty())
        throw UsageError(o.sqliteFolder.empty() ? "informe o banco com --db ou --pg"
                                                : "use --db ou --pg, não os dois");
    if (o.company < 1) throw UsageError("empresa inválida: " + std::to_string(o.company));
    if (o.language < 1 || o.language > 3)
        throw UsageError("idioma inválido: " + std::to_string(o.language) +
                         " (1 português, 2 espanhol, 3 inglês)");
    return o;
}

}  // namespace nimbo::hostapp
