// States, cities, sales regions, customer and registration types, representatives; the
// product catalogue with its families and groups; the fleet with its owners and carriers.
#include <cstdio>

#include "demo_data_catalog.h"
#include "demo_data_writer.h"

namespace nimbo::demo {
namespace {

// Writes the reference tables the other generators depend on: states, cities, sales regions,
// customer and registration types, representatives, product families, groups, materials and
// products, and then fleet models, types, owners, carriers and vehicles. Most sequence numbers are
// the 1-based position in the corresponding catalogue list, so foreign keys written elsewhere,
// such as a sales region of city.regiao + 1, line up with them. writeGeography fills
// ctx.representativesByCompany, and writeFleet fills ctx.vehicleCodes; the order writer reads
// both, so these two functions must run before it. orNull turns a null C string into a null Value.
Value orNull(const char* text) {
    return text ? Value(text) : Value();
}

// Each company gets its own representatives, and the shared ones beyond them are listed under
// every company.
constexpr int kRepresentativesPerCompany = 3;
constexpr int kSharedRepresentatives = 3;
// Entity ids of the vehicle owners (the companies' own are their codes).
constexpr int kOwnerEntityBase = 10;

}  // namespace

void writeGeography(DemoContext& ctx) {
    data::Database& db = ctx.db;
    Insert estado(db, "NIMBO_MAT.ESTADO", {"UF", "NOME", "CODIGO_IBGE"});
    for (const DemoState& s : states()) estado.row({s.uf, s.nome, s.codigoIbge});

    Insert cidade(db, "NIMBO_FIN.CIDADE",
                  {"SEQUENCIAL_CIDADE", "DESCRICAO", "CODIGO_MUNICIPIO_IBGE", "UF"});
    int n = 0;
    for (const DemoCity& c : cities()) cidade.row({++n, c.nome, c.codigoIbge, c.uf});

    Insert regiao(db, "NIMBO_FIN.REGIAO_VENDA", {"SEQUENCIAL_REGIAO_VENDA", "NOME"});
    n = 0;
    for (const std::string& r : salesRegions()) regiao.row({++n, r});

    Insert tipoCliente(db, "NIMBO_FIN.TIPO_CLIENTE", {"SEQUENCIAL_TIPO_CLIENTE", "DESCRICAO"});
    n = 0;
    for (const std::string& t : customerTypes()) tipoCliente.row({++n, t});

    Insert tipoCadastro(db, "NIMBO_FIN.TIPO_CADASTRO", {"ID_TIPO_CADASTRO", "CODIGO", "DESCRICAO"});
    n = 0;
    for (const auto& [codigo, nome] : registrationTypes()) tipoCadastro.row({++n, codigo, nome});

    Insert representante(db, "NIMBO_FIN.REPRESENTANTE",
                         {"CODIGO_REPRESENTANTE", "RAZAO_SOCIAL", "NOME_FANTAZIA"});
    const size_t companyCount = companies().size();
    // Slot 0 stays empty; companies are indexed by their code, starting at 1.
    ctx.representativesByCompany.assign(companyCount + 1, {});
    int total =
        static_cast<int>(companyCount) * kRepresentativesPerCompany + kSharedRepresentatives;
    for (int code = 1; code <= total; ++code) {
        std::string nome = ctx.random.pick(firstNames()) + " " + ctx.random.pick(surnames());
        representante.row({code, upperPt(nome) + " REPRESENTAÇÕES COMERCIAIS LTDA", nome});
        // Codes are split into blocks of three per company. With five companies, codes 1 to 3 go
        // to company 1, codes 13 to 15 go to company 5, and codes 16 to 18 exceed the company
        // count, so they are added to every company's list.
        size_t company = static_cast<size_t>((code - 1) / kRepresentativesPerCompany + 1);
        if (company <= companyCount) {
            ctx.representativesByCompany[company].push_back(code);
        } else {
            for (size_t c = 1; c <= companyCount; ++c)
                ctx.representativesByCompany[c].push_back(code);
        }
    }
}

void writeProducts(DemoContext& ctx) {
    data::Database& db = ctx.db;
    Insert familia(db, "NIMBO_MAT.FAMILIA", {"CODIGO_FAMILIA", "NOME", "ATIVO"});
    for (const DemoFamily& f : families()) familia.row({f.codigo, f.nome, 1});
    Insert grupo(db, "NIMBO_MAT.GRUPO", {"CODIGO_FAMILIA", "CODIGO_GRUPO", "NOME", "ATIVO"});
    for (const DemoGroup& g : groups()) grupo.row({g.familia, g.grupo, g.nome, g.ativo});

    Insert material(db, "NIMBO_MAT.MATERIAL",
                    {"CODIGO_MATERIAL", "DESCRICAO", "CODIGO_FAMILIA", "CODIGO_GRUPO"});
    Insert produto(db, "NIMBO_VEN.PRODUTO",
                   {"SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "DESCRICAO", "CODIGO_MATERIAL",
                    "SEQUENCIAL_LINHA", "SITUACAO", "TIPO_CLASSIFICACAO", "QUANTIDADE_CAIXA",
                    "PESO_BRUTO", "PESO_LIQUIDO", "VOLUME", "CODIGO_UNIDADE_MEDIDA",
                    "CODIGO_UNIDADE_PESO", "UNIDADE_MEDIDA_INDEA", "PRECO_VENDA"});
    int n = 0;
    for (const DemoProduct& p : products()) {
        ++n;
        // Material codes are 50000 plus the product's 1-based position, so the fourth product gets
        // material code 50004.
        int codigoMaterial = 50000 + n;
        material.row({codigoMaterial, p.descricao, p.familia, p.grupo});
        // A box takes about 2.2 litres per kilogram of meat.
        double volume = roundTo(p.pesoBruto * 0.0022, 4);
        // The line number packs family and group together, so family 3, group 7 gives 307. The
        // product unit is written both as the unit of measure and as the INDEA unit.
        produto.row({n, p.codigo, p.descricao, codigoMaterial, p.familia * 100 + p.grupo,
                     p.situacao, p.classificacao, p.quantidadeCaixa, p.pesoBruto, p.pesoLiquido,
                     volume, p.unidade, orNull(p.unidadePeso), p.unidade, p.preco});
    }
    ctx.result.products = produto.count();
}

void writeFleet(DemoContext& ctx) {
    data::Database& db = ctx.db;
    Insert modelo(db, "NIMBO_FRO.MODELO", {"CODIGO_MODELO", "DESCRICAO"});
    int n = 0;
    for (const std::string& m : vehicleModels()) modelo.row({++n, m});
    Insert denominacao(db, "NIMBO_FRO.DENOMINACAO", {"CODIGO_DENOMINACAO", "DESCRICAO"});
    n = 0;
    for (const std::string& d : vehicleDenominations()) denominacao.row({++n, d});

    Insert tipo(db, "NIMBO_FRO.TIPO_FROTA",
                {"CODIGO_TIPO_FROTA", "DESCRICAO", "CAPACIDADE_M3", "CAPACIDADE_KG"});
    for (const DemoFleetType& t : fleetTypes())
        tipo.row({t.codigo, t.descricao, t.capacidadeM3, t.capacidadeKg});

    Insert proprietario(db, "NIMBO_FRO.PROPRIETARIO",
                        {"CODIGO_PROPRIETARIO", "DESCRICAO", "CNPJ_CPF"});
    Insert entidade(db, "NIMBO_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME", "CPF_CNPJ"});
    Insert transportadora(db, "NIMBO_VEN.TRANSPORTADORA",
                          {"SEQUENCIAL_TRANSPORTADORA", "NOME", "ID_ENTIDADE"});
    for (const DemoOwner& o : owners()) {
        Value documento;
        if (o.documento) {
            std::string d = o.documento;
            // An 8-digit document is treated as a CNPJ root; any other length is formatted as a
            // CPF. Owners without a document get a null value.
            documento = d.size() == 8 ? formatCnpj(d) : formatCpf(d);
        }
        proprietario.row({o.codigo, o.descricao, documento});
        if (o.transportadora) {
            // Only carrier owners get an entity and a carrier row, and the carrier's sequence
            // number reuses the owner code.
            int idEntidade = kOwnerEntityBase + o.codigo;
            entidade.row({idEntidade, o.descricao, documento});
            transportadora.row({o.codigo, o.descricao, idEntidade});
        }
    }

