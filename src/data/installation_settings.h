#pragma once
// Installation settings: where the database is, the role, regional settings and the
// addresses of the services. Read from an INI file: the path in NIMBO_CONFIG, else
// nimbo.ini beside the running program. Secrets may come from the environment instead
// (NIMBO_PG_PASSWORD, NIMBO_ROLE_PASSWORD) and are never printed or logged.
#include <chrono>
#include <memory>
#include <string>

#include "core/ini_file.h"
#include "data/backend.h"

namespace nimbo::data {

struct InstallationSettings {
    // [database]
    std::string sqliteFolder;  // folder=...   (embedded database)
    std::string pgConninfo;    // postgres=... (libpq connection string, without password)
    std::string pgPassword;    // password=... or NIMBO_PG_PASSWORD
    std::string role;          // role=...
    std::string rolePassword;  // role_password=... or NIMBO_ROLE_PASSWORD
    // connect_timeout=...: how long to wait for a server that does not answer (0: for ever).
    std::chrono::seconds pgConnectTimeout{10};
    // [exportacao] espera_bloqueio=...: how long an export waits for another export of the
    // same company to end before it gives up.
    std::chrono::seconds exportLockWait{30};
    IniFile ini;  // every entry, for the sections other layers read

    // The file named by NIMBO_CONFIG, else nimbo.ini beside the program.
    static std::string defaultPath();
    // A missing file gives the defaults; one that cannot be read is an Error naming it.
    static InstallationSettings load(const std::string& path);
    // A file the person named (--config, NIMBO_CONFIG): missing is an Error too.
    static InstallationSettings loadNamed(const std::string& path);
    static InstallationSettings fromIni(const IniFile& ini);
    // The process-wide settings (loaded from defaultPath() on first use).
    static InstallationSettings& current();
    static void setCurrent(InstallationSettings settings);

    // Opens the configured database: PostgreSQL when `pgConninfo` is set, else the folder.
    std::unique_ptr<Backend> openDatabase() const;
    // Connects to the server `conninfo` names (the configured one, or --pg's) with the
    // configured password and connect time-out.
    std::unique_ptr<Backend> connectPostgres(const std::string& conninfo) const;
};

// Applies [regional] entries (decimal, thousands, short_date) to the process settings.
void applyRegionalSettings(const IniFile& ini);

}  // namespace nimbo::data
