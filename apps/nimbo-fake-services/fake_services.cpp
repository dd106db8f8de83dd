/*
 * Hosts every twin and the control endpoints on one HTTP server bound to 127.0.0.1. The
 * constructor gives each twin a TwinControl, lets the twin install its routes, and then mounts the
 * control routes. bind() and serve() can run in the caller's thread, or start() runs them in a
 * thread of its own. stop() sets a shared flag under stopMutex_ that ends every wait made through
 * waitUnlessStopping, then stops the server and joins the thread. The JSON helpers turn scenarios
 * and logged requests into the bodies the control endpoints send back.
 */
#include "fake_services.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "twins.h"

namespace nimbo::fake {
namespace {

using Json = nlohmann::ordered_json;

// The body is indented by two spaces and keeps non-ASCII text as UTF-8. Invalid UTF-8 in a logged
// body or header becomes U+FFFD instead of making dump() throw.
void answerJson(httplib::Response& res, const Json& body, int status = 200) {
    res.status = status;
    res.set_content(body.dump(2, ' ', false, Json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

// delay_ms appears only for the slow mode, and times appears for any mode but None. For example,
// slow with a 500 ms delay and times 3 gives {"mode":…, "delay_ms":500, "times":3}.
Json scenarioJson(const Scenario& s) {
    Json j = {{"mode", scenarioName(s.mode)}};
    if (s.mode == Misbehaviour::Slow) j["delay_ms"] = s.delay.count();
    if (s.mode != Misbehaviour::None) j["times"] = s.times;
    return j;
}

Json requestJson(const LoggedRequest& r) {
    // Both start as objects so an empty map shows as {} and not null. A key that repeats keeps the
    // last value assigned.
    Json params = Json::object(), headers = Json::object();
    for (const auto& [k, v] : r.params) params[k] = v;
    for (const auto& [k, v] : r.headers) headers[k] = v;
    // ordered_json keeps the keys in this order in the answer.
    return {{"method", r.method}, {"path", r.path},         {"target", r.target},
            {"params", params},   {"headers", headers},     {"auth", r.authScheme},
            {"user", r.user},     {"password", r.password}, {"body", r.body}};
}

}  // namespace

FakeServices::FakeServices() : FakeServices(makeAllTwins()) {}

// install() receives a reference to the TwinControl before its unique_ptr moves into controls_.
// The reference stays valid because only the pointer moves and the object stays where it is. Every
// control waits through waitUnlessStopping, so stop() cuts its delays short.
FakeServices::FakeServices(std::vector<std::unique_ptr<Twin>> twins) : twins_(std::move(twins)) {
    for (const auto& t : twins_) {
        auto control = std::make_unique<TwinControl>(
            t->name(), [this](std::chrono::milliseconds d) { return waitUnlessStopping(d); });
        t->install(server_, *control);
        controls_.emplace(t->name(), std::move(control));
    }
    // The control routes are mounted after every twin has installed its own.
    mountControl();
    // A client that keeps its connection open must not hold up stop() for long.
    server_.set_keep_alive_timeout(1);
    // Headers and body leave in separate writes: without this the body waits for the
    // client's delayed acknowledgement.
    server_.set_tcp_nodelay(true);
    // An exception that escapes any handler becomes a 500 answer with its what() text. An
    // exception that is not a std::exception keeps the default text.
    server_.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "erro desconhecido";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            res.status = 500;
            res.set_content("nimbo-fake-services: " + what, "text/plain; charset=utf-8");
        });
}

// This is harmless when start() never ran, because stop() joins only a joinable thread.
FakeServices::~FakeServices() {
    stop();
}

int FakeServices::bind(int port) {
    // With port 0, bind_to_any_port returns the port it picked. With any other port, the bool from
    // bind_to_port is mapped to that port or to -1. Either failure leaves a value of 0 or less.
    const int bound = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                                : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound <= 0)
        throw std::runtime_error("não foi possível abrir a porta " + std::to_string(port) +
                                 " em 127.0.0.1");
    // port_ changes only after a successful bind, so baseUrl() shows port 0 until then.
    port_ = bound;
    return bound;
}

void FakeServices::serve() {
    server_.listen_after_bind();
}

int FakeServices::start(int port) {
    const int bound = bind(port);
    // serving_ is set before the thread exists so the wait loop below cannot see false too early.
    // The thread clears it when listen returns, which also ends the wait when listening fails
    // instead of leaving it spinning.
    serving_ = true;
    thread_ = std::thread([this] {
        serve();
        serving_ = false;
    });
    // stop() only reaches a server that is already accepting.
    while (serving_ && !server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

void FakeServices::stop() {
    {
        std::lock_guard lock(stopMutex_);
        // Setting the flag under the mutex means a waiter cannot check the predicate, miss the
        // change and then sleep through notify_all. stopping_ is never cleared, so once stop() has
        // run, every later wait returns at once.
        stopping_ = true;
    }
    stopped_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

bool FakeServices::waitUnlessStopping(std::chrono::milliseconds duration) {
    std::unique_lock lock(stopMutex_);
    // Returns true when the whole duration passed, and false when stop() woke the wait.
    return !stopped_.wait_for(lock, duration, [this] { return stopping_; });
}

std::string FakeServices::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

TwinControl& FakeServices::control(const std::string& twin) {
    // at() throws std::out_of_range for an unknown name.
    return *controls_.at(twin);
}

Twin& FakeServices::twin(const std::string& name) {
    // This is a linear search over twins_, in construction order.
    for (const auto& t : twins_)
        if (t->name() == name) return *t;
    throw std::out_of_range("nenhum serviço simulado se chama " + name);
}

void FakeServices::mountControl() {
    server_.Get("/_control", [this](const httplib::Request&, httplib::Response& res) {
        Json list = Json::array();
        // The twins are listed in the order of twins_, not in the order of the controls_ map.
        for (const auto& t : twins_)
            list.push_back({{"name", t->name()},
                            {"summary", t->summary()},
                            {"scenario", scenarioJson(control(t->name()).scenario())}});
        answerJson(res, {{"twins", list}});
    });
    server_.Post("/_control/reset", [this](const httplib::Request&, httplib::Response& res) {
        for (const auto& t : twins_) {
            // The scenario goes back to its default, the log is cleared and the twin drops its own
            // state, for each twin in turn.
            control(t->name()).setScenario({});
            control(t->name()).clearLog();
            t->reset();
        }
        answerJson(res, {{"reset", true}});
    });
    // The twin named in the path, or a 404 answer.
    auto find = [this](const httplib::Request& req, httplib::Response& res) -> TwinControl* {
        // matches[1] is the name captured by the route pattern. Only lowercase letters, digits and
        // hyphens reach this point, because other names never match the route.
        const auto it = controls_.find(req.matches[1]);
        if (it == controls_.end()) {
            answerJson(res, {{"error", "nenhum serviço simulado se chama " + req.matches[1].str()}},
                       404);
            // find() has already written the 404 answer, so callers must return without touching
            // res.
            return nullptr;
        }
        return it->second.get();
    };
    server_.Post(R"(/_control/([a-z0-9-]+)/scenario)", [find](const httplib::Request& req,
                                                              httplib::Response& res) {
        TwinControl* c = find(req, res);
        if (!c) return;
        // delay_ms and times, when present, override whatever parseScenario set. For example,
        // mode=slow&delay_ms=200&times=2 gives a slow scenario that waits 200 ms.
        auto s = parseScenario(req.get_param_value("mode"));
        if (!s) {
            answerJson(res, {{"error", "modo desconhecido: " + req.get_param_value("mode")}}, 400);
            return;
        }
        try {
            // std::stol and std::stoi throw on text with no leading number or on overflow, and
            // both cases answer 400. They accept a numeric prefix, so "12x" reads as 12.
            if (req.has_param("delay_ms"))
                s->delay = std::chrono::milliseconds(std::stol(req.get_param_value("delay_ms")));
            if (req.has_param("times")) s->times = std::stoi(req.get_param_value("times"));
        } catch (const std::exception&) {
            answerJson(res, {{"error", "delay_ms e times são números inteiros"}}, 400);
            return;
        }
        // The scenario is stored only after every parameter has parsed, so a rejected request
        // leaves the previous scenario in place.
        c->setScenario(*s);
        answerJson(res, {{"twin", c->name()}, {"scenario", scenarioJson(*s)}});
    });
    server_.Post(R"(/_control/([a-z0-9-]+)/reset)",
                 [this, find](const httplib::Request& req, httplib::Response& res) {
                     TwinControl* c = find(req, res);
                     if (!c) return;
                     c->setScenario({});
                     c->clearLog();
                     // twin() looks the twin up by the control's name, so a control and its twin
                     // must share that name.
                     twin(c->name()).reset();
                     answerJson(res, {{"twin", c->name()}, {"reset", true}});
                 });
    server_.Get(R"(/_control/([a-z0-9-]+)/requests)",
                [find](const httplib::Request& req, httplib::Response& res) {
                    TwinControl* c = find(req, res);
                    if (!c) return;
                    Json list = Json::array();
                    // The log is listed in the order requests() returns it.
                    for (const LoggedRequest& r : c->requests()) list.push_back(requestJson(r));
                    answerJson(res, list);
                });
}

}  // namespace nimbo::fake