    // Tare weight in kilograms, indexed directly by the 1-based fleet type; slot 0 is filler so
    // that types 1 to 4 line up with their entries.
    static const double tara[] = {0, 2900, 4300, 6900, 14800};
    Insert equipamento(
        db, "NIMBO_FRO.EQUIPAMENTO",
        {"CODIGO_EQUIPAMENTO", "NUMERO_PLACA", "UF_PLACA", "ATIVO_INATIVO", "NUMERO_PATRIMONIO",
         "CODIGO_MODELO", "CODIGO_DENOMINACAO", "CODIGO_PROPRIETARIO", "CODIGO_TIPO_FROTA",
         "CAPACIDADE_CARGA", "CAPACIDADE_M3", "CAPACIDADE_KG", "TARA_KG", "TIPO_RODADO"});
    n = 0;
    for (const DemoVehicle& v : vehicles()) {
        ++n;
        // fleetTypes() is 0-based while v.tipo starts at 1; at() throws if the type is outside the
        // list.
        const DemoFleetType& t = fleetTypes().at(static_cast<size_t>(v.tipo - 1));
        char patrimonio[16];
        // Asset numbers are "FR-" followed by the vehicle's position padded to three digits, for
        // example FR-007.
        std::snprintf(patrimonio, sizeof patrimonio, "FR-%03d", n);
        equipamento.row({n, v.placa, v.uf, v.ativo, std::string(patrimonio), v.modelo,
                         v.denominacao, v.proprietario, v.tipo, v.capacidadeCarga, t.capacidadeM3,
                         t.capacidadeKg, tara[v.tipo], v.tipoRodado});
        // The equipment code is the vehicle's 1-based position, stored at its 0-based index so
        // that a route's vehicle index can be mapped to its equipment code.
        ctx.vehicleCodes.push_back(n);
    }
    ctx.result.vehicles = equipamento.count();
}

}  // namespace nimbo::demo
