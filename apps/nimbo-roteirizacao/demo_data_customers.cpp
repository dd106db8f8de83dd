// Customers with their entities and telephones, and the delivery places of some of them.
// Most customers live in the region of one company; the first one is the legal entity the
// fake NF-e gateway reports as not enabled, the last one is abroad (state "EX").
#include <algorithm>
#include <cstdio>

#include "demo_data_catalog.h"
#include "demo_data_writer.h"

namespace nimbo::demo {
namespace {

// Generates the demo customers: each one gets a customer row, a sales entity, one or two
// telephones and, for some legal entities, one or two delivery places. Every customer is placed in
// one company's region by weighted draw, or in the rest of the country, and its street address and
// coordinates come from a city of that region. Each customer is appended to ctx.customers, and its
// index there goes into ctx.customersByCompany, which the order writer draws from; the not-enabled
// customer is left out of those lists. Customer codes run consecutively from kNotEnabledCustomer,
// so only index 0 is the not-enabled customer, and the last index is the one abroad.
constexpr int kFirstCustomer = kNotEnabledCustomer;
// Entity ids are this base plus the customer code, so each customer's entity id follows from its
// code alone.
constexpr int kCustomerEntityBase = 100000;
// Bounds on the customer count, which is a third of the requested orders: 900 orders give 300
// customers, 90 orders give 60 and 30000 orders give 6000.
constexpr long kMinCustomers = 60, kMaxCustomers = 6000;

// Formats a latitude or longitude as text with six decimals.
std::string coordinate(double value) {
    char text[24];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Keeps the first six characters of the city's postal code and adds three random digits, so every
// postal code stays inside its city's range.
std::string postalCode(DemoRandom& random, const DemoCity& city) {
    return std::string(city.cep).substr(0, 6) + random.digits(3);
}

// Mobile numbers are a 9 followed by four digits, a dash and four more digits; landlines start
// with the digit drawn by between(2, 3), then three digits, a dash and four digits.
std::string phone(DemoRandom& random, bool mobile) {
    return mobile
               ? "9" + random.digits(4) + "-" + random.digits(4)
               : std::to_string(random.between(2, 3)) + random.digits(3) + "-" + random.digits(4);
}

// A generated street address; the Value fields stay null when the draw in address() leaves them
// out.
struct Address {
    std::string rua;
    Value numero, complemento;
    std::string bairro;
    std::string cep;
    Value latitude, longitude;
};

Address address(DemoRandom& random, const DemoCity& city) {
    Address a;
    a.rua = random.pick(streets());
    if (random.chance(0.9)) a.numero = std::to_string(random.between(1, 4999));
    static const std::vector<std::string> complementos = {"Sala 2", "Galpão 3", "Box 14 - Ceasa",
                                                          "Loja 1", "Fundos"};
    if (random.chance(0.2)) a.complemento = random.pick(complementos);
    a.bairro = random.pick(districts());
    a.cep = postalCode(random, city);
    if (random.chance(0.85)) {
        a.latitude = coordinate(city.latitude + random.amount(-0.05, 0.05, 6));
        a.longitude = coordinate(city.longitude + random.amount(-0.05, 0.05, 6));
    }
    return a;
}

// A city of the company's region (0: of the rest of the country).
size_t cityOf(DemoRandom& random, int company) {
    // Collects the indices of every city whose empresa equals the requested company, then picks
    // one of them at random.
    std::vector<size_t> candidates;
    for (size_t i = 0; i < cities().size(); ++i)
        if (cities()[i].empresa == company) candidates.push_back(i);
    return random.pick(candidates);
}

}  // namespace

// Writes the four tables in a single pass over the customers, using phoneId and placeId as running
// ids shared by all customers.
void writeCustomers(DemoContext& ctx) {
    data::Database& db = ctx.db;
    DemoRandom& random = ctx.random;
    Insert cliente(db, "NIMBO_FIN.CLIENTE",
                   {"CODIGO_CLIENTE",
                    "RAZAO_SOCIAL",
                    "NOME_FANTAZIA",
                    "TIPO_PESSOA",
                    "CGC",
                    "INSCRICAO_ESTADUAL",
                    "ENDERECO",
                    "NUMERO",
                    "COMPLEMENTO",
                    "BAIRRO",
                    "CIDADE",
                    "UF",
                    "CEP",
                    "LATITUDE",
                    "LONGITUDE",
                    "E_MAIL",
                    "CONTATO",
                    "SITUACAO",
                    "ID_TIPO_CADASTRO",
                    "SEQUENCIAL_TIPO_CLIENTE",
                    "SEQUENCIAL_REGIAO_VENDA",
                    "ID_ENTIDADE"});
    Insert entidade(db, "NIMBO_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME", "CPF_CNPJ"});
    Insert telefone(
        db, "NIMBO_VEN.ENTIDADE_TELEFONE",
        {"ID_ENTIDADE_TELEFONE", "ID_ENTIDADE", "TIPO_TELEFONE", "DDD", "NUMERO", "PRINCIPAL"});
    Insert local(db, "NIMBO_FIN.LOCAL_ENTREGA",
                 {"SEQUENCIAL_LOCAL_ENTREGA", "CODIGO_CLIENTE", "DESCRICAO", "ENDERECO", "NUMERO",
                  "COMPLEMENTO", "BAIRRO", "CIDADE", "UF", "CEP", "LATITUDE", "LONGITUDE"});

