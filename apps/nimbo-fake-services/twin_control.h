#pragma once
// What every twin gets from the host: the scenario it plays (answer normally, refuse the
// login, fail with 500, answer slowly, answer garbage) and the log of the requests it
// received, both reachable through the control endpoints and the command line.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>

namespace nimbo::fake {

enum class Misbehaviour {
    None,         // answer as the service would
    RefuseLogin,  // 401 with a Basic challenge, whatever the credentials
    Fail,         // 500 with a short text
    Slow,         // wait `delay`, then answer as the service would
    Garbage,      // 200 with a text that is neither XML nor JSON
};

struct Scenario {
    Misbehaviour mode = Misbehaviour::None;
    // How long Slow waits: by default past every client's read time-out.
    std::chrono::milliseconds delay{15000};
    // Requests the scenario applies to before the twin behaves again; -1: all of them.
    int times = -1;
};

// "normal", "refuse-login", "fail", "slow", "slow:2000" (delay in ms), "garbage".
std::optional<Scenario> parseScenario(const std::string& text);
std::string scenarioName(Misbehaviour mode);

// One request as the twin received it. The password of a Basic login is not kept: only
// the user name and whether a password came with it.
struct LoggedRequest {
    std::string method;
    std::string path;
    std::string target;  // path and query exactly as sent (still percent-encoded)
    std::vector<std::pair<std::string, std::string>> params;   // query, decoded
    std::vector<std::pair<std::string, std::string>> headers;  // without Authorization
    std::string authScheme;                                    // "Basic", "Bearer" or empty
    std::string user;                                          // Basic user name
    bool password = false;                                     // a Basic password came
    std::string body;

    std::string param(const std::string& name) const;
    std::string header(const std::string& name) const;
};

// The user and password of a Basic Authorization header; nullopt for anything else.
std::optional<std::pair<std::string, std::string>> basicCredentials(const httplib::Request& req);

class TwinControl {
  public:
    // `wait` sleeps up to the given time and returns false when the server is stopping.
    using Wait = std::function<bool(std::chrono::milliseconds)>;
    TwinControl(std::string name, Wait wait);

    const std::string& name() const { return name_; }

    void setScenario(const Scenario& scenario);
    Scenario scenario() const;

    // The handler with the log and the scenario in front of it.
    httplib::Server::Handler guard(httplib::Server::Handler handler);

    std::vector<LoggedRequest> requests() const;
    size_t requestCount() const;
    void clearLog();

    // What the log keeps of a request: a twin whose requests carry a secret masks it here,
    // in the body (a sign-in text) or, for a login form, in the parameters read from it too.
    // By default the request as received.
    using LogFilter = std::function<void(LoggedRequest&)>;
    void setLogFilter(LogFilter filter);
    // The same for the body alone.
    void setBodyFilter(std::function<std::string(const std::string&)> filter);

    // Sleeps as Slow does; false when the server is stopping.
    bool wait(std::chrono::milliseconds duration) const { return wait_(duration); }

  private:
    void record(const httplib::Request& req);
    // The scenario for this request (consuming one of its `times`).
    Misbehaviour take(std::chrono::milliseconds& delay);

    std::string name_;
    Wait wait_;
    mutable std::mutex mutex_;
    Scenario scenario_;
    std::vector<LoggedRequest> log_;
    LogFilter logFilter_;
};

}  // namespace nimbo::fake
