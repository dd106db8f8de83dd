// The HTTP client against small servers on 127.0.0.1: what a request carries, statuses,
// time-outs, cancelling, refused connections, proxies from the environment, TLS
// verification, and what it refuses to send.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "net/http_client.h"

namespace nimbo::net {
namespace {

using namespace std::chrono_literals;

// A server of the test's own on a free port, stopped (and any waiting handler released)
// when the test ends.
class LocalServer {
  public:
    // The default argument builds a plain HTTP server, and the HTTPS test passes an
    // httplib::SSLServer here, since the rest of the class goes only through the httplib::Server
    // interface.
    explicit LocalServer(std::unique_ptr<httplib::Server> server = nullptr)
        : server_(server ? std::move(server) : std::make_unique<httplib::Server>()) {}
    // The steps run in this order on purpose: release() first, so a handler blocked in hold()
    // returns at once instead of waiting out its 5 s; then stop(), which makes listen_after_bind()
    // return; then join the listening thread.
    ~LocalServer() {
        release();
        server_->stop();
        if (thread_.joinable()) thread_.join();
    }
    httplib::Server& operator*() { return *server_; }
    httplib::Server* operator->() { return server_.get(); }

    // Binds before listening so the port is known before any request is made. The loop then waits
    // until the server runs, so the first request does not race the listener.
    void start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        // bind_to_any_port gives -1 when no port is free. ASSERT_GT only leaves start(), so the
        // test goes on and fails on its own requests.
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(1ms);
    }
    // Gives a URL for path on the bound port. It is only meaningful after start(), because port_
    // is 0 until then.
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Blocks a handler until the test ends (or 5 s pass).
    void hold() {
        std::unique_lock lock(mutex_);
        // Waits for the flag, not only for a notification, so a release() that came earlier is not
        // missed. The flag is never reset, so after one release every later hold() returns at
        // once.
        released_.wait_for(lock, 5s, [this] { return releasedFlag_; });
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            releasedFlag_ = true;
        }
        released_.notify_all();
    }

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool releasedFlag_ = false;
};

// A port on which nothing listens.
int closedPort() {
    // Binding with sin_port left at 0 lets the kernel pick a free port, and getsockname reads it
    // back. The socket is closed without ever listening, so a connection to that port is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Returns the kind of HttpError that send throws and, when message is given, copies what() into
// it. If send does not throw, a non-fatal failure is recorded and Status is returned, so the
// caller's own comparison still runs.
HttpError::Kind failureKind(const HttpClient& client, const HttpRequest& request,
                            std::string* message = nullptr) {
    try {
        client.send(request);
    } catch (const HttpError& e) {
        if (message) *message = e.what();
        return e.kind();
    }
    ADD_FAILURE() << "the call did not fail: " << request.url;
    return HttpError::Kind::Status;
}

// Holds the last request the echo handler saw. Each request overwrites it, so tests read it right
// after each send.
struct Received {
    std::string method, target, authorization, contentType, custom, body;
};

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Handlers run on the server's threads, so received, requests and ports are written under
        // the mutex. Each test takes the same mutex before reading them.
        auto echo = [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            received = {req.method,
                        req.target,
                        req.get_header_value("Authorization"),
                        req.get_header_value("Content-Type"),
                        req.get_header_value("X-Nimbo"),
                        req.body};
            ++requests;
            // The client-side port of each request is recorded, so the connection-sharing test can
            // tell whether two calls used the same TCP connection.
            ports.push_back(req.remote_port);
            res.set_content("ok", "text/plain");
        };
        server->Get("/eco", echo);
        server->Post("/eco", echo);
        server->Put("/eco", echo);
        server->Delete("/eco", echo);
        // The handler sets a 404 with a body, which shows whether the client returns error
        // statuses as answers.
        server->Get("/ausente", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nada aqui", "text/plain");
        });
        server->Get("/lento", [this](const httplib::Request&, httplib::Response& res) {
            // The handler blocks until the test ends (or 5 s pass), which is longer than any read
            // timeout set below.
            server.hold();
            res.set_content("tarde", "text/plain");
        });
        // A few bytes now and then, for as long as anyone listens.
        server->Get("/gotejando", [](const httplib::Request&, httplib::Response& res) {
            // One byte goes out every 50 ms. Returning false once the sink is no longer writable
            // ends the stream after the client gives up.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(50ms);
                return sink.is_writable() && sink.write("x", 1);
            });
        });
        // The 5000-byte body is used by the response-size limit test.
        server->Get("/grande", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        server.start();
    }

    LocalServer server;
    std::mutex mutex;
    Received received;
    int requests = 0;
    std::vector<int> ports;
};

