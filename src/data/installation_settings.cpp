/*
 * Builds InstallationSettings from an INI file with environment overrides, holds one process-wide
 * instance that current() loads on first use, and opens the configured database from it. Loading
 * or replacing the current settings also pushes the [regional] entries into
 * RegionalSettings::current(). openDatabase prefers a PostgreSQL connection string over a SQLite
 * folder.
 */
#include "data/installation_settings.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/errors.h"
#include "core/regional_settings.h"

namespace nimbo::data {
namespace {
std::optional<InstallationSettings>& slot() {
    // The optional lets current() tell settings not yet loaded from loaded ones, and the
    // function-local static is built on the first call.
    static std::optional<InstallationSettings> s;
    return s;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A whole number of seconds, 0 or more; the default when the entry is absent or empty.
std::chrono::seconds secondsSetting(const IniFile& ini, const char* section, const char* key,
                                    std::chrono::seconds fallback) {
    const std::string text = ini.value(section, key);
    if (text.empty()) return fallback;
    size_t used = 0;
    long long n = -1;
    try {
        // A stoll failure on non-numeric or overflowing text becomes used = 0, so it reaches the
        // same Error as trailing text. "30" gives 30 s, while "30s", "-1" and "90000" are
        // rejected.
        n = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || n < 0 || n > 86400)
        throw Error("Configuração inválida: [" + std::string(section) + "] " + key + " = " + text +
                    " (informe um número de segundos).");
    return std::chrono::seconds(n);
}
}  // namespace

std::string InstallationSettings::defaultPath() {
    std::string configured = env("NIMBO_CONFIG");
    if (!configured.empty()) return configured;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the bare name is used, resolved against the working
    // directory.
    if (ec) return "nimbo.ini";
    return (exe.parent_path() / "nimbo.ini").string();
}

InstallationSettings InstallationSettings::fromIni(const IniFile& ini) {
    InstallationSettings s;
    s.ini = ini;
    s.sqliteFolder = ini.value("database", "folder");
    s.pgConninfo = ini.value("database", "postgres");
    s.pgPassword = ini.value("database", "password");
    s.role = ini.value("database", "role");
    s.rolePassword = ini.value("database", "role_password");
    // Each fallback is the member's own default, 10 s and 30 s.
    s.pgConnectTimeout = secondsSetting(ini, "database", "connect_timeout", s.pgConnectTimeout);
    s.exportLockWait = secondsSetting(ini, "exportacao", "espera_bloqueio", s.exportLockWait);
    // A non-empty environment variable wins over the INI entry.
    if (!env("NIMBO_PG_PASSWORD").empty()) s.pgPassword = env("NIMBO_PG_PASSWORD");
    if (!env("NIMBO_ROLE_PASSWORD").empty()) s.rolePassword = env("NIMBO_ROLE_PASSWORD");
    return s;
}

InstallationSettings InstallationSettings::load(const std::string& path) {
    return fromIni(IniFile::load(path));
}

InstallationSettings InstallationSettings::loadNamed(const std::string& path) {
    return fromIni(IniFile::loadRequired(path));
}

InstallationSettings& InstallationSettings::current() {
    if (!slot()) {
        // A file named in NIMBO_CONFIG must be there; nimbo.ini beside the program may not.
        slot() = env("NIMBO_CONFIG").empty() ? load(defaultPath()) : loadNamed(defaultPath());
        // Regional settings are applied only when the settings are first loaded, not on later
        // calls.
        applyRegionalSettings(slot()->ini);
    }
    return *slot();
}

void InstallationSettings::setCurrent(InstallationSettings settings) {
    slot() = std::move(settings);
    // Entries the new file lacks leave RegionalSettings as the earlier settings left them.
    applyRegionalSettings(slot()->ini);
}

std::unique_ptr<Backend> InstallationSettings::connectPostgres(const std::string& conninfo) const {
    return data::connectPostgres(conninfo, {pgPassword, pgConnectTimeout});
}

std::unique_ptr<Backend> InstallationSettings::openDatabase() const {
    if (!pgConninfo.empty()) return connectPostgres(pgConninfo);
    // create is false, so a missing folder is not created here.
    if (!sqliteFolder.empty()) return openSqliteFolder(sqliteFolder, false);
    throw Error(
        "Nenhum banco de dados configurado: informe a pasta (folder) ou o servidor (postgres) "
        "na seção [database] do arquivo de configuração.");
}

void applyRegionalSettings(const IniFile& ini) {
    RegionalSettings& r = RegionalSettings::current();
    // Only well-formed entries change RegionalSettings: decimal and thousands need exactly one
    // character, and code_page needs any non-empty text. Anything else leaves the current value.
    if (auto v = ini.get("regional", "decimal"); v && v->size() == 1) {
        // The planners' ";"-separated files could not tell a decimal ";" from a field's end.
        if ((*v)[0] == ';')
            throw Error(
                "Configuração inválida: [regional] decimal = ; (o separador decimal não pode ser "
                "\";\", que separa os campos dos arquivos do roteirizador).");
        r.decimalSeparator = (*v)[0];
    }
    if (auto v = ini.get("regional", "thousands"); v && v->size() == 1)
        r.thousandSeparator = (*v)[0];
    if (auto v = ini.get("regional", "code_page"); v && !v->empty()) r.codePage = *v;
}

}  // namespace nimbo::data
