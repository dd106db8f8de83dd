#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/errors.h"
#include "core/ini_file.h"
#include "data/installation_settings.h"

using namespace nimbo;
using namespace nimbo::data;

TEST(InstallationSettingsTest, ReadsSectionsAndTakesSecretsFromTheEnvironment) {
    IniFile ini = IniFile::parse(
        "; comment\n[Database]\nfolder = /var/lib/nimbo\npostgres=host=db dbname=erp\n"
        "password=from-file\nrole=NIMBO_USER\n[regional]\ndecimal=,\n");
    unsetenv("NIMBO_PG_PASSWORD");
    InstallationSettings s = InstallationSettings::fromIni(ini);
    EXPECT_EQ(s.sqliteFolder, "/var/lib/nimbo");
    EXPECT_EQ(s.pgConninfo, "host=db dbname=erp");
    EXPECT_EQ(s.pgPassword, "from-file");
    EXPECT_EQ(s.role, "NIMBO_USER");
    setenv("NIMBO_PG_PASSWORD", "it's\\secret", 1);
    s = InstallationSettings::fromIni(ini);
    unsetenv("NIMBO_PG_PASSWORD");
    EXPECT_EQ(s.pgPassword, "it's\\secret");
    // The password never sits in the connection string.
    EXPECT_EQ(s.pgConninfo.find("secret"), std::string::npos);
}

TEST(InstallationSettingsTest, MissingFileIsEmptyAndNothingConfiguredIsExplained) {
    InstallationSettings s = InstallationSettings::load("/nonexistent/nimbo.ini");
    EXPECT_TRUE(s.sqliteFolder.empty());
    EXPECT_THROW(s.openDatabase(), nimbo::Error);
}

// A settings file the person named must be read as it stands: one that is missing, is not
// a file, or is not UTF-8 text (binary, UTF-16) stops with an error naming it instead of
// leaving the program on the default database. Only the implicit file may be absent.
TEST(InstallationSettingsTest, NamedFileThatCannotBeReadIsAnErrorNamingIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("nimbo-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "pasta.ini");
    const std::string utf16("\xFF\xFE[\0d\0a\0t\0a\0b\0a\0s\0e\0]\0", 20);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nullopt: not written
    };
    const Case cases[] = {{"ausente.ini", std::nullopt},
                          {"pasta.ini", std::nullopt},
                          {"binario.ini", std::string("\x7F"
                                                      "ELF\x02\x01\0\0",
                                                      8)},
                          {"utf16.ini", utf16},
                          {"latin1.ini", "[database]\nfolder=/dados/Jo\xE3o\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        if (c.bytes) std::ofstream(path, std::ios::binary) << *c.bytes;
        try {
            InstallationSettings::loadNamed(path);
            ADD_FAILURE() << "read";
        } catch (const nimbo::Error& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
        // The implicit file may be absent, nothing else.
        if (std::string(c.name) == "ausente.ini")
            EXPECT_NO_THROW(InstallationSettings::load(path));
        else
            EXPECT_THROW(InstallationSettings::load(path), nimbo::Error);
    }
    std::filesystem::remove_all(dir);
}

// A ";" decimal separator would break the planners' ";"-separated files.
TEST(InstallationSettingsTest, SemicolonAsDecimalSeparatorIsRefused) {
    EXPECT_THROW(applyRegionalSettings(IniFile::parse("[regional]\ndecimal=;\n")), nimbo::Error);
    EXPECT_NO_THROW(applyRegionalSettings(IniFile::parse("[regional]\ndecimal=,\n")));
}
