// Companies with their sales parameters, own supplier and expense types; the NF-e gateway
// settings and the web-integration registry, all pointing at the fake services.
#include <cstdio>
#include <filesystem>

#include "demo_data_catalog.h"
#include "demo_data_writer.h"

namespace nimbo::demo {
namespace {

constexpr int kApiRavex = 1, kApiPathFind = 2, kApiTrafegus = 3;
constexpr int kTollExpenseType = 1;
// Trip category of the toll expenses the imported routes book.
constexpr int kTripCategory = 1;

// Each INTEGRACAO_API row appends its own segment to this base, so the fake services tell the APIs
// apart by path, for example "/ravex".
std::string serviceBase() {
    return std::string("http://") + kFakeServicesHost + ":" + std::to_string(kFakeServicesPort);
}

}  // namespace

// Each catalogue company gets one EMPRESA, ENTIDADE and FORNECEDOR row, all keyed by its code, so
// the company is its own supplier through an entity with the same id. It also gets a PARAMETROS
// row. The expense types and the single country row are written once, after the loop.
void writeCompanies(DemoContext& ctx) {
    data::Database& db = ctx.db;
    Insert empresa(db, "NIMBO_FIS.EMPRESA",
                   {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTAZIA", "CGC", "UF"});
    Insert entidade(db, "NIMBO_VEN.ENTIDADE", {"ID_ENTIDADE", "NOME", "CPF_CNPJ"});
    Insert fornecedor(db, "NIMBO_MAT.FORNECEDOR",
                      {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "ID_ENTIDADE"});
    Insert parametros(db, "NIMBO_VEN.PARAMETROS",
                      {"CODIGO_EMPRESA", "LAYOUT_EXPORTACAO_DADOS", "CAMINHO_GRAVACAO_ARQUIVO_EXP",
                       "ROTEIRIZAR_PEDIDOS", "ROTEIRIZAR_PEDIDOS_FILTRO", "ID_TIPO_DESPESA_PEDAGIO",
                       "ID_CATEGORIA_VIAGEM", "UTILIZA_MONITORAMENTO_VIAGEM", "LAYOUT_INTEGRACAO",
                       "USUARIO_WS_VISILOG", "SENHA_WS_VISILOG", "FRETE_PADRAO",
                       "ID_API_CARGA_PATHFIND", "ID_API_CARGA_TRAFEGUS", "CODIGO_PGR_PADRAO",
                       "ID_API_RAVEX", "ID_EMPRESA_RAVEX", "ID_EMBARCADOR_RAVEX"});

    for (const DemoCompany& c : companies()) {
        // The company row and its entity both carry the same formatted CNPJ built from the
        // eight-digit root.
        std::string cnpj = formatCnpj(c.cnpjRoot);
        empresa.row({c.codigo, c.razaoSocial, c.nomeFantasia, cnpj, c.uf});
        entidade.row({c.codigo, c.razaoSocial, cnpj});
        fornecedor.row({c.codigo, c.razaoSocial, c.codigo});

        // PARAMETROS stores the path from exportFolder. The directory created on disk is
        // foldersRoot/<codigo> when foldersRoot is set, and otherwise that same path.
        std::string folder = exportFolder(ctx.options, c.codigo);
        std::filesystem::create_directories(
            ctx.options.foldersRoot.empty()
                ? folder
                : (std::filesystem::path(ctx.options.foldersRoot) / std::to_string(c.codigo))
                      .string());
        // The monitoring window reads company 1's row whatever the company, so that row
        // names every monitoring API.
        bool first = c.codigo == 1;
        using routing::PlannerLayout;
        const routing::PlannerLayoutDescriptor& layout = routing::descritor(c.layout);
        // The file importers record the planner's tolls under this expense type.
        bool tolls = layout.retorno == routing::Retorno::ArquivoPathFind ||
                     layout.retorno == routing::Retorno::ArquivoRoadnet;
        // The Visilog web-service user and password are only filled in when pending orders go out
        // as Visilog spreadsheets.
        bool visilog = layout.pendentes == routing::Remessa::PlanilhasVisilog;
        // A column that the company's layout does not use gets a null Value(). Company 1 always
        // receives every API id, the PGR code and the Ravex ids. The Ravex company id is 100 plus
        // the code, so company 1 gets "101".
        parametros.row(
            {c.codigo, static_cast<int>(c.layout), folder, c.roteirizarPedidos, c.filtro,
             tolls ? Value(kTollExpenseType) : Value(), tolls ? Value(kTripCategory) : Value(),
             c.utilizaMonitoramento, c.layoutIntegracao, visilog ? Value("nimbo.visilog") : Value(),
             visilog ? Value("visilog-demo") : Value(), c.fretePadrao,
             first || c.layout == PlannerLayout::PathFind ? Value(kApiPathFind) : Value(),
             first || c.layout == PlannerLayout::Roadnet ? Value(kApiTrafegus) : Value(),
             first || c.layout == PlannerLayout::Roadnet ? Value("PGR-0001") : Value(),
             first || c.layout == PlannerLayout::Ravex ? Value(kApiRavex) : Value(),
             first || c.layout == PlannerLayout::Ravex ? Value(std::to_string(100 + c.codigo))
                                                       : Value(),
             first || c.layout == PlannerLayout::Ravex ? Value("55") : Value()});
    }
    // This is the number of EMPRESA rows written, which is one per entry of companies().
    ctx.result.companies = empresa.count();

    Insert tipoDespesa(
        db, "NIMBO_FRO.TIPO_DESPESA",
        {"SEQUENCIAL_TIPO_DESPESA", "DESCRICAO", "ID_GRUPO_DESPESA", "NECESSITA_APROVACAO"});
    // Sequential 1 must stay the toll type, because PARAMETROS refers to it through
    // ID_TIPO_DESPESA_PEDAGIO. Only types 3 and 4 need approval.
    tipoDespesa.row({kTollExpenseType, "PEDÁGIO", 1, 0});
    tipoDespesa.row({2, "COMBUSTÍVEL", 1, 0});
    tipoDespesa.row({3, "DIÁRIA DE MOTORISTA", 2, 1});
    tipoDespesa.row({4, "DESCARGA (CHAPA)", 2, 1});

    // 1058: Brazil in the Central Bank's country table.
    Insert config(db, "NIMBO.CONFIG_NIMBO", {"CODIGO_PAIS_EMPRESA"});
    config.row({1058});
}

// This writes each company's NF-e gateway row, the three integration APIs, and the resource paths
// each API exposes. Every URL and host points at the fake services.
void writeServiceSettings(DemoContext& ctx) {
    data::Database& db = ctx.db;
    // Both forms of the gateway host: with and without the scheme.
    Insert nfe(
        db, "NIMBO_NFE.PARAMETROS",
        {"CODIGO_EMPRESA", "EDOC_HOST", "EDOC_PORTA", "EDOC_GRUPO", "EDOC_USUARIO", "EDOC_SENHA"});
    for (const DemoCompany& c : companies()) {
        std::string host = c.codigo % 2 == 0 ? std::string("http://") + kFakeServicesHost
                                             : std::string(kFakeServicesHost);
        nfe.row({c.codigo, host, kFakeServicesPort, "nimbo-demo", "edoc", "edoc-demo"});
    }

    Insert api(db, "NIMBO_MAT.INTEGRACAO_API",
               {"ID_INTEGRACAO_API", "NOME", "URL", "DOMINIO", "USUARIO", "SENHA"});
    // The ids written here must match the ID_API_* values that writeCompanies stored in
    // PARAMETROS. Only PathFind has a DOMINIO.
    api.row(
        {kApiRavex, "RAVEX 2.0", serviceBase() + "/ravex", Value(), "nimbo.demo", "ravex-demo"});
    api.row({kApiPathFind, "PATHFIND MONITORAMENTO", serviceBase() + "/pathfind", "1001",
             "nimbo.demo", "pathfind-demo"});
    api.row({kApiTrafegus, "TRAFEGUS", serviceBase() + "/trafegus", Value(), "nimbo.demo",
             "trafegus-demo"});

    // Paths appended to the API's URL. The route retrieval asks for the day after the
    // pointer of "obterRotas": yesterday.
    CivilDate y = (ctx.options.today - 1).civil();
    // The formatted text has 19 characters, so 32 bytes leave room for the terminator.
    char pointer[32];
    std::snprintf(pointer, sizeof pointer, "%02d/%02d/%04d 00:00:00", y.day, y.month, y.year);
    struct Resource {
        int id, api;
        const char* nome;
        const char* caminho;
        bool ponteiro;
    };
    // Ids are grouped by API: 1–11 for Ravex, 21 for PathFind and 31 for Trafegus. Segments such
    // as ":id_pedido" and ":id_rota" are placeholders in the path. Only obterRotas carries a
    // pointer.
    static const Resource resources[] = {
        {1, kApiRavex, "Authenticate", "/api/v1/token", false},
        {2, kApiRavex, "enviarTipoVeiculo", "/api/v1/tipo-veiculo", false},
        {3, kApiRavex, "localizarTransportadora", "/api/v1/transportadora/", false},
        {4, kApiRavex, "enviarVeiculo", "/api/v1/veiculo", false},
        {5, kApiRavex, "enviarGrupoReferencia", "/api/v1/grupo-referencia", false},
        {6, kApiRavex, "enviarPontoReferencia", "/api/v1/ponto-referencia", false},
        {7, kApiRavex, "enviarProdutos", "/api/v1/produto", false},
        {8, kApiRavex, "enviarPedido", "/api/v1/pedido", false},
        {9, kApiRavex, "enviarItensPedido", "/api/v1/pedido/:id_pedido/item", false},
        {10, kApiRavex, "obterRotas", "/api/v1/rota?", true},
        {11, kApiRavex, "obterItensRota", "/api/v1/rota/:id_rota/itens", false},
        {21, kApiPathFind, "Authenticate", "/api/token", false},
        {31, kApiTrafegus, "Authenticate", "/api/login", false},
    };
    Insert recurso(db, "NIMBO_MAT.INTEGRACAO_RECURSO",
                   {"ID_INTEGRACAO_RECURSO", "ID_INTEGRACAO_API", "NOME_RECURSO",
                    "STORED_PROCEDURE", "PONTEIRO_INTEGRACAO", "FREQUENCIA"});
    // Every resource is written with a frequency of 60. PONTEIRO_INTEGRACAO is null except where
    // ponteiro is set.
    for (const Resource& r : resources)
        recurso.row({r.id, r.api, r.nome, r.caminho,
                     r.ponteiro ? Value(std::string(pointer)) : Value(), 60});
}

}  // namespace nimbo::demo