    const size_t companyCount = companies().size();
    // Sized one past the company count because slot 0 holds the customers of the rest of the
    // country.
    ctx.customersByCompany.assign(companyCount + 1, {});
    // Weight 0 is the rest of the country at 15%, and weight c is company c's share of orders
    // scaled into the remaining 85%. The index that weighted() returns is then used directly as
    // the company number.
    std::vector<double> shares{0.15};
    for (const DemoCompany& c : companies()) shares.push_back(c.shareOfOrders * 0.85);

    // The clamp range is 60 to 6000 customers.
    long count = std::clamp(ctx.options.orders / 3, kMinCustomers, kMaxCustomers);
    static const std::vector<std::string> suffixes = {"LTDA", "LTDA",      "LTDA", "EIRELI",
                                                      "ME",   "LTDA - ME", "S.A."};
    static const std::vector<std::string> placeNames = {
        "Filial", "Depósito", "Loja 2", "Cozinha Central", "Centro de Distribuição"};
    int phoneId = 0, placeId = 0;
    for (long i = 0; i < count; ++i) {
        // Codes are consecutive, so only i == 0 matches kNotEnabledCustomer.
        const int codigo = kFirstCustomer + static_cast<int>(i);
        const bool notEnabled = codigo == kNotEnabledCustomer;
        const bool abroad = i == count - 1;
        // The not-enabled customer is always placed with company 3.
        int company = notEnabled ? 3 : static_cast<int>(random.weighted(shares));
        size_t cityIndex = cityOf(random, company);
        const DemoCity& city = cities()[cityIndex];
        const DemoCustomerKind& kind = random.pick(customerKinds());
        const bool juridica = notEnabled || random.chance(0.8);

        std::string fantasia, razao, documento, inscricao;
        if (notEnabled) {
            fantasia = "Açougue e Mercearia Vale do São Francisco";
            razao = upperPt(fantasia) + " LTDA";
            documento = kNotEnabledCnpj;
        } else if (juridica) {
            fantasia = std::string(kind.prefixo) + " " + random.pick(businessNames());
            razao = upperPt(fantasia) + " " + random.pick(suffixes);
            // About one legal entity in ten is a branch: its name is marked "(FILIAL)" and its
            // CNPJ uses branch number 0002 instead of 0001.
            bool filial = random.chance(0.1);
            if (filial) razao += " (FILIAL)";
            std::string root = random.digits(8);
            // Replaces the one root made entirely of sixes, so no generated CNPJ uses it.
            if (root == "66666666") root = "66666667";
            documento = formatCnpj(root, filial ? "0002" : "0001");
        } else {
            std::string first = random.pick(firstNames());
            std::string nome =
                first + " " + random.pick(surnames()) + " " + random.pick(surnames());
            fantasia = std::string(kind.prefixo) + " " + first;
            razao = upperPt(nome);
            documento = formatCpf(random.digits(9));
        }
        // Legal entities get a 12-digit state registration; natural persons are written as
        // "ISENTO".
        inscricao = juridica ? random.digits(12) : "ISENTO";

        Address a = address(random, city);
        std::string cidade = city.nome, uf = city.uf;
        // The abroad customer keeps its generated street but replaces its name, document, city,
        // state and postal code, and is moved to company 3.
        if (abroad) {
            fantasia = "Distribuidora Guaraní";
            razao = "DISTRIBUIDORA GUARANÍ S.R.L.";
            documento = "80012345-6";
            inscricao = "";
            cidade = "Ciudad del Este";
            uf = "EX";
            a.cep = "7000";
            company = 3;
        }
        // A few customers lack a type or a region: the pending list needs the type.
        Value tipoCliente = codigo % 97 == 50 ? Value() : Value(kind.tipoCliente);
        // Sales regions are numbered from 1 in writeGeography, so the city's region index is
        // shifted by one.
        Value regiao = random.chance(0.9) ? Value(city.regiao + 1) : Value();
        int idEntidade = kCustomerEntityBase + codigo;
        char email[48];
        std::snprintf(email, sizeof email, "compras.%d@exemplo.com.br", codigo);

        entidade.row({idEntidade, razao, documento});
        // The first telephone is the principal one and is a mobile 30% of the time; one customer
        // in ten also gets a landline of type "F" that is not principal.
        bool mobile = random.chance(0.3);
        telefone.row(
            {++phoneId, idEntidade, mobile ? "M" : "C", city.ddd, phone(random, mobile), 1});
        if (random.chance(0.1))
            telefone.row({++phoneId, idEntidade, "F", city.ddd, phone(random, false), 0});
        cliente.row({codigo,
                     razao,
                     fantasia,
                     juridica ? "J" : "F",
                     documento,
                     inscricao,
                     a.rua,
                     a.numero,
                     a.complemento,
                     a.bairro,
                     cidade,
                     uf,
                     a.cep,
                     a.latitude,
                     a.longitude,
                     std::string(email),
                     random.pick(firstNames()),
                     random.chance(0.95) || notEnabled ? "A" : "I",
                     kind.tipoCadastro,
                     tipoCliente,
                     regiao,
                     idEntidade});

        DemoCustomerRow row{codigo, {}};
        // Delivery places are only given to domestic legal entities other than the not-enabled
        // one, and then only 15% of the time.
        if (juridica && !abroad && !notEnabled && random.chance(0.15)) {
            int places = random.between(1, 2);
            for (int p = 0; p < places; ++p) {
                // A place is in the customer's own city 70% of the time; otherwise it is in
                // another city of the same company's region.
                const DemoCity& placeCity =
                    random.chance(0.7) ? city : cities()[cityOf(random, company)];
                Address pa = address(random, placeCity);
                local.row({++placeId, codigo, random.pick(placeNames) + " " + pa.bairro, pa.rua,
                           pa.numero, pa.complemento, pa.bairro, placeCity.nome, placeCity.uf,
                           pa.cep, pa.latitude, pa.longitude});
                // These place ids let the order writer pick a delivery place for this customer.
                row.locais.push_back(placeId);
            }
        }
        ctx.customers.push_back(row);
        // The blocked customer only buys in the orders written for it.
        if (!notEnabled) ctx.customersByCompany[static_cast<size_t>(company)].push_back(i);
    }
    // The count of inserted customer rows is reported in the result.
    ctx.result.customers = cliente.count();
}

}  // namespace nimbo::demo
