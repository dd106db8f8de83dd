#include <gtest/gtest.h>

#include <cstdlib>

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
    // The password never sits in the plain connection string, and is quoted when added.
    EXPECT_EQ(s.pgConninfo.find("secret"), std::string::npos);
    EXPECT_EQ(s.pgConninfoWithPassword(), "host=db dbname=erp password='it\\'s\\\\secret'");
}

TEST(InstallationSettingsTest, MissingFileIsEmptyAndNothingConfiguredIsExplained) {
    InstallationSettings s = InstallationSettings::load("/nonexistent/nimbo.ini");
    EXPECT_TRUE(s.sqliteFolder.empty());
    EXPECT_THROW(s.openDatabase(), nimbo::Error);
}