// Each case checks one method end to end: the headers, the body and the Authorization line. The
// expected Authorization is empty for cases whose request sets no authentication.
TEST_F(HttpClientTest, SendsMethodHeadersBodyAndAuthentication) {
    struct Case {
        HttpRequest request;
        const char* authorization;
    };
    HttpRequest get{.method = "GET", .url = server.url("/eco?a=1&b=%2F")};
    get.headers = {{"X-Nimbo", "valor"}};
    get.auth = HttpAuth::Basic;
    get.user = "edoc";
    get.password = "s3nh@:x";
    HttpRequest post{.method = "POST",
                     .url = server.url("/eco"),
                     .body = "{\"a\":1}",
                     .contentType = "application/json"};
    post.auth = HttpAuth::Bearer;
    post.token = "tok.en";
    HttpRequest put{.method = "PUT",
                    .url = server.url("/eco"),
                    .body = "x=1",
                    .contentType = "application/x-www-form-urlencoded"};
    HttpRequest del{.method = "DELETE", .url = server.url("/eco")};
    const Case cases[] = {
        {get, "Basic ZWRvYzpzM25oQDp4"},  // edoc:s3nh@:x
        {post, "Bearer tok.en"},
        {put, ""},
        {del, ""},
    };
    HttpClient client;
    for (const Case& c : cases) {
        const HttpResponse r = client.send(c.request);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, "ok");
        std::lock_guard lock(mutex);
        EXPECT_EQ(received.method, c.request.method);
        // The expected target is everything from "/eco" onward, so the query "?a=1&b=%2F" must
        // reach the server exactly as written, with no re-escaping.
        EXPECT_EQ(received.target, c.request.url.substr(c.request.url.find("/eco")));
        EXPECT_EQ(received.authorization, c.authorization) << c.request.method;
        // GET and DELETE set no contentType, so the server must see no Content-Type header at all.
        EXPECT_EQ(received.contentType, c.request.contentType) << c.request.method;
        EXPECT_EQ(received.body, c.request.body);
    }
    std::lock_guard lock(mutex);
    // Four cases produce four requests, which shows each send reached the server exactly once.
    EXPECT_EQ(requests, 4);
}

TEST_F(HttpClientTest, CallsThroughOneClientShareTheConnection) {
    HttpClient client;
    client.send({.url = server.url("/eco")});
    client.send({.url = server.url("/eco")});
    std::lock_guard lock(mutex);
    ASSERT_EQ(ports.size(), 2u);
    // Equal remote ports mean the second call reused the first connection rather than opening a
    // new one.
    EXPECT_EQ(ports[0], ports[1]);
}

TEST_F(HttpClientTest, AnErrorStatusIsAnAnswerUntilSuccessIsRequired) {
    HttpClient client;
    const HttpResponse r = client.send({.url = server.url("/ausente")});
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.reason, "Not Found");
    EXPECT_EQ(r.body, "nada aqui");
    // The server set "Content-Type", so this passes only if the header lookup ignores case.
    EXPECT_EQ(r.header("content-type"), "text/plain");
    try {
        // send itself did not throw on the 404. Only requireSuccess turns a non-2xx status into an
        // HttpError of kind Status.
        requireSuccess(r);
        FAIL() << "404 passed as success";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.kind(), HttpError::Kind::Status);
        EXPECT_STREQ(e.what(), "O serviço respondeu com o status HTTP 404 (Not Found)");
    }
}

TEST_F(HttpClientTest, GivesUpWhenTheAnswerDoesNotComeAndLetsTheCallerPaintMeanwhile) {
    int waits = 0;
    // ++waits > 0 always returns true, so the callback never cancels. Only the 300 ms read timeout
    // can end the call against the handler held for up to 5 s.
    HttpClient client({.readTimeout = 300ms, .onWait = [&] { return ++waits > 0; }});
    std::string message;
    EXPECT_EQ(failureKind(client, {.url = server.url("/lento")}, &message),
              HttpError::Kind::Timeout);
    // More than one call shows onWait runs repeatedly while the client waits, not just once.
    EXPECT_GT(waits, 1);
    EXPECT_NE(message.find("não respondeu em 300 ms"), std::string::npos) << message;
}

