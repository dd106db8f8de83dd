/*
 * Implements the host's per-twin control: scenario names parsed from text, Basic credentials read
 * from a request, and a guard placed in front of each twin handler. The guard first records the
 * request, dropping the Authorization header, keeping only whether a Basic password came and
 * passing the entry through the log filter. It then asks take() for the current scenario, which
 * consumes one of its remaining times, and either answers in the handler's place or lets the
 * handler run. Scenario, log and filter are shared by the server's threads under one mutex.
 */
#include "twin_control.h"

#include <cctype>

namespace nimbo::fake {
namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Standard base64 alphabet only; any other character, including whitespace, '-' and '_', yields
// -1.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Collects six bits per character and emits a byte whenever eight are pending; leftover bits are
// dropped, and decoding stops at the first '='. Example: "TWE=" gives T=19 and W=22, which emit 77
// ('M'), then E=4 emits 97 ('a'), so the result is "Ma". An invalid character makes the whole
// result nullopt.
std::optional<std::string> base64Decode(const std::string& text) {
    std::string out;
    int bits = 0, buffer = 0;
    for (char c : text) {
        if (c == '=') break;
        const int v = base64Value(c);
        if (v < 0) return std::nullopt;
        buffer = (buffer << 6) | v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

}  // namespace

// Case-insensitive, so "SLOW:2000" yields Slow with 2000 ms. Only "slow" may carry a colon; plain
// "slow" keeps the default delay, and times stays -1 in every case.
std::optional<Scenario> parseScenario(const std::string& text) {
    Scenario s;
    std::string mode = lower(text);
    if (const size_t colon = mode.find(':'); colon != std::string::npos) {
        const std::string ms = mode.substr(colon + 1);
        mode = mode.substr(0, colon);
        // At most nine digits keeps std::stol within range of a long.
        if (mode != "slow" || ms.empty() || ms.size() > 9) return std::nullopt;
        for (char c : ms)
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        s.delay = std::chrono::milliseconds(std::stol(ms));
    }
    if (mode == "normal")
        s.mode = Misbehaviour::None;
    else if (mode == "refuse-login")
        s.mode = Misbehaviour::RefuseLogin;
    else if (mode == "fail")
        s.mode = Misbehaviour::Fail;
    else if (mode == "slow")
        s.mode = Misbehaviour::Slow;
    else if (mode == "garbage")
        s.mode = Misbehaviour::Garbage;
    else
        return std::nullopt;
    return s;
}

// Gives back the name parseScenario accepts for each mode, without the delay; the final return
// covers enum values outside the listed cases.
std::string scenarioName(Misbehaviour mode) {
    switch (mode) {
        case Misbehaviour::None:
            return "normal";
        case Misbehaviour::RefuseLogin:
            return "refuse-login";
        case Misbehaviour::Fail:
            return "fail";
        case Misbehaviour::Slow:
            return "slow";
        case Misbehaviour::Garbage:
            return "garbage";
    }
    return "normal";
}

// Case-sensitive, first match wins; an absent parameter and an empty one both yield "".
std::string LoggedRequest::param(const std::string& name) const {
    for (const auto& [k, v] : params)
        if (k == name) return v;
    return {};
}

// Names are compared case-insensitively, because HTTP header names are case-insensitive.
std::string LoggedRequest::header(const std::string& name) const {
    const std::string wanted = lower(name);
    for (const auto& [k, v] : headers)
        if (lower(k) == wanted) return v;
    return {};
}

// The scheme is matched case-insensitively and must be followed by exactly one space. The user is
// the text before the first colon and the password is everything after it, so the password may
// itself contain colons. Example: "Basic dTpw" decodes to "u:p", giving ("u", "p").
std::optional<std::pair<std::string, std::string>> basicCredentials(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    if (lower(auth.substr(0, 6)) != "basic ") return std::nullopt;
    const auto decoded = base64Decode(auth.substr(6));
    if (!decoded) return std::nullopt;
    const size_t colon = decoded->find(':');
    if (colon == std::string::npos) return std::nullopt;
    return std::make_pair(decoded->substr(0, colon), decoded->substr(colon + 1));
}

TwinControl::TwinControl(std::string name, Wait wait)
    : name_(std::move(name)), wait_(std::move(wait)) {}

void TwinControl::setLogFilter(LogFilter filter) {
    std::lock_guard lock(mutex_);
    logFilter_ = std::move(filter);
}

void TwinControl::setScenario(const Scenario& scenario) {
    std::lock_guard lock(mutex_);
    scenario_ = scenario;
}

Scenario TwinControl::scenario() const {
    std::lock_guard lock(mutex_);
    return scenario_;
}

std::vector<LoggedRequest> TwinControl::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

size_t TwinControl::requestCount() const {
    std::lock_guard lock(mutex_);
    return log_.size();
}

void TwinControl::clearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

// Replaces any filter set earlier, whole-request filters included.
void TwinControl::setBodyFilter(std::function<std::string(const std::string&)> filter) {
    setLogFilter([filter = std::move(filter)](LoggedRequest& r) { r.body = filter(r.body); });
}

void TwinControl::record(const httplib::Request& req) {
    LoggedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    for (const auto& [k, v] : req.params) r.params.emplace_back(k, v);
    for (const auto& [k, v] : req.headers)
        if (lower(k) != "authorization") r.headers.emplace_back(k, v);
    const std::string auth = req.get_header_value("Authorization");
    // Text before the first space; the whole header when there is no space, and empty when the
    // header is absent.
    r.authScheme = auth.substr(0, auth.find(' '));
    if (const auto credentials = basicCredentials(req)) {
        r.user = credentials->first;
        r.password = !credentials->second.empty();
    }
    r.body = req.body;
    // The filter is copied under the lock and run outside it, so a filter that calls back into
    // this control does not relock the non-recursive mutex.
    LogFilter filter;
    {
        std::lock_guard lock(mutex_);
        filter = logFilter_;
    }
    if (filter) filter(r);
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(r));
}

// The current request still gets the mode; a positive count is decremented only for a mode other
// than None, and at zero the scenario returns to the default. Example: times=2 makes two requests
// misbehave and the third act normally; -1 never runs out.
Misbehaviour TwinControl::take(std::chrono::milliseconds& delay) {
    std::lock_guard lock(mutex_);
    const Misbehaviour mode = scenario_.mode;
    delay = scenario_.delay;
    if (mode != Misbehaviour::None && scenario_.times > 0 && --scenario_.times == 0)
        scenario_ = Scenario{};
    return mode;
}

httplib::Server::Handler TwinControl::guard(httplib::Server::Handler handler) {
    return [this, handler = std::move(handler)](const httplib::Request& req,
                                                httplib::Response& res) {
        // Recording comes first, so refused, failed and garbage answers still appear in the log.
        record(req);
        std::chrono::milliseconds delay{0};
        switch (take(delay)) {
            case Misbehaviour::RefuseLogin:
                res.status = 401;
                res.set_header("WWW-Authenticate", "Basic realm=\"nimbo-fake-services\"");
                res.set_content("Usuário ou senha inválidos", "text/plain; charset=utf-8");
                return;
            case Misbehaviour::Fail:
                res.status = 500;
                res.set_content("Erro interno do serviço (simulado)", "text/plain; charset=utf-8");
                return;
            case Misbehaviour::Garbage:
                res.status = 200;
                res.set_content("Servico temporariamente indisponivel -- tente mais tarde",
                                "text/plain; charset=utf-8");
                return;
            case Misbehaviour::Slow:
                // If the wait is cut short because the server is stopping, the request ends with a
                // bare 503 and the handler is not run.
                if (!wait_(delay)) {
                    res.status = 503;
                    return;
                }
                break;
            case Misbehaviour::None:
                break;
        }
        // Reached only for None and for Slow after a completed wait.
        handler(req, res);
    };
}

}  // namespace nimbo::fake
