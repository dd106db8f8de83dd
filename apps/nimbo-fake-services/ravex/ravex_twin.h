#pragma once
// The Ravex twin: the monitoring and route service's REST API under /ravex/api/v1, with its
// state in memory. It hands out tokens (form password grant, or the JSON operationCode /
// userCode / uuid request) that expire, or takes basic authentication; it creates vehicle
// types, vehicles, customer groups, customers (reference points), products, orders and
// their items, assigning ids; it knows carriers by tax number; and it plans the orders it
// received into routes on the vehicles it received, so sent orders come back as planned
// routes. Ids the ERP names are taken as they come (the ERP may know records from an earlier
// run of the service); only an order's items need their order. Every resource can be told to
// refuse the next requests with a status and a body of the test's choosing (4xx, 5xx, text
// that is not JSON, JSON that is not an object).
//
//   POST /ravex/api/v1/token                   form or JSON login → access_token / token
//   POST /ravex/api/v1/tipo-veiculo             {"success":true,"data":<id>}
//   GET  /ravex/api/v1/transportadora/<cnpj>    {"success":true,"data":{"id":<id>,...}}, or 404
//   POST /ravex/api/v1/veiculo | grupo-referencia | ponto-referencia | produto | pedido
//   POST /ravex/api/v1/pedido/<id>/item
//   GET  /ravex/api/v1/rota?pDataInicial=..&pDataFinal=..   routes dated in the window
//   GET  /ravex/api/v1/rota/<id>/itens          the route's orders in loading order
//
// Control endpoints (besides the host's /_control/ravex/scenario, reset, requests):
//   POST /_control/ravex/refuse?resource=R[&status=N][&times=N]   body: the answer to give
//   POST /_control/ravex/credentials?user=U&password=P             only these are accepted
//   POST /_control/ravex/tokens/expire                             every token given expires
//   POST /_control/ravex/carriers?cnpj=C&known=0|1[&id=N]           carrier directory
//   POST /_control/ravex/routes                                     body: routes to offer
//   GET  /_control/ravex/state                                      what the twin holds
//   GET  /_control/ravex/tokens                                     every token handed out
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "twin.h"

namespace nimbo::fake {

class RavexTwin : public Twin {
  public:
    using Json = nlohmann::ordered_json;

    // One order on a route, in loading order; a null position is sent as null.
    struct RouteStop {
        std::string numero;
        std::optional<long> ordemCarregamento;
    };
    struct Route {
        std::string id;
        std::string placa;
        double distanciaMetros = 0;
        std::string data;  // "yyyy-mm-ddThh:mm:ss.000Z", the day the route was planned for
        std::vector<RouteStop> paradas;
    };
    // What a resource answers instead of working, for the next `times` requests.
    struct Refusal {
        int status = 400;
        std::string body =
            R"json({"success":false,"message":"Recusado pelo serviço (simulado)"})json";
        std::string contentType = "application/json; charset=utf-8";
        int times = 1;
    };

    // Orders planned per route when the twin plans them itself.
    static constexpr size_t kOrdersPerRoute = 10;

    RavexTwin();

    std::string name() const override { return "ravex"; }
    std::string summary() const override;
    void install(httplib::Server& server, TwinControl& control) override;
    void reset() override;

    // Scripting, the same as the control endpoints.
    // Resources: token, tipo-veiculo, transportadora, veiculo, grupo-referencia,
    // ponto-referencia, produto, pedido, item, rota, itens.
    void refuse(const std::string& resource, Refusal refusal);
    void setCredentials(std::string user, std::string password);
    void expireTokens();
    void setTokenLifetime(std::chrono::seconds lifetime);
    // A carrier the directory knows (or no longer knows); `id` 0 picks one.
    void setCarrier(const std::string& cnpj, bool known, long id = 0);
    void addRoute(Route route);
    // Everything the twin holds, as JSON (ids, bodies received, routes).
    Json state() const;
    // Every token handed out since the last reset, expired ones included, so a test can
    // look for them where they must never appear (logs, tables, messages).
    std::vector<std::string> issuedTokens() const;

  private:
    struct Record {
        long id = 0;
        Json body;
    };
    struct Order {
        long id = 0;
        Json body;
        std::vector<Record> items;
        bool planned = false;
    };
    struct Collection {
        long nextId = 1;
        std::vector<Record> records;
        std::map<std::string, long> byKey;  // natural key → id, so a repeated create is idempotent
    };

    std::string issueToken();
    bool authorised(const httplib::Request& req);
    std::optional<Refusal> takeRefusal(const std::string& resource);
    void planPendingOrders(const std::string& data);

    void handleToken(const httplib::Request& req, httplib::Response& res);
    void handleCreate(const std::string& resource, const std::string& keyMember,
                      const httplib::Request& req, httplib::Response& res);
    void handleCarrier(const httplib::Request& req, httplib::Response& res);
    void handleOrder(const httplib::Request& req, httplib::Response& res);
    void handleItem(const httplib::Request& req, httplib::Response& res);
    void handleRoutes(const httplib::Request& req, httplib::Response& res);
    void handleRouteItems(const httplib::Request& req, httplib::Response& res);

    mutable std::mutex mutex_;
    std::mt19937_64 random_;
    std::optional<std::pair<std::string, std::string>> credentials_;
    std::chrono::seconds tokenLifetime_{24 * 3600};
    std::map<std::string, std::chrono::steady_clock::time_point> tokens_;  // token → expiry
    std::vector<std::string> issued_;  // every token given, in order; kept past expiry
    std::map<std::string, std::vector<Refusal>> refusals_;
    std::map<std::string, Collection> collections_;        // by resource
    std::map<std::string, std::optional<long>> carriers_;  // digits → id (nullopt: unknown)
    long nextCarrierId_ = 7001;
    std::map<long, Order> orders_;
    std::map<std::string, long> orderByNumero_;
    long nextOrderId_ = 400001;
    std::vector<Route> routes_;
    long nextRouteId_ = 58001;
};

}  // namespace nimbo::fake