TEST_F(HttpClientTest, AnAnswerThatTricklesInEndsAtTheWholeCallDeadline) {
    // A byte arrives every 50 ms, which is well under the 300 ms read timeout. So only the 700 ms
    // total deadline can stop the endless chunked answer.
    HttpClient client({.readTimeout = 300ms, .totalTimeout = 700ms});
    std::string message;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(failureKind(client, {.url = server.url("/gotejando")}, &message),
              HttpError::Kind::Timeout);
    // The 5 s bound shows the call ended at the deadline and not when the server's hold expired.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_NE(message.find("não completou a resposta em 700 ms"), std::string::npos) << message;
}

TEST_F(HttpClientTest, TheWaitingCallbackCanCancel) {
    int waits = 0;
    // The callback returns true for the first and second calls and false for the third. The client
    // must stop there, so waits is exactly 3.
    HttpClient client({.onWait = [&] { return ++waits < 3; }});
    EXPECT_EQ(failureKind(client, {.url = server.url("/lento")}), HttpError::Kind::Cancelled);
    EXPECT_EQ(waits, 3);
}

TEST_F(HttpClientTest, ARefusedConnectionNamesTheServiceAndNoCredentials) {
    const int port = closedPort();
    HttpRequest r{.url = "http://127.0.0.1:" + std::to_string(port) + "/x?cnpj=1"};
    r.auth = HttpAuth::Basic;
    r.user = "edoc";
    r.password = "segredo-do-gateway";
    std::string message;
    EXPECT_EQ(failureKind(HttpClient(), r, &message), HttpError::Kind::Connect);
    // The message must name host:port, but neither the password nor any other credential text.
    EXPECT_NE(message.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << message;
    EXPECT_EQ(message.find("segredo"), std::string::npos) << message;
}

TEST_F(HttpClientTest, CallsToThisMachineIgnoreProxiesFromTheEnvironment) {
    // Every proxy variable points at a closed port, so the call would fail with Connect if the
    // client used any of them.
    const std::string deadProxy = "http://127.0.0.1:" + std::to_string(closedPort());
    const char* names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"};
    // Both no_proxy spellings are cleared, so no exemption from the environment can explain a
    // direct connection.
    for (const char* n : names) ::setenv(n, deadProxy.c_str(), 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    HttpClient client;
    HttpResponse r;
    // EXPECT_NO_THROW catches a throw, so the variables below are always unset again before the
    // test ends.
    EXPECT_NO_THROW(r = client.send({.url = server.url("/eco")}));
    for (const char* n : names) ::unsetenv(n);
    EXPECT_EQ(r.status, 200);
    // "localhost" and the whole 127/8 count as this machine; other names do not.
    EXPECT_TRUE(isLoopbackHost("localhost"));
    EXPECT_TRUE(isLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(isLoopbackHost("127.1.2.3"));
    EXPECT_TRUE(isLoopbackHost("[::1]"));
    EXPECT_FALSE(isLoopbackHost("127.0.0.1.example.com"));
    EXPECT_FALSE(isLoopbackHost("10.0.0.1"));
}

// Each request is refused before anything is sent: a header value carrying CR LF, a Bearer token
// with a newline, and URLs with file or ftp schemes.
TEST_F(HttpClientTest, RefusesWhatItCannotSendSafely) {
    HttpClient client;
    HttpRequest injected{.url = server.url("/eco")};
    injected.headers = {{"grupo", "g1\r\nX-Nimbo: injetado"}};
    HttpRequest badToken{.url = server.url("/eco")};
    badToken.auth = HttpAuth::Bearer;
    badToken.token = "abc\ndef";
    std::string message;
    EXPECT_EQ(failureKind(client, injected), HttpError::Kind::Request);
    EXPECT_EQ(failureKind(client, badToken, &message), HttpError::Kind::Request);
    // The message for the bad token must not echo the token.
    EXPECT_EQ(message.find("abc"), std::string::npos) << message;
    EXPECT_EQ(failureKind(client, {.url = "file:///etc/passwd"}), HttpError::Kind::Request);
    EXPECT_EQ(failureKind(client, {.url = "ftp://127.0.0.1/"}), HttpError::Kind::Request);
    std::lock_guard lock(mutex);
    // Zero requests shows that no refused call reached the server.
    EXPECT_EQ(requests, 0);
}

TEST_F(HttpClientTest, RefusesAnAnswerLargerThanAllowed) {
    HttpClient client({.maxResponseBytes = 1000});
    EXPECT_EQ(failureKind(client, {.url = server.url("/grande")}), HttpError::Kind::Transfer);
    // options() gives a reference that can be changed, and the raised limit applies to the next
    // send. Exactly 5000 bytes passes, so a body equal to the limit is allowed.
    client.options().maxResponseBytes = 5000;
    EXPECT_EQ(client.send({.url = server.url("/grande")}).body.size(), 5000u);
}

TEST(HttpsTest, TheServerCertificateIsVerified) {
    // NIMBO_TEST_CERT and NIMBO_TEST_KEY come from the build. The same certificate is later named
    // as the trusted authority.
    LocalServer server(std::make_unique<httplib::SSLServer>(NIMBO_TEST_CERT, NIMBO_TEST_KEY));
    server->Get("/x", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("seguro", "text/plain");
    });
    server.start();
    // A certificate no known authority signed is refused...
    std::string message;
    EXPECT_EQ(failureKind(HttpClient(), {.url = server.url("/x", "https")}, &message),
              HttpError::Kind::Tls);
    EXPECT_NE(message.find("conexão segura"), std::string::npos) << message;
    // ...and accepted once its authority is named.
    HttpClient trusting({.caFile = NIMBO_TEST_CERT});
    EXPECT_EQ(trusting.send({.url = server.url("/x", "https")}).body, "seguro");
}

// Each case gives the Content-Type, the raw body, the strict result and the lossy result. bodyText
// yields nullopt when the bytes cannot be taken as text, and bodyTextLossy replaces each bad byte
// with EF BF BD, the UTF-8 replacement character.
TEST(BodyText, DecodesByTheHeaderThenTheXmlPrologThenTheBytes) {
    const std::string latinProlog = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>A\xC7O</a>";
    const std::string utf8Prolog = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>AÇO</a>";
    struct {
        const char* contentType;
        std::string body;
        std::optional<std::string> text;
        std::string lossy;
    } cases[] = {
        {"text/xml; charset=utf-8", "A\xC3\x87O", "AÇO", "AÇO"},
        {"application/xml", "A\xC3\x87O", "AÇO", "AÇO"},
        {"text/xml; charset=ISO-8859-1", "A\xC7O", "AÇO", "AÇO"},
        {"text/xml; charset=\"windows-1252\"", "\x93x\x94", "“x”", "“x”"},
        // Undeclared: UTF-8 when it is, else the old HTTP default for text.
        {"text/xml", "A\xC7O", "AÇO", "AÇO"},
        {"text/html", "A\xC3\x87O", "AÇO", "AÇO"},
        {"", "A\xC7O", "AÇO", "AÇO"},
        // The prolog speaks when the header does not, and is rewritten to the new encoding.
        {"text/xml", latinProlog, utf8Prolog, utf8Prolog},
        {"application/soap+xml", latinProlog, utf8Prolog, utf8Prolog},
        // The header wins over the prolog.
        {"text/xml; charset=utf-8", utf8Prolog, utf8Prolog, utf8Prolog},
        // Declared UTF-8 that is not: refused, and replaced byte by byte in the lossy text.
        {"application/json; charset=utf-8", "{\"a\":\"\xC7\"}", std::nullopt,
         "{\"a\":\"\xEF\xBF\xBD\"}"},
        {"application/json", "{\"a\":\"\xC7\"}", std::nullopt, "{\"a\":\"\xEF\xBF\xBD\"}"},
        // UTF-16, or any NUL: never text, and no NUL reaches a log.
        {"text/xml", std::string("<\0a\0>\0", 6), std::nullopt,
         "<\xEF\xBF\xBD"
         "a\xEF\xBF\xBD>\xEF\xBF\xBD"},
        {"text/xml; charset=utf-16", "<a/>", std::nullopt, "<a/>"},
        {"text/plain; charset=utf-8", "", "", ""},
    };
    for (const auto& c : cases) {
        HttpResponse r;
        // An empty contentType sets no header at all, so the "" case checks decoding when no
        // header is present.
        if (*c.contentType) r.headers = {{"Content-Type", c.contentType}};
        r.body = c.body;
        EXPECT_EQ(bodyText(r), c.text) << c.contentType << " " << c.body;
        EXPECT_EQ(bodyTextLossy(r), c.lossy) << c.contentType << " " << c.body;
    }
    // A leading UTF-8 byte-order mark is skipped, single quotes are read, and the name comes back
    // in lower case.
    EXPECT_EQ(xmlPrologEncoding("\xEF\xBB\xBF<?xml version='1.0' encoding='Windows-1252'?><a/>"),
              "windows-1252");
    // An encoding attribute on an ordinary element, or after a prolog that has none, is not a
    // prolog encoding, so the result is empty.
    EXPECT_EQ(xmlPrologEncoding("<a encoding=\"x\"/>"), "");
    EXPECT_EQ(xmlPrologEncoding("<?xml version=\"1.0\"?><a encoding=\"x\"/>"), "");
}

}  // namespace
}  // namespace nimbo::net
