/*
 * Simulates the Ravex REST API for tests: token login, idempotent creation of catalogue records, a
 * carrier lookup, and orders with items and routes. Alongside it are /_control endpoints that
 * script refusals, credentials, token expiry, carriers and routes, and that expose the state.
 * Every API handler runs inside install's route wrapper, which takes mutex_ and checks
 * authorisation and queued refusals first. The handle* methods, issueToken, authorised,
 * takeRefusal and planPendingOrders therefore expect the lock to be held already, while the public
 * setters and state lock for themselves. Orders stay pending until a route query turns them into
 * routes.
 */
#include "ravex/ravex_twin.h"

#include <algorithm>
#include <cstdio>

#include "twin_control.h"

namespace nimbo::fake {
namespace {

using Json = RavexTwin::Json;
constexpr const char* kJsonType = "application/json; charset=utf-8";
// Every API path is registered under this prefix.
constexpr const char* kApi = "/ravex/api/v1";

void answer(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    // The JSON is compact, non-ASCII is kept as UTF-8, and invalid UTF-8 in a stored body is
    // replaced instead of making dump throw.
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), kJsonType);
}

void refused(httplib::Response& res, int status, const std::string& message) {
    // Failures answer {"success": false, "message": ...}, and creations answer {"success": true,
    // "data": id} with status 200.
    answer(res, status, Json{{"success", false}, {"message", message}});
}

void created(httplib::Response& res, long id) {
    answer(res, 200, Json{{"success", true}, {"data", id}});
}

std::string digitsOf(const std::string& text) {
    // Punctuation is dropped, so a formatted CNPJ and its bare digits map to the same carrier key.
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A form field's value: "+" is a blank, "%XX" a byte.
std::string formDecode(const std::string& text) {
    // "a%20b+c" decodes to "a b c". A "%" not followed by two hex digits, such as "%zz" or a
    // trailing "%4", is kept as it is.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
                   hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::map<std::string, std::string> formFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // Using <= lets a body that ends in "&" reach one last empty pair, which is skipped. A name
    // without "=" gets "", and when a name repeats, its last value wins.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (!pair.empty())
            fields[formDecode(pair.substr(0, eq))] =
                eq == std::string::npos ? "" : formDecode(pair.substr(eq + 1));
        start = end + 1;
    }
    return fields;
}

// A JSON object body; nullopt for anything else.
std::optional<Json> objectBody(const httplib::Request& req) {
    // A parse error is swallowed, so non-JSON and non-object bodies look the same to callers.
    try {
        Json j = Json::parse(req.body);
        if (j.is_object()) return j;
    } catch (const Json::exception&) {
    }
    return std::nullopt;
}

