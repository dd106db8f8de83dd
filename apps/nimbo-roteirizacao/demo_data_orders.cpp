// A month of sales orders per company, with their items, integration rows and a few routes
// already imported. Each company gets its share of the orders asked for; most are closed
// and in the situation the company routes, so they are pending; others are open,
// invoiced, cancelled, rejected, already sent, fully labelled or blocked at SEFAZ.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "data/shared_routines.h"
#include "demo_data_catalog.h"
#include "demo_data_writer.h"

namespace nimbo::demo {
namespace {

// Generates the sales orders and their items for every company, together with the integration
// records and route history the routing screens read. OrderWriter writes the order categories and
// then the orders, company by company, using consecutive sequence numbers. While doing so it
// records which customers, products and Visilog deliveries were sent, and fills the two past
// returns, opening their records and manifests only when the first qualifying order arrives. Once
// all orders are written, it writes the customer integration rows, marks Ravex ids on customers,
// customer types and products, and stores the Roadnet return file. It reads ctx.customers,
// ctx.customersByCompany, ctx.representativesByCompany and ctx.vehicleCodes, so it must run after
// the customer, geography and fleet writers.
constexpr long kFirstOrder = 100001;
// Orders go back this many days; those older than 30 fall outside the routing window's
// default period.
constexpr int kDaysBack = 33;

// Holds one order line. The shipping fields stay null unless makeItems marks the item as shipped.
struct Item {
    const DemoProduct* produto;
    double quantidade;
    double valorUnitario;
    Value pesoMedio;
    bool expedido = false;
    Value quantidadeExpedido, quantidadePeso, modoEmbarque;
    Value rotulo, idRavex;
};

// A product counts as sold in kilograms when its weight unit, or failing that its unit, is "KG".
bool kilograms(const DemoProduct& p) {
    return std::string(p.unidadePeso ? p.unidadePeso : p.unidade) == "KG";
}

// Returns the value unless it is null or zero, in which case the fallback is returned.
double nonZeroOr(const Value& v, double otherwise) {
    return v.isNull() || v.asDouble() == 0 ? otherwise : v.asDouble();
}

// Every quantity, weight and price of the demo has at most three decimals, so values are
// computed in whole thousandths and rounded to cents half away from zero, as the database
// rounds its decimal numbers, with no binary error on the way.
long long thousandths(double v) {
    return std::llround(v * 1000);
}
// Divides a value by the number of units per cent, rounding halves away from zero, and returns the
// result in currency units. For example, 37,035,000 millionths divided by 10,000 units per cent
// gives (37,035,000 + 5,000) / 10,000 = 3,704 cents, which is 37.04.
double cents(long long value, long long unitsPerCent) {
    long long half = unitsPerCent / 2;
    long long c = value >= 0 ? (value + half) / unitsPerCent : -((-value + half) / unitsPerCent);
    return static_cast<double>(c) / 100.0;
}

// The value rule of the order lists, for one item.
double itemValue(const Item& i) {
    // The quantity is chosen by case. An unshipped item uses the ordered quantity, and a
    // unit-priced product sold in kilograms is also multiplied by the net weight. A shipped item
    // uses the shipped weight or the shipped quantity, depending on the product, and falls back to
    // the ordered quantity when that value is null or zero. A shipped kilogram product with no
    // weight falls back to quantity times net weight.
    const DemoProduct& p = *i.produto;
    long long price = thousandths(i.valorUnitario);
    long long quantity;  // thousandths
    bool byNetWeight = false;
    if (i.expedido) {
        if (!p.porPeso && kilograms(p)) {
            if (i.quantidadePeso.isNull() || i.quantidadePeso.asDouble() == 0) byNetWeight = true;
            quantity = thousandths(nonZeroOr(i.quantidadePeso, i.quantidade));
        } else if (!p.porPeso) {
            quantity = thousandths(nonZeroOr(i.quantidadeExpedido, i.quantidade));
        } else {
            quantity = thousandths(nonZeroOr(i.quantidadePeso, i.quantidade));
        }
    } else {
        byNetWeight = !p.porPeso && kilograms(p);
        quantity = thousandths(i.quantidade);
    }
    // thousandths x thousandths = millionths; one more factor: billionths.
    if (byNetWeight) return cents(quantity * thousandths(p.pesoLiquido) * price, 10'000'000);
    return cents(quantity * price, 10'000);
}

// A route imported earlier: one manifest, created with the first order attached to it.
struct PastRoute {
    // Index into vehicles(), mapped to an equipment code through ctx.vehicleCodes.
    size_t vehicle;  // index into vehicles()
    double km;
    // Maximum number of orders attached; attached counts the orders so far and is also each
    // order's loading position.
    int capacity;
    int attached = 0;
    // Manifest sequence, taken when openRoute runs for the route's first order.
    double romaneio = 0;
    const char* idRavex;
};
// One import of routes. Its id stays 0 until its first route is opened, and storeReturnFiles skips
// it while that is so.
struct PastReturn {
    int company;
    double daysAgo;  // import time, in days before today
    std::string nomeArquivo;
    bool withFile;
    std::vector<PastRoute> routes;
    double id = 0;
    // Text of the return file, one line per attached order, built only when withFile is set.
    std::string content;
};

class OrderWriter {
  public:
    explicit OrderWriter(DemoContext& ctx)
        : ctx_(ctx),
          random_(ctx.random),
          db_(ctx.db),
          today_(ctx.options.today.date()),
          user_(data::UsuarioBanco(ctx.db)),
          pedido_(db_, "NIMBO_VEN.PEDIDO",
                  {"SEQUENCIAL_PEDIDO",
                   "CODIGO_EMPRESA",
                   "NUMERO_PEDIDO",
                   "CODIGO_CLIENTE",
                   "CODIGO_CLIENTE_REMESSA",
                   "SEQUENCIAL_LOCAL_ENTREGA",
                   "CODIGO_REPRESENTANTE",
                   "SEQUENCIAL_CATEGORIA_PEDIDO",
                   "SITUACAO",
                   "SITUACAO_SINTEGRA",
                   "FECHADO",
                   "DATA_EMISSAO",
                   "DATA_ENTREGA",
                   "DATA_FATURAMENTO",
                   "OBSERVACAO",
                   "VALOR",
                   "SEQUENCIAL_ROMANEIO",
                   "ORDEM_CARREGAMENTO",
                   "USUARIO_INCLUSAO_ROMANEIO",
                   "DATA_INCLUSAO_ROMANEIO",
                   "ID_INTEGRACAO_RAVEX"}),
          item_(db_, "NIMBO_VEN.ITEM_PEDIDO",
                {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "CODIGO_PRODUTO", "QUANTIDADE",
                 "QUANTIDADE_EXPEDIDO", "QUANTIDADE_PESO", "VALOR_UNITARIO", "EXPEDIDO",
                 "MODO_EMBARQUE", "TIPO_UNIDADE_MEDIDA", "PESO_MEDIO_ESTOQUE", "ROTULO",
                 "ID_INTEGRACAO_RAVEX"}),
          integracao_(db_, "NIMBO_VEN.PEDIDO_INTEGRACAO",
                      {"ID_PEDIDO_INTEGRACAO", "SEQUENCIAL_PEDIDO", "SITUACAO_PEDIDO",
                       "SITUACAO_INTEGRACAO", "NOME_ARQUIVO"}),
          retorno_(db_, "NIMBO_VEN.RETORNO_ROTEIRIZADOR",
                   {"ID_RETORNO_ROTEIRIZADOR", "CODIGO_EMPRESA", "DATA_IMPORTACAO", "NOME_ARQUIVO",
                    "SITUACAO"}),
          romaneio_(db_, "NIMBO_VEN.ROMANEIO",
                    {"SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "LIBERADO", "LOCAL_EXPEDICAO",
                     "TIPO_TRANSPORTE", "FRETE", "CODIGO_MODALIDADE_FRETE", "DATA", "DATA_SAIDA",
                     "KM_FINAL", "USUARIO_VISTO", "CODIGO_VEICULO", "VALOR_PEDAGIO",
                     "ID_INTEGRACAO_RAVEX", "ID_RETORNO_ROTEIRIZADOR"}),
          retornoPedido_(db_, "NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",
                         {"ID_RETORNO_ROTEIRIZADOR_PEDIDO", "ID_RETORNO_ROTEIRIZADOR",
                          "CODIGO_EMPRESA", "PLACA", "ORDEM_CARREGAMENTO", "SEQUENCIAL_PEDIDO"}) {
        // Only products with situacao 0 can be ordered, grouped by family for makeItems.
        for (const DemoProduct& p : products())
            if (p.situacao == 0) byFamily_[p.familia].push_back(&p);
        for (const DemoCategory& c : orderCategories()) categoryWeights_.push_back(c.weight);
        // Roadnet: one return file with two routes; Ravex: one route of the service.
        returns_.push_back({5,
                            2 - 17.5 / 24,
                            "rotas-roadnet.txt",
                            true,
                            {{8, 187.4, 9, 0, 0, nullptr}, {9, 342.9, 12, 0, 0, nullptr}}});
        returns_.push_back({4,
                            1 - 6.25 / 24,
                            "Retorno Integração RAVEX",
                            false,
                            {{6, 128.35, 10, 0, 0, "58731"}}});
    }

    // This order matters: the later steps read the sets, map and file text that writeOrder fills,
    // and the two counts cover every order and item written.
    void run() {
        writeCategories();
        std::vector<long> counts = ordersPerCompany();
        long sequencial = kFirstOrder;
        for (size_t c = 0; c < companies().size(); ++c)
            for (long k = 0; k < counts[c]; ++k) writeOrder(companies()[c], k, sequencial++);
        writeCustomerIntegration();
        markKnownToRavex();
        storeReturnFiles();
        ctx_.result.orders = pedido_.count();
        ctx_.result.items = item_.count();
    }

  private:
    void writeCategories() {
        Insert categoria(
            db_, "NIMBO_VEN.CATEGORIA_PEDIDO",
            {"SEQUENCIAL_CATEGORIA_PEDIDO", "DESCRICAO", "CONSULTA_SIT_CLIENTE_SEFAZ"});
        for (const DemoCategory& c : orderCategories())
            categoria.row(
                {c.codigo, c.descricao, c.consultaSefaz < 0 ? Value() : Value(c.consultaSefaz)});
    }

    // Each company's share, the rounding left-overs going to the first companies.
    std::vector<long> ordersPerCompany() const {
        // Each company's count is truncated. The missing orders are then handed out one at a time
        // from the first company: with 1000 orders and three shares of 0.333, the counts 333, 333,
        // 333 become 334, 333, 333.
        std::vector<long> counts;
        long total = 0;
        for (const DemoCompany& c : companies()) {
            counts.push_back(
                static_cast<long>(static_cast<double>(ctx_.options.orders) * c.shareOfOrders));
            total += counts.back();
        }
        for (size_t i = 0; total < ctx_.options.orders; i = (i + 1) % counts.size(), ++total)
            ++counts[i];
        return counts;
    }

    // 85% of the time the customer comes from the company's own region when that region has any
    // customers; otherwise it comes from all customers. Both pools hold indices into
    // ctx.customers, so the not-enabled customer is never drawn here.
    const DemoCustomerRow& customerFor(int company) {
        const auto& own = ctx_.customersByCompany[static_cast<size_t>(company)];
        const auto& pool = !own.empty() && random_.chance(0.85) ? own : allCustomers();
        return ctx_.customers[random_.pick(pool)];
    }
    // Concatenated on first use and cached in all_, including the rest-of-country pool in slot 0.
    const std::vector<size_t>& allCustomers() {
        if (all_.empty())
            for (const auto& pool : ctx_.customersByCompany)
                all_.insert(all_.end(), pool.begin(), pool.end());
        return all_;
    }

    std::vector<Item> makeItems(const DemoCompany& company, bool shipped) {
        // Weights for 1 to 6 items; the drawn index plus one is the target count.
        static const std::vector<double> itemCounts = {8, 12, 20, 22, 20, 18};  // 1 to 6 items
        size_t n = random_.weighted(itemCounts) + 1;
        std::vector<Item> items;
        std::set<const DemoProduct*> chosen;
        // A product drawn twice is skipped, and attempts stop at four times the target count, so
        // an order can end up with fewer items than drawn.
        for (size_t tries = 0; items.size() < n && tries < n * 4; ++tries) {
            int familia = static_cast<int>(random_.weighted(company.familyWeights)) + 1;
            const DemoProduct* p = random_.pick(byFamily_[familia]);
            if (!chosen.insert(p).second) continue;
            // The price is the list price varied within ±5% and rounded to cents.
            Item i{p, 0, roundTo(p->preco * (0.95 + 0.1 * random_.unit()), 2), Value()};
            if (p->porPeso) {
                // Weight-sold products are ordered by weight, between 8 and 240 kg with three
                // decimals. Half of them record an average stock weight within ±8% of the net
                // weight.
                i.quantidade = random_.amount(8, 240, 3);
                if (random_.chance(0.5))
                    i.pesoMedio = roundTo(p->pesoLiquido * (0.92 + 0.16 * random_.unit()), 3);
            } else {
                // Products sold by "UN" are ordered in multiples of 12, up to 240; any other unit
                // is ordered as 1 to 30.
                i.quantidade = std::string(p->unidade) == "UN" ? 12.0 * random_.between(1, 20)
                                                               : random_.between(1, 30);
            }
            if (shipped) {
                i.expedido = true;
                i.modoEmbarque = random_.chance(0.15) ? "B" : "N";
                if (p->porPeso) {
                    // For weight-sold products, the shipped boxes are the ordered weight divided
                    // by the box weight, with at least 1: 100 kg of 20 kg boxes gives 5. The
                    // shipped weight is within ±2% of the ordered weight.
                    i.quantidadeExpedido = std::max(1.0, std::round(i.quantidade / p->pesoLiquido));
                    i.quantidadePeso = roundTo(i.quantidade * (0.98 + 0.04 * random_.unit()), 3);
                } else {
                    // Other products ship exactly the ordered quantity, weighing within ±3% of
                    // quantity times net weight.
                    i.quantidadeExpedido = i.quantidade;
                    i.quantidadePeso =
                        roundTo(i.quantidade * p->pesoLiquido * (0.97 + 0.06 * random_.unit()), 3);
                }
            }
            items.push_back(std::move(i));
        }
        return items;
    }

    std::string sentFileName(const DemoCompany& company, DateTime day) {
        CivilDate d = day.civil();
        char text[64];
        using routing::Remessa;
        // The file name depends on how the company's layout sends pending orders.
        const Remessa remessa = routing::descritor(company.layout).pendentes;
        switch (remessa) {
            case Remessa::ArquivosGenericos:
            case Remessa::PlanilhasVisilog:
                // For generic and Visilog layouts, "PED" is followed by the day, month and year,
                // then a time of 16, 30 plus the company code, and 05: company 2 gives _163205.
                // writeCustomerIntegration relies on the "PED" prefix.
                std::snprintf(text, sizeof text, "PED%02d%02d%04d_%02d%02d%02d.%s", d.day, d.month,
                              d.year, 16, 30 + company.codigo, 5,
                              remessa == Remessa::ArquivosGenericos ? "txt" : "xls");
                return text;
            case Remessa::ServicoMonitoramento:
                return "API";
            case Remessa::ArquivosPathFind:
            case Remessa::ArquivosRoadnet:
                break;
        }
        // PathFind and Roadnet layouts use a dated file inside the company's export folder; only
        // Roadnet uses the "Pedido" prefix.
        std::snprintf(text, sizeof text, "%s-%02d-%02d-%04d.txt",
                      remessa == Remessa::ArquivosRoadnet ? "Pedido" : "REMESSA_PEDIDO", d.day,
                      d.month, d.year);
        return exportFolder(ctx_.options, company.codigo) + "/" + text;
    }

    // Returns the first route of the company's returns that still has room, or null when the
    // company has no return or all its routes are full.
    PastRoute* routeFor(int company) {
        for (PastReturn& r : returns_)
            if (r.company == company)
                for (PastRoute& route : r.routes)
                    if (route.attached < route.capacity) return &route;
        return nullptr;
    }
    // Finds the return that owns a route by comparing addresses, and falls back to the first
    // return.
    PastReturn& returnOf(const PastRoute* route) {
        for (PastReturn& r : returns_)
            for (PastRoute& x : r.routes)
                if (&x == route) return r;
        return returns_.front();
    }

    // Creates the return record (first route) and the manifest (first order of the route).
    void openRoute(const DemoCompany& company, PastRoute& route) {
        PastReturn& r = returnOf(&route);
        // Both the return and the manifest are dated at the import time.
        DateTime when = today_ - r.daysAgo;
        // The return record is written only once, when its first route is opened; each further
        // route only adds a manifest.
        if (r.id == 0) {
            r.id = data::ProximoSequencial(db_, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR");
            retorno_.row({r.id, company.codigo, when, r.nomeArquivo, "F"});
        }
        route.romaneio = data::ProximoSequencial(db_, "NIMBO_VEN.SQ_ROMANEIO");
        romaneio_.row({route.romaneio, company.codigo, 1, "L", "PR", "E", company.fretePadrao, when,
                       when, route.km, user_, ctx_.vehicleCodes[route.vehicle], 0,
                       route.idRavex ? Value(route.idRavex) : Value(), r.id});
    }

    void writeOrder(const DemoCompany& company, long k, long sequencial) {
        const std::string routed = company.roteirizarPedidos;
        // The first orders of every company belong to the customer SEFAZ reports as not
        // enabled: two pending ones and one blocked by an earlier check.
        const bool blockedCustomer = k < 3;
        // ctx.customers.front() is the not-enabled customer, because its code comes first.
        const DemoCustomerRow& customer =
            blockedCustomer ? ctx_.customers.front() : customerFor(company.codigo);

        // The blocked customer's three orders are 1, 3 and 5 days old.
        int daysAgo = blockedCustomer ? static_cast<int>(k) * 2 + 1 : random_.between(0, kDaysBack);
        DateTime emissao = today_ - daysAgo;
        // The blocked customer's orders are always closed; about 4% of the other orders stay open
        // with situation "A".
        bool fechado = blockedCustomer || !random_.chance(0.04);
        std::string situacao = routed;
        if (!fechado) {
            situacao = "A";
        } else if (!blockedCustomer) {
            // Weights for keeping the routed situation, cancelled "C", rejected "R", or case 3. In
            // case 3, half stay "A" and the rest are "L" or "F", whichever differs from the routed
            // situation.
            static const std::vector<double> w = {74, 7, 2, 17};
            switch (random_.weighted(w)) {
                case 1:
                    situacao = "C";
                    break;
                case 2:
                    situacao = "R";
                    break;
                case 3:
                    situacao = random_.chance(0.5) ? "A" : (routed == "F" ? "L" : "F");
                    break;
                default:
                    break;
            }
        }
        // The delivery date is missing 4% of the time. Otherwise it is 0 to 3 days after emission,
        // capped at daysAgo so it never falls after today; the invoice date follows the same cap.
        Value entrega = random_.chance(0.04) && !blockedCustomer
                            ? Value()
                            : Value(emissao + std::min(random_.between(0, 3), daysAgo));
        Value faturamento;
        if (situacao == "F") faturamento = emissao + std::min(random_.between(0, 1), daysAgo);

        // About 14% of pending orders at least two days old were already sent; about 10% of
        // cancelled orders that old were sent before being cancelled.
        bool sent = !blockedCustomer && fechado && situacao == routed && daysAgo >= 2 &&
                    random_.chance(0.14);
        bool sentThenCancelled = situacao == "C" && daysAgo >= 2 && random_.chance(0.1);
        Value sintegra;
        // Only the third blocked order (k == 2) carries "B"; the other two stay pending with no
        // check result.
        if (blockedCustomer)
            sintegra = k == 2 ? Value("B") : Value();
        else if (daysAgo > 0 && random_.chance(0.25))
            sintegra = "H";

        const DemoCustomerRow* delivery = &customer;
        Value remessa;
        // 2% of orders ship to another customer. If the draw returns the same customer, the order
        // ships to its own customer and CODIGO_CLIENTE_REMESSA stays null.
        if (!blockedCustomer && random_.chance(0.02)) {
            const DemoCustomerRow& other = customerFor(company.codigo);
            if (other.codigo != customer.codigo) {
                remessa = other.codigo;
                delivery = &other;
            }
        }
        Value local;
        // 40% of the time a delivery place of the receiving customer is used, when that customer
        // has any.
        if (!delivery->locais.empty() && random_.chance(0.4))
            local = random_.pick(delivery->locais);

        int categoria =
            blockedCustomer ? 1 : orderCategories()[random_.weighted(categoryWeights_)].codigo;
        // Assumes the company has at least one representative in writeGeography's list.
        int representante =
            random_.pick(ctx_.representativesByCompany[static_cast<size_t>(company.codigo)]);
        Value observacao = random_.chance(0.15) ? Value(random_.pick(orderNotes())) : Value();

        bool shipped = !blockedCustomer && fechado && daysAgo >= 1 &&
                       (situacao == routed || situacao == "F") && random_.chance(0.1);
        std::vector<Item> items = makeItems(company, shipped);
        // Labels: every item (the order leaves all lists) or only the first.
        double labels = blockedCustomer || !fechado ? 1.0 : random_.unit();
        for (size_t i = 0; i < items.size(); ++i) {
            if (labels < 0.07 || (labels < 0.17 && i == 0)) {
                char rotulo[48];
                // "ETQ", then the order number padded to seven digits, then the item number padded
                // to two: order 100001, item 1 gives ETQ010000101.
                std::snprintf(rotulo, sizeof rotulo, "ETQ%07ld%02zu", sequencial, i + 1);
                items[i].rotulo = std::string(rotulo);
            }
        }

        // Only sent orders at least three days old join a past route, filling routes in order
        // until their capacity is reached.
        PastRoute* route = sent && daysAgo >= 3 ? routeFor(company.codigo) : nullptr;
        Value romaneio, ordem, usuarioRomaneio, dataRomaneio, idRavex;
        if (route) {
            if (route->attached == 0) openRoute(company, *route);
            ++route->attached;
            romaneio = route->romaneio;
            // The loading order is stored only when the company's layout returns Roadnet files.
            if (routing::descritor(company.layout).retorno == routing::Retorno::ArquivoRoadnet)
                ordem = route->attached;
            usuarioRomaneio = user_;
            dataRomaneio = today_ - returnOf(route).daysAgo;
        }
        if (sent && routing::descritor(company.layout).enviaPeloMonitoramento) {
            // For layouts sent through the monitoring service, order ids are 400000 plus the
            // sequence; item ids are 500000 plus the sequence times 10 plus the item index, so
            // order 100001, item 0 gets 1500010.
            idRavex = std::to_string(400000 + sequencial);
            ravexCustomers_.insert(customer.codigo);
            for (size_t i = 0; i < items.size(); ++i) {
                items[i].idRavex = std::to_string(500000 + sequencial * 10 + static_cast<long>(i));
                ravexProducts_.insert(items[i].produto->codigo);
            }
        }

        long long valor = 0;  // cents
        // The total is the sum of the item values, each rounded to cents, so it matches the item
        // values exactly.
        for (const Item& i : items) valor += std::llround(itemValue(i) * 100);
        // NUMERO_PEDIDO is the company code times a million plus k + 1; the first order of company
        // 2 is 2000001.
        pedido_.row({sequencial,
                     company.codigo,
                     company.codigo * 1000000L + k + 1,
                     customer.codigo,
                     remessa,
                     local,
                     representante,
                     categoria,
                     situacao,
                     sintegra,
                     fechado ? 1 : 0,
                     emissao,
                     entrega,
                     faturamento,
                     observacao,
                     static_cast<double>(valor) / 100.0,
                     romaneio,
                     ordem,
                     usuarioRomaneio,
                     dataRomaneio,
                     idRavex});
        // Item sequences are the order sequence times 10 plus 1 to 6. Since an order has at most
        // six items, item sequences never overlap between orders.
        long itemSeq = sequencial * 10;
        for (const Item& i : items)
            item_.row({++itemSeq, sequencial, i.produto->codigo, i.quantidade, i.quantidadeExpedido,
                       i.quantidadePeso, i.valorUnitario, i.expedido ? 1 : 0, i.modoEmbarque,
                       i.produto->porPeso ? "P" : "U", i.pesoMedio, i.rotulo, i.idRavex});

        if (sent || sentThenCancelled) {
            // The integration record is dated the day after emission. Orders sent through the
            // monitoring service are recorded with situation "F", and all others with the routed
            // situation.
            DateTime sentOn = emissao + 1;
            integracao_.row(
                {data::ProximoSequencial(db_, "NIMBO_VEN.SQ_PEDIDO_INTEGRACAO"), sequencial,
                 routing::descritor(company.layout).enviaPeloMonitoramento ? "F" : routed, "E",
                 sentFileName(company, sentOn)});
            if (routing::descritor(company.layout).pendentes == routing::Remessa::PlanilhasVisilog)
                visilogCustomers_[delivery->codigo] = sentFileName(company, sentOn);
        }
        if (route) {
            PastReturn& r = returnOf(route);
            retornoPedido_.row(
                {data::ProximoSequencial(db_, "NIMBO_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO"), r.id,
                 company.codigo, vehicles()[route->vehicle].placa, route->attached, sequencial});
            if (r.withFile) {
                CivilDate d = (entrega.isNull() ? emissao : entrega.asDateTime()).civil();
                char line[128];
                // Each file line holds the plate, km, loading position, delivery date (or emission
                // date when missing), order sequence and vehicle index, ending with CRLF.
                std::snprintf(line, sizeof line, "%s;%.1f;%d;%04d-%02d-%02d;%ld;%zu\r\n",
                              vehicles()[route->vehicle].placa, route->km, route->attached, d.year,
                              d.month, d.day, sequencial, route->vehicle);
                r.content += line;
            }
        }
    }

    // Visilog customers already sent; some changed since and must go again ("P").
    void writeCustomerIntegration() {
        Insert cliente(
            db_, "NIMBO_VEN.CLIENTE_INTEGRACAO",
            {"ID_CLIENTE_INTEGRACAO", "CODIGO_CLIENTE", "SITUACAO_INTEGRACAO", "NOME_ARQUIVO"});
        // Derives the customer file name by replacing the leading "PED" with "CLI"; 15% of
        // customers are marked "P" to be sent again.
        for (const auto& [codigo, arquivo] : visilogCustomers_)
            cliente.row({data::ProximoSequencial(db_, "NIMBO_VEN.SQ_CLIENTE_INTEGRACAO"), codigo,
                         random_.chance(0.15) ? "P" : "E", "CLI" + arquivo.substr(3)});
    }

    // What the orders already sent to Ravex refer to is known to the service.
    void markKnownToRavex() {
        data::Query cliente(db_,
                            "UPDATE NIMBO_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = :ID"
                            " WHERE CODIGO_CLIENTE = :CODIGO");
        // The type's id is set only while it is still null, so the lowest customer code of each
        // type decides it. A customer with no type matches no row.
        data::Query tipo(db_,
                         "UPDATE NIMBO_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = :ID"
                         " WHERE SEQUENCIAL_TIPO_CLIENTE = (SELECT SEQUENCIAL_TIPO_CLIENTE"
                         " FROM NIMBO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO)"
                         " AND ID_INTEGRACAO_RAVEX IS NULL");
        for (int codigo : ravexCustomers_) {
            // Customers get 700000 plus their code, and their type gets 9000 plus the customer
            // code.
            cliente.bind("ID", std::to_string(700000 + codigo)).bind("CODIGO", codigo).execute();
            tipo.bind("ID", std::to_string(9000 + codigo)).bind("CODIGO", codigo).execute();
        }
        data::Query produto(db_,
                            "UPDATE NIMBO_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = :ID"
                            " WHERE CODIGO_PRODUTO = :CODIGO");
        for (const std::string& codigo : ravexProducts_)
            produto.bind("ID", "8" + codigo).bind("CODIGO", codigo).execute();
    }

    void storeReturnFiles() {
        data::Query arquivo(db_,
                            "UPDATE NIMBO_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO"
                            " WHERE ID_RETORNO_ROTEIRIZADOR = :ID");
        // Only returns that were opened and carry a file are updated, which leaves out the Ravex
        // return.
        for (const PastReturn& r : returns_)
            if (r.id != 0 && r.withFile)
                arquivo.bind("ARQUIVO", Bytes(r.content.begin(), r.content.end()))
                    .bind("ID", r.id)
                    .execute();
    }

    DemoContext& ctx_;
    DemoRandom& random_;
    data::Database& db_;
    DateTime today_;
    std::string user_;
    Insert pedido_, item_, integracao_, retorno_, romaneio_, retornoPedido_;
    std::map<int, std::vector<const DemoProduct*>> byFamily_;
    std::vector<double> categoryWeights_;
    // Lazy cache of allCustomers().
    std::vector<size_t> all_;
    std::vector<PastReturn> returns_;
    // Customers and products referenced by orders sent through the monitoring service, consumed by
    // markKnownToRavex.
    std::set<int> ravexCustomers_;
    std::set<std::string> ravexProducts_;
    std::map<int, std::string> visilogCustomers_;
};

}  // namespace

// OrderWriter exists only for this call, and run() does all of its work.
void writeOrders(DemoContext& ctx) {
    OrderWriter(ctx).run();
}

}  // namespace nimbo::demo
