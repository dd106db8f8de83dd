// Signing in to PostgreSQL: the password reaches libpq as a keyword of its own (from the
// settings file or NIMBO_PG_PASSWORD), either form of connection string works with it, no
// message ever shows it, and a server that does not answer ends the wait with a message
// that names it.
#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "core/errors.h"
#include "core/ini_file.h"
#include "data/db_handle.h"
#include "data/installation_settings.h"
#include "support/test_database.h"

namespace nimbo::test {
namespace {

using data::InstallationSettings;

// The socket folder of the test server ("host=..." of NIMBO_TEST_PG).
std::string serverHost() {
    PQconninfoOption* options = PQconninfoParse(postgresServer().c_str(), nullptr);
    std::string host;
    for (const PQconninfoOption* o = options; o && o->keyword; ++o)
        if (std::string(o->keyword) == "host" && o->val) host = o->val;
    PQconninfoFree(options);
    return host;
}

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error";
    return "";
}

TEST(PostgresSignInTest, PasswordFromTheEnvironmentGoesApartWithBothFormsOfConnectionString) {
    if (!postgresAvailable()) GTEST_SKIP() << "NIMBO_TEST_PG not set";
    const std::string secret = "s3cr'et \\ x";
    setenv("NIMBO_PG_PASSWORD", secret.c_str(), 1);
    const InstallationSettings s =
        InstallationSettings::fromIni(IniFile::parse("[database]\npassword=do-arquivo\n"));
    unsetenv("NIMBO_PG_PASSWORD");
    ASSERT_EQ(s.pgPassword, secret);
    const std::string forms[] = {postgresServer() + " dbname=postgres",
                                 "postgresql://postgres@/postgres?host=" + serverHost()};
    for (const std::string& conninfo : forms) {
        SCOPED_TRACE(conninfo);
        auto backend = s.connectPostgres(conninfo);
        auto* conn = static_cast<PGconn*>(backend->handle()->native);
        EXPECT_EQ(std::string(PQpass(conn)), secret);
        EXPECT_EQ(backend->run("SELECT 1", {}).rows.at(0).at(0).asDouble(), 1);
    }
}

TEST(PostgresSignInTest, NoMessageShowsThePassword) {
    InstallationSettings s;
    s.pgPassword = "segredo-123";
    s.pgConnectTimeout = std::chrono::seconds(2);
    const std::string cases[] = {
        "host=db dbname='erp",                          // unbalanced quote
        "host=127.0.0.1 port=1 dbname=erp user=nimbo",  // refused
        "postgresql://u:segredo-123@127.0.0.1:1/erp",   // refused, URI
    };
    for (const std::string& conninfo : cases) {
        SCOPED_TRACE(conninfo);
        const std::string message = errorOf([&] { s.connectPostgres(conninfo); });
        EXPECT_EQ(message.find("segredo-123"), std::string::npos) << message;
        EXPECT_TRUE(message.starts_with("Não foi possível conectar ao servidor PostgreSQL") ||
                    message.starts_with("A cadeia de conexão do servidor PostgreSQL"))
            << message;
    }
}

TEST(PostgresSignInTest, AServerThatDoesNotAnswerEndsTheWaitWithItsName) {
    // A socket that takes connections and never says a word.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 8), 0);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string port = std::to_string(ntohs(addr.sin_port));

    const InstallationSettings s =
        InstallationSettings::fromIni(IniFile::parse("[database]\nconnect_timeout = 2\n"));
    ASSERT_EQ(s.pgConnectTimeout, std::chrono::seconds(2));
    const std::string message = errorOf(
        [&] { s.connectPostgres("host=127.0.0.1 port=" + port + " dbname=erp user=nimbo"); });
    close(listener);
    EXPECT_NE(message.find("\"127.0.0.1:" + port + "/erp\""), std::string::npos) << message;
    EXPECT_NE(message.find("não respondeu em 2 s"), std::string::npos) << message;
    // A time-out that is not a number of seconds is refused, naming the entry.
    const std::string bad = errorOf([] {
        InstallationSettings::fromIni(IniFile::parse("[database]\nconnect_timeout = 10s\n"));
    });
    EXPECT_NE(bad.find("connect_timeout"), std::string::npos) << bad;
}

}  // namespace
}  // namespace nimbo::test