// A member's text: strings as they are, numbers and booleans as JSON writes them, null and
// absence as "".
std::string text(const Json& body, const char* member) {
    // {"nome": 5} gives "5", and true gives "true", so a number key and its quoted text count as
    // the same key.
    auto it = body.find(member);
    if (it == body.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

// A number when the text is one, so ids and order numbers go out as JSON numbers.
Json numberOrText(const std::string& value) {
    // The limit of 15 digits keeps stoll in range. Leading zeros vanish, so "007" goes out as 7,
    // and "" or any text with a non-digit stays a string.
    if (!value.empty() && value.size() < 16 &&
        value.find_first_not_of("0123456789") == std::string::npos)
        return std::stoll(value);
    return value;
}

// "yyyy-mm-ddThh:mm:ss" of an ISO date-time with milliseconds and Z; empty when malformed.
std::string isoPrefix(const std::string& text) {
    // Only the six fields are checked, and the first 19 characters are returned. When those fields
    // are zero-padded, the prefixes compare as text in time order.
    int y, mo, d, h, mi, s;
    if (text.size() < 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6)
        return {};
    return text.substr(0, 19);
}

}  // namespace

// Seeding from random_device makes the tokens differ from run to run.
RavexTwin::RavexTwin() : random_(std::random_device{}()) {}

std::string RavexTwin::summary() const {
    return "Ravex: monitoramento e rotas (REST em /ravex/api/v1: token, cadastros, pedidos, "
           "rotas)";
}

void RavexTwin::reset() {
    std::lock_guard lock(mutex_);
    credentials_.reset();
    // After a reset there are no credentials, so any non-empty user and password log in. The id
    // counters restart at 7001 for carriers, 400001 for orders and 58001 for routes.
    tokenLifetime_ = std::chrono::hours(24);
    tokens_.clear();
    issued_.clear();
    refusals_.clear();
    collections_.clear();
    carriers_.clear();
    nextCarrierId_ = 7001;
    orders_.clear();
    orderByNumero_.clear();
    nextOrderId_ = 400001;
    routes_.clear();
    nextRouteId_ = 58001;
}

void RavexTwin::refuse(const std::string& resource, Refusal refusal) {
    std::lock_guard lock(mutex_);
    // Refusals queue per resource and are served front first, one entry at a time, by takeRefusal.
    refusals_[resource].push_back(std::move(refusal));
}

void RavexTwin::setCredentials(std::string user, std::string password) {
    std::lock_guard lock(mutex_);
    credentials_ = std::make_pair(std::move(user), std::move(password));
}

void RavexTwin::expireTokens() {
    std::lock_guard lock(mutex_);
    tokens_.clear();
}

void RavexTwin::setTokenLifetime(std::chrono::seconds lifetime) {
    std::lock_guard lock(mutex_);
    tokenLifetime_ = lifetime;
}

void RavexTwin::setCarrier(const std::string& cnpj, bool known, long id) {
    std::lock_guard lock(mutex_);
    // An unknown carrier is remembered as nullopt, so its lookups answer 404 even for a 14-digit
    // CNPJ. A known carrier without a positive id takes the next counter value.
    if (!known) {
        carriers_[digitsOf(cnpj)] = std::nullopt;
        return;
    }
    carriers_[digitsOf(cnpj)] = id > 0 ? id : nextCarrierId_++;
}

void RavexTwin::addRoute(Route route) {
    std::lock_guard lock(mutex_);
    // A route given without an id takes the next route counter value, the same counter that
    // planPendingOrders uses.
    if (route.id.empty()) route.id = std::to_string(nextRouteId_++);
    routes_.push_back(std::move(route));
}

std::string RavexTwin::issueToken() {
    static const char* const kHex = "0123456789abcdef";
    std::string token = "rvx.";
    // A token is "rvx." plus 40 hex digits. It is kept both in tokens_ with its expiry and in
    // issued_, which expireTokens leaves alone, so the control list shows every token since the
    // last reset.
    for (int i = 0; i < 40; ++i) token += kHex[random_() % 16];
    tokens_[token] = std::chrono::steady_clock::now() + tokenLifetime_;
    issued_.push_back(token);
    return token;
}

bool RavexTwin::authorised(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    // A Bearer token must be known and not yet expired. Without one, Basic credentials must be
    // non-empty and must equal the configured pair, and any pair passes when none is configured.
    if (auth.rfind("Bearer ", 0) == 0) {
        auto it = tokens_.find(auth.substr(7));
        return it != tokens_.end() && std::chrono::steady_clock::now() < it->second;
    }
    const auto given = basicCredentials(req);
    if (!given || given->first.empty() || given->second.empty()) return false;
    return !credentials_ || *credentials_ == *given;
}

std::optional<RavexTwin::Refusal> RavexTwin::takeRefusal(const std::string& resource) {
    auto it = refusals_.find(resource);
    if (it == refusals_.end() || it->second.empty()) return std::nullopt;
    // The copy is taken before the count is decremented, and an entry is removed once its count
    // reaches zero or below. With times=3, three calls are refused before the next queued refusal
    // or the handler is reached.
    Refusal r = it->second.front();
    if (--it->second.front().times <= 0) it->second.erase(it->second.begin());
    return r;
}

void RavexTwin::install(httplib::Server& server, TwinControl& control) {
    const std::string api = kApi;
    // The password of a login never reaches the request log.
    control.setLogFilter([api](LoggedRequest& r) {
        if (r.path != api + "/token") return;
        r.body = "(credenciais omitidas)";
        for (auto& [name, value] : r.params)
            if (name == "password") value = "***";
    });

    // Each route behind the scenario, the lock, the refusals and (but for the login) the
    // authorisation.
    auto route = [this, &control](const std::string& resource, bool needsAuth, auto handler) {
        return control.guard([this, resource, needsAuth, handler](const httplib::Request& req,
                                                                  httplib::Response& res) {
            std::lock_guard lock(mutex_);
            if (needsAuth && !authorised(req)) {
                refused(res, 401, "Token inválido ou expirado");
                return;
            }
            if (auto r = takeRefusal(resource)) {
                res.status = r->status;
                res.set_content(r->body, r->contentType);
                return;
            }
            handler(req, res);
        });
    };

    server.Post(api + "/token", route("token", false, [this](const auto& req, auto& res) {
                    handleToken(req, res);
                }));
    struct Creation {
        const char* resource;
        const char* keyMember;
    };
    // Each resource's key member makes its creation idempotent, as handleCreate shows.
    static const Creation creations[] = {
        {"tipo-veiculo", "nome"},       {"veiculo", "placa"},  {"grupo-referencia", "nome"},
        {"ponto-referencia", "codigo"}, {"produto", "codigo"},
    };
    for (const Creation& c : creations) {
        const std::string resource = c.resource, key = c.keyMember;
        server.Post(api + "/" + resource,
                    route(resource, true, [this, resource, key](const auto& req, auto& res) {
                        handleCreate(resource, key, req, res);
                    }));
    }
    // The captured CNPJ reaches handleCarrier as req.matches[1].
    server.Get(api + R"(/transportadora/(.*))",
               route("transportadora", true,
                     [this](const auto& req, auto& res) { handleCarrier(req, res); }));
    server.Post(api + "/pedido", route("pedido", true, [this](const auto& req, auto& res) {
                    handleOrder(req, res);
                }));
    server.Post(api + R"(/pedido/([^/]+)/item)",
                route("item", true, [this](const auto& req, auto& res) { handleItem(req, res); }));
    server.Get(api + "/rota",
               route("rota", true, [this](const auto& req, auto& res) { handleRoutes(req, res); }));
    server.Get(
        api + R"(/rota/([^/]+)/itens)",
        route("itens", true, [this](const auto& req, auto& res) { handleRouteItems(req, res); }));

    // Control endpoints of this twin (not guarded).
    server.Post("/_control/ravex/refuse",
                [this](const httplib::Request& req, httplib::Response& res) {
                    Refusal r;
                    try {
                        // The status and times parameters must parse as integers, or the reply is
                        // 400 and nothing is queued. A non-empty request body becomes the
                        // refusal's body.
                        if (req.has_param("status"))
                            r.status = std::stoi(req.get_param_value("status"));
                        if (req.has_param("times"))
                            r.times = std::stoi(req.get_param_value("times"));
                    } catch (const std::exception&) {
                        answer(res, 400, Json{{"error", "status e times são números inteiros"}});
                        return;
                    }
                    if (!req.body.empty()) r.body = req.body;
                    if (req.has_param("content_type"))
                        r.contentType = req.get_param_value("content_type");
                    refuse(req.get_param_value("resource"), r);
                    answer(res, 200, Json{{"ok", true}});
                });
    server.Post("/_control/ravex/credentials",
                [this](const httplib::Request& req, httplib::Response& res) {
                    setCredentials(req.get_param_value("user"), req.get_param_value("password"));
                    answer(res, 200, Json{{"ok", true}});
                });
    server.Post("/_control/ravex/tokens/expire",
                [this](const httplib::Request&, httplib::Response& res) {
                    expireTokens();
                    answer(res, 200, Json{{"ok", true}});
                });
    server.Post(
        "/_control/ravex/carriers", [this](const httplib::Request& req, httplib::Response& res) {
            long id = 0;
            // atol gives 0 for non-numeric text, which means the next counter value. Any value of
            // known other than "0", including a missing one, counts as known.
            if (req.has_param("id")) id = std::atol(req.get_param_value("id").c_str());
            setCarrier(req.get_param_value("cnpj"), req.get_param_value("known") != "0", id);
            answer(res, 200, Json{{"ok", true}});
        });
    server.Post(
        "/_control/ravex/routes", [this](const httplib::Request& req, httplib::Response& res) {
            try {
                const Json list = Json::parse(req.body);
                // The body may be one route object or an array of them. When a later element
                // throws, the routes already added are kept and the reply is still 400.
                for (const Json& r : list.is_array() ? list : Json::array({list})) {
                    Route route;
                    route.id = r.contains("id") ? text(r, "id") : "";
                    route.placa = text(r, "placa");
                    route.distanciaMetros = r.value("distanciaAjustadaemMetros", 0.0);
                    route.data = text(r, "data");
                    for (const Json& p : r.value("pedidos", Json::array())) {
                        RouteStop stop;
                        stop.numero = text(p, "numero");
                        // A null or absent ordemCarregamento leaves the stop without one, and
                        // handleRouteItems then answers null for it.
                        if (p.contains("ordemCarregamento") && !p["ordemCarregamento"].is_null())
                            stop.ordemCarregamento = p["ordemCarregamento"].get<long>();
                        route.paradas.push_back(stop);
                    }
                    addRoute(std::move(route));
                }
            } catch (const Json::exception& e) {
                answer(res, 400, Json{{"error", e.what()}});
                return;
            }
            answer(res, 200, Json{{"ok", true}});
        });
    server.Get("/_control/ravex/state", [this](const httplib::Request&, httplib::Response& res) {
        answer(res, 200, state());
    });
    server.Get("/_control/ravex/tokens", [this](const httplib::Request&, httplib::Response& res) {
        answer(res, 200, Json(issuedTokens()));
    });
}

void RavexTwin::handleToken(const httplib::Request& req, httplib::Response& res) {
    std::string user, password;
    bool json = false;
    // A JSON object body logs in with userCode and uuid and gets {"token"}. Any other body is read
    // as a form, which needs grant_type=password, and gets an OAuth-style answer with expires_in
    // in seconds.
    if (auto body = objectBody(req)) {
        json = true;
        user = text(*body, "userCode");
        password = text(*body, "uuid");
    } else {
        auto fields = formFields(req.body);
        if (fields["grant_type"] != "password") {
            answer(res, 400, Json{{"error", "unsupported_grant_type"}});
            return;
        }
        user = fields["username"];
        password = fields["password"];
    }
    // An empty user or password always fails, and with no configured pair any other pair succeeds.
    const bool ok =
        !user.empty() && !password.empty() &&
        (!credentials_ || (credentials_->first == user && credentials_->second == password));
    if (!ok) {
        answer(
            res, 400,
            Json{{"error", "invalid_grant"}, {"error_description", "Usuário ou senha inválidos"}});
        return;
    }
    const std::string token = issueToken();
    if (json) {
        answer(res, 200, Json{{"token", token}});
    } else {
        answer(res, 200,
               Json{{"access_token", token},
                    {"token_type", "bearer"},
                    {"expires_in", tokenLifetime_.count()}});
    }
}

void RavexTwin::handleCreate(const std::string& resource, const std::string& keyMember,
                             const httplib::Request& req, httplib::Response& res) {
    const auto body = objectBody(req);
    if (!body) {
        refused(res, 400, "Corpo da requisição não é um objeto JSON");
        return;
    }
    const std::string key = text(*body, keyMember.c_str());
    if (key.empty()) {
        refused(res, 400, "O campo " + keyMember + " é obrigatório");
        return;
    }
    Collection& c = collections_[resource];
    // A repeated key answers the first record's id and does not store the new body, so clients can
    // retry safely.
    if (auto it = c.byKey.find(key); it != c.byKey.end()) {
        created(res, it->second);
        return;
    }
    // Ids count separately per collection, from each Collection's own nextId.
    const long id = c.nextId++;
    c.records.push_back({id, *body});
    c.byKey[key] = id;
    created(res, id);
}

void RavexTwin::handleCarrier(const httplib::Request& req, httplib::Response& res) {
    const std::string cnpj = digitsOf(req.matches[1]);
    auto it = carriers_.find(cnpj);
    // The first lookup of an unseen CNPJ decides its answer and remembers it: 14 digits gets a new
    // id and anything else gets 404. Later lookups repeat the same answer until setCarrier or
    // reset changes it.
    if (it == carriers_.end()) {
        // The directory knows every company (14-digit CNPJ) until told otherwise, and no
        // individual.
        if (cnpj.size() == 14)
            it = carriers_.emplace(cnpj, nextCarrierId_++).first;
        else
            it = carriers_.emplace(cnpj, std::nullopt).first;
    }
    if (!it->second) {
        refused(res, 404, "Transportadora não encontrada");
        return;
    }
    answer(res, 200,
           Json{{"success", true},
                {"data", Json{{"id", *it->second}, {"cnpj", cnpj}, {"ativo", true}}}});
}

void RavexTwin::handleOrder(const httplib::Request& req, httplib::Response& res) {
    const auto body = objectBody(req);
    if (!body) {
        refused(res, 400, "Corpo da requisição não é um objeto JSON");
        return;
    }
    const std::string numero = text(*body, "numero");
    if (numero.empty()) {
        refused(res, 400, "O campo numero é obrigatório");
        return;
    }
    // Orders are idempotent by their numero text, in the same way handleCreate uses its key.
    if (auto it = orderByNumero_.find(numero); it != orderByNumero_.end()) {
        created(res, it->second);
        return;
    }
    const long id = nextOrderId_++;
    orders_[id] = Order{id, *body, {}, false};
    orderByNumero_[numero] = id;
    created(res, id);
}

void RavexTwin::handleItem(const httplib::Request& req, httplib::Response& res) {
    const std::string idText = req.matches[1];
    // An empty id or one with a non-digit becomes -1, which no order id takes, because order ids
    // start at 400001. The order is looked up before the body is parsed, so an unknown order
    // answers 404 even when the body is invalid.
    const long id = idText.find_first_not_of("0123456789") == std::string::npos && !idText.empty()
                        ? std::stol(idText)
                        : -1;
    auto order = orders_.find(id);
    if (order == orders_.end()) {
        refused(res, 404, "Pedido " + idText + " não encontrado");
        return;
    }
    const auto body = objectBody(req);
    if (!body) {
        refused(res, 400, "Corpo da requisição não é um objeto JSON");
        return;
    }
    if (text(*body, "produtoId").empty()) {
        refused(res, 400, "O campo produtoId é obrigatório");
        return;
    }
    Collection& items = collections_["item"];
    // Item ids are 900000 plus the "item" collection's counter. Each item is stored both in that
    // collection and in its order.
    const long itemId = 900000 + items.nextId++;
    items.records.push_back({itemId, *body});
    order->second.items.push_back({itemId, *body});
    created(res, itemId);
}

void RavexTwin::planPendingOrders(const std::string& data) {
    std::vector<std::string> placas;
    // Vehicles are the plates of the "veiculo" records, in the order they were created. With none,
    // nothing is planned and the orders stay pending.
    for (const Record& v : collections_["veiculo"].records) placas.push_back(text(v.body, "placa"));
    if (placas.empty()) return;
    std::vector<Order*> pending;
    // Only unplanned orders that have at least one item are planned, so an order with no items
    // never gets a route.
    for (auto& [id, order] : orders_)
        if (!order.planned && !order.items.empty()) pending.push_back(&order);
    size_t vehicle = 0;
    for (size_t start = 0; start < pending.size(); start += kOrdersPerRoute) {
        Route route;
        route.id = std::to_string(nextRouteId_++);
        // Routes take the vehicles in turn, and loading order restarts at 1 within each route.
        route.placa = placas[vehicle++ % placas.size()];
        route.data = data;
        const size_t end = std::min(pending.size(), start + kOrdersPerRoute);
        for (size_t i = start; i < end; ++i) {
            pending[i]->planned = true;
            route.paradas.push_back(
                {text(pending[i]->body, "numero"), static_cast<long>(i - start + 1)});
        }
        // The first stop counts 12500 m and each further stop adds 4250 m, so a route of 3 orders
        // gets 21000 m.
        route.distanciaMetros = 12500.0 + 4250.0 * static_cast<double>(end - start - 1);
        routes_.push_back(std::move(route));
    }
}

void RavexTwin::handleRoutes(const httplib::Request& req, httplib::Response& res) {
    const std::string inicial = req.get_param_value("pDataInicial");
    const std::string final_ = req.get_param_value("pDataFinal");
    const std::string de = isoPrefix(inicial), ate = isoPrefix(final_);
    if (de.empty() || ate.empty()) {
        refused(res, 400, "pDataInicial e pDataFinal são obrigatórios (yyyy-mm-ddThh:mm:ss.fffZ)");
        return;
    }
    // Orders received since the last query are planned for the day asked.
    planPendingOrders(inicial);
    Json data = Json::array();
    for (const Route& r : routes_) {
        const std::string when = isoPrefix(r.data);
        // Routes whose date is malformed give "", which sorts below any valid start, so they are
        // never returned.
        if (when < de || when > ate) continue;
        data.push_back(Json{{"id", numberOrText(r.id)},
                            {"veiculo", Json{{"Placa", r.placa}}},
                            {"distanciaAjustadaemMetros", r.distanciaMetros},
                            {"quantidadePedidos", r.paradas.size()},
                            {"dataRota", r.data}});
    }
    answer(res, 200, Json{{"success", true}, {"data", data}});
}

void RavexTwin::handleRouteItems(const httplib::Request& req, httplib::Response& res) {
    const std::string id = req.matches[1];
    // Ids are compared as text, which is why ids given as numbers through the control endpoint
    // were stored as text.
    auto route =
        std::find_if(routes_.begin(), routes_.end(), [&](const Route& r) { return r.id == id; });
    if (route == routes_.end()) {
        refused(res, 404, "Rota " + id + " não encontrada");
        return;
    }
    Json data = Json::array();
    for (const RouteStop& p : route->paradas) {
        // A stop without a loading order is sent as null rather than left out.
        Json ordem = p.ordemCarregamento ? Json(*p.ordemCarregamento) : Json(nullptr);
        data.push_back(Json{
            {"pedido", Json{{"numero", numberOrText(p.numero)}, {"ordemCarregamento", ordem}}}});
    }
    answer(res, 200, Json{{"success", true}, {"data", data}});
}

RavexTwin::Json RavexTwin::state() const {
    std::lock_guard lock(mutex_);
    Json out = Json::object();
    for (const auto& [name, c] : collections_) {
        Json list = Json::array();
        for (const Record& r : c.records) list.push_back(Json{{"id", r.id}, {"body", r.body}});
        out[name] = list;
    }
    Json orders = Json::array();
    for (const auto& [id, o] : orders_) {
        Json items = Json::array();
        for (const Record& i : o.items) items.push_back(Json{{"id", i.id}, {"body", i.body}});
        orders.push_back(
            Json{{"id", id}, {"body", o.body}, {"itens", items}, {"planejado", o.planned}});
    }
    out["pedidos"] = orders;
    Json routes = Json::array();
    for (const Route& r : routes_) {
        Json stops = Json::array();
        // Routes show only their stop numbers here, without loading orders or distance.
        for (const RouteStop& p : r.paradas) stops.push_back(p.numero);
        routes.push_back(
            Json{{"id", r.id}, {"placa", r.placa}, {"data", r.data}, {"pedidos", stops}});
    }
    out["rotas"] = routes;
    // The count includes expired tokens, because only expireTokens and reset remove them.
    out["tokens"] = tokens_.size();
    return out;
}

std::vector<std::string> RavexTwin::issuedTokens() const {
    std::lock_guard lock(mutex_);
    // A copy is returned, so the caller can read it after the lock is released.
    return issued_;
}

std::unique_ptr<Twin> makeRavexTwin() {
    return std::make_unique<RavexTwin>();
}

}  // namespace nimbo::fake
