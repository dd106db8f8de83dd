/*
 * Fixed tables the demo database is built from: states, sales regions, cities, the five companies,
 * product families, groups and products, order categories, customer naming parts, vehicle owners,
 * fleet types and vehicles. Each function keeps its table in a function-local static and returns
 * it by reference. Entries refer to one another by code or by position counted from 1 or 0: city
 * states by code, cities to salesRegions(), products to groups() pairs, customer kinds to
 * customerTypes() and registrationTypes(), vehicles to models, denominations, owners and fleet
 * types. Reordering or editing entries can change the rows the seeded generator draws.
 */
#include "demo_data_catalog.h"

namespace nimbo::demo {

// The 27 federative units, ordered by full name, each with its two-letter code and a two-digit
// number; every state code that cities(), companies() and vehicles() use appears here.
const std::vector<DemoState>& states() {
    // Like every table in this file, a function-local static: built on the first call, with
    // thread-safe initialization under C++11, and kept until the program ends, so the returned
    // reference never dangles.
    static const std::vector<DemoState> list = {
        {"AC", "Acre", 12},
        {"AL", "Alagoas", 27},
        {"AP", "Amapá", 16},
        {"AM", "Amazonas", 13},
        {"BA", "Bahia", 29},
        {"CE", "Ceará", 23},
        {"DF", "Distrito Federal", 53},
        {"ES", "Espírito Santo", 32},
        {"GO", "Goiás", 52},
        {"MA", "Maranhão", 21},
        {"MT", "Mato Grosso", 51},
        {"MS", "Mato Grosso do Sul", 50},
        {"MG", "Minas Gerais", 31},
        {"PA", "Pará", 15},
        {"PB", "Paraíba", 25},
        {"PR", "Paraná", 41},
        {"PE", "Pernambuco", 26},
        {"PI", "Piauí", 22},
        {"RJ", "Rio de Janeiro", 33},
        {"RN", "Rio Grande do Norte", 24},
        {"RS", "Rio Grande do Sul", 43},
        {"RO", "Rondônia", 11},
        {"RR", "Roraima", 14},
        {"SC", "Santa Catarina", 42},
        {"SP", "São Paulo", 35},
        {"SE", "Sergipe", 28},
        {"TO", "Tocantins", 17},
    };
    return list;
}

// Region names addressed by position: the index comments are the numbers the city rows use, so
// inserting a name in the middle shifts every city after it into another region.
const std::vector<std::string>& salesRegions() {
    static const std::vector<std::string> list = {
        "Grande São Paulo",                       // 0
        "Interior Paulista",                      // 1
        "Belo Horizonte e Região Metropolitana",  // 2
        "Triângulo Mineiro e Interior de Minas",  // 3
        "Norte do Paraná",                        // 4
        "Oeste e Sul do Paraná",                  // 5
        "Centro-Oeste",                           // 6
        "Oeste Catarinense",                      // 7
        "Litoral Catarinense e Serra Gaúcha",     // 8
        "Norte e Nordeste",                       // 9
        "Rio de Janeiro e Espírito Santo",        // 10
    };
    return list;
}

// Each row gives a city, its state code (which must exist in states()), a seven-digit number that
// starts with the state's two digits from states() (3550308 with SP's 35, 5300108 with DF's 53), a
// postal code written as five digits, a dash and three digits, a two-digit string, two decimal
// numbers, then two small integers.
const std::vector<DemoCity>& cities() {
    // The first trailing integer is a position in salesRegions(): Campinas's 1 is Interior
    // Paulista, Passo Fundo's 7 is Oeste Catarinense. The last follows the company codes of
    // companies() by state: 1 for SP, 2 for MG, 3 for PR, 4 for GO, DF, MT and MS, 5 for SC and
    // RS, and 0 for RJ, ES and the North and Northeast.
    static const std::vector<DemoCity> list = {
        {"São Paulo", "SP", 3550308, "01310-100", -23.5505, -46.6333, "11", 0, 1},
        {"Santos", "SP", 3548500, "11010-150", -23.9608, -46.3336, "13", 0, 1},
        {"Campinas", "SP", 3509502, "13010-111", -22.9056, -47.0608, "19", 1, 1},
        {"Ribeirão Preto", "SP", 3543402, "14010-060", -21.1775, -47.8103, "16", 1, 1},
        {"São José do Rio Preto", "SP", 3549805, "15010-070", -20.8113, -49.3758, "17", 1, 1},
        {"Sorocaba", "SP", 3552205, "18010-020", -23.5015, -47.4526, "15", 1, 1},
        {"Bauru", "SP", 3506003, "17010-130", -22.3246, -49.0871, "14", 1, 1},
        {"Araçatuba", "SP", 3502804, "16010-080", -21.2076, -50.4401, "18", 1, 1},
        {"Presidente Prudente", "SP", 3541406, "19010-040", -22.1256, -51.3889, "18", 1, 1},
        {"São Carlos", "SP", 3548906, "13560-250", -22.0175, -47.8908, "16", 1, 1},
        {"Belo Horizonte", "MG", 3106200, "30110-012", -19.9167, -43.9345, "31", 2, 2},
        {"Contagem", "MG", 3118601, "32010-030", -19.9321, -44.0539, "31", 2, 2},
        {"Divinópolis", "MG", 3122306, "35500-024", -20.1446, -44.8912, "37", 2, 2},
        {"Uberlândia", "MG", 3170206, "38400-100", -18.9186, -48.2772, "34", 3, 2},
        {"Uberaba", "MG", 3170107, "38010-050", -19.7472, -47.9381, "34", 3, 2},
        {"Juiz de Fora", "MG", 3136702, "36010-041", -21.7642, -43.3503, "32", 3, 2},
        {"Montes Claros", "MG", 3143302, "39400-010", -16.7282, -43.8578, "38", 3, 2},
        {"Governador Valadares", "MG", 3127701, "35010-000", -18.8545, -41.9555, "33", 3, 2},
        {"Poços de Caldas", "MG", 3151800, "37701-005", -21.7878, -46.5613, "35", 3, 2},
        {"Londrina", "PR", 4113700, "86010-190", -23.3045, -51.1696, "43", 4, 3},
        {"Maringá", "PR", 4115200, "87013-050", -23.4205, -51.9333, "44", 4, 3},
        {"Apucarana", "PR", 4101408, "86800-000", -23.5508, -51.4608, "43", 4, 3},
        {"Curitiba", "PR", 4106902, "80010-010", -25.4284, -49.2733, "41", 5, 3},
        {"Cascavel", "PR", 4104808, "85801-020", -24.9555, -53.4552, "45", 5, 3},
        {"Ponta Grossa", "PR", 4119905, "84010-050", -25.0916, -50.1668, "42", 5, 3},
        {"Foz do Iguaçu", "PR", 4108304, "85851-000", -25.5478, -54.5882, "45", 5, 3},
        {"Toledo", "PR", 4127700, "85900-010", -24.7246, -53.7412, "45", 5, 3},
        {"Guarapuava", "PR", 4109401, "85010-260", -25.3935, -51.4562, "42", 5, 3},
        {"Goiânia", "GO", 5208707, "74003-010", -16.6869, -49.2648, "62", 6, 4},
        {"Aparecida de Goiânia", "GO", 5201405, "74905-010", -16.8198, -49.2469, "62", 6, 4},
        {"Anápolis", "GO", 5201108, "75020-010", -16.3281, -48.9530, "62", 6, 4},
        {"Rio Verde", "GO", 5218805, "75901-010", -17.7923, -50.9192, "64", 6, 4},
        {"Brasília", "DF", 5300108, "70040-010", -15.7939, -47.8828, "61", 6, 4},
        {"Cuiabá", "MT", 5103403, "78005-000", -15.6014, -56.0979, "65", 6, 4},
        {"Rondonópolis", "MT", 5107602, "78700-010", -16.4673, -54.6372, "66", 6, 4},
        {"Campo Grande", "MS", 5002704, "79002-010", -20.4697, -54.6201, "67", 6, 4},
        {"Dourados", "MS", 5003702, "79800-010", -22.2231, -54.8120, "67", 6, 4},
        {"Chapecó", "SC", 4204202, "89801-010", -27.1004, -52.6152, "49", 7, 5},
        {"Concórdia", "SC", 4204301, "89700-010", -27.2335, -52.0260, "49", 7, 5},
        {"São Miguel do Oeste", "SC", 4217204, "89900-000", -26.7242, -53.5163, "49", 7, 5},
        {"Florianópolis", "SC", 4205407, "88010-000", -27.5954, -48.5480, "48", 8, 5},
        {"Joinville", "SC", 4209102, "89201-100", -26.3045, -48.8487, "47", 8, 5},
        {"Blumenau", "SC", 4202404, "89010-000", -26.9194, -49.0661, "47", 8, 5},
        {"Criciúma", "SC", 4204608, "88801-010", -28.6775, -49.3697, "48", 8, 5},
        {"Porto Alegre", "RS", 4314902, "90010-150", -30.0346, -51.2177, "51", 8, 5},
        {"Caxias do Sul", "RS", 4305108, "95010-000", -29.1678, -51.1794, "54", 8, 5},
        {"Passo Fundo", "RS", 4314100, "99010-010", -28.2620, -52.4064, "54", 7, 5},
        {"Rio de Janeiro", "RJ", 3304557, "20010-000", -22.9068, -43.1729, "21", 10, 0},
        {"Vitória", "ES", 3205309, "29010-120", -20.3155, -40.3128, "27", 10, 0},
        {"Salvador", "BA", 2927408, "40010-000", -12.9777, -38.5016, "71", 9, 0},
        {"Recife", "PE", 2611606, "50010-000", -8.0476, -34.8770, "81", 9, 0},
        {"Fortaleza", "CE", 2304400, "60010-000", -3.7319, -38.5267, "85", 9, 0},
        {"João Pessoa", "PB", 2507507, "58010-000", -7.1195, -34.8450, "83", 9, 0},
        {"Maceió", "AL", 2704302, "57020-000", -9.6658, -35.7353, "82", 9, 0},
        {"Aracaju", "SE", 2800308, "49010-000", -10.9472, -37.0731, "79", 9, 0},
        {"Natal", "RN", 2408102, "59010-000", -5.7945, -35.2110, "84", 9, 0},
        {"Teresina", "PI", 2211001, "64000-020", -5.0920, -42.8038, "86", 9, 0},
        {"São Luís", "MA", 2111300, "65010-000", -2.5307, -44.3068, "98", 9, 0},
        {"Belém", "PA", 1501402, "66010-000", -1.4558, -48.4902, "91", 9, 0},
        {"Manaus", "AM", 1302603, "69005-010", -3.1190, -60.0217, "92", 9, 0},
        {"Palmas", "TO", 1721000, "77001-002", -10.2491, -48.3243, "63", 9, 0},
        {"Porto Velho", "RO", 1100205, "76801-010", -8.7612, -63.9004, "69", 9, 0},
        {"Rio Branco", "AC", 1200401, "69900-010", -9.9754, -67.8249, "68", 9, 0},
        {"Boa Vista", "RR", 1400100, "69301-010", 2.8235, -60.6758, "95", 9, 0},
        {"Macapá", "AP", 1600303, "68900-010", 0.0349, -51.0694, "96", 9, 0},
    };
    return list;
}

// Family weights: Bovinos, Suínos, Aves, Embutidos, Miúdos, Laticínios.
const std::vector<DemoCompany>& companies() {
    // Codes 1 to 5, each with a different planner layout and its own state; the six weights follow
    // the order of families(), so company 1 puts its largest weight, 5, on Bovinos and company 5
    // its largest, 6, on Aves.
    static const std::vector<DemoCompany> list = {
        {1,
         "FRIGORÍFICO BOI DOURADO LTDA",
         "Boi Dourado",
         "45723190",
         "SP",
         routing::PlannerLayout::Generico,
         "L",
         "E",
         "X",
         0,
         "0",
         0.16,
         {5, 2, 1, 1, 1.5, 0.5}},
        {2,
         "DISTRIBUIDORA DE CARNES SÃO JOSÉ LTDA",
         "Carnes São José",
         "18336402",
         "MG",
         routing::PlannerLayout::Visilog,
         "L",
         "T",
         "X",
         0,
         "1",
         0.16,
         {4, 2, 2, 1.5, 1, 1}},
        {3,
         "FRIGOSUL ALIMENTOS S.A.",
         "Frigosul",
         "07619234",
         "PR",
         routing::PlannerLayout::PathFind,
         "L",
         "E",
         "P",
         0,
         "0",
         0.24,
         {3, 3, 2, 2, 1, 0.5}},
        {4,
         "CARNES NOBRES DO CERRADO LTDA",
         "Carnes Nobres",
         "29145808",
         "GO",
         routing::PlannerLayout::Ravex,
         "L",
         "T",
         "X",
         1,
         "0",
         0.16,
         {6, 1, 1, 0.5, 1, 0.3}},
        {5,
         "AVÍCOLA CONCEIÇÃO DO OESTE LTDA",
         "Avícola Conceição",
         "83267051",
         "SC",
         routing::PlannerLayout::Roadnet,
         "F",
         "F",
         "T",
         1,
         "1",
         0.28,
         {0.5, 1.5, 6, 3, 1, 0.5}},
    };
    return list;
}

// Family codes 1 to 6 are the first number of every groups() row and of every product row; the
// weight lists in companies() follow this order.
const std::vector<DemoFamily>& families() {
    static const std::vector<DemoFamily> list = {
        {1, "Bovinos"},   {2, "Suínos"}, {3, "Aves"},
        {4, "Embutidos"}, {5, "Miúdos"}, {6, "Laticínios"},
    };
    return list;
}

// Group codes restart at 1 in each family, so a group is known only by its family and group pair,
// which is what each products() row gives.
const std::vector<DemoGroup>& groups() {
    // The trailing flag is 1 for every group except Frios Fatiados.
    static const std::vector<DemoGroup> list = {
        {1, 1, "Cortes do Traseiro", 1},
        {1, 2, "Cortes do Dianteiro", 1},
        {1, 3, "Carcaças e Quartos", 1},
        {2, 1, "Cortes Suínos", 1},
        {2, 2, "Carcaça Suína", 1},
        {3, 1, "Frango Inteiro e Galeto", 1},
        {3, 2, "Cortes de Frango", 1},
        {4, 1, "Linguiças", 1},
        {4, 2, "Salsichas", 1},
        {4, 3, "Frios Fatiados", 0},
        {5, 1, "Miúdos Bovinos", 1},
        {5, 2, "Miúdos de Frango", 1},
        {6, 1, "Queijos", 1},
        {6, 2, "Manteiga e Requeijão", 1},
    };
    return list;
}

// Products sold by weight carry the weight of a box as their net weight, so a quantity in
// kilograms divides into a box count.
const std::vector<DemoProduct>& products() {
    // Each product names an existing family and group pair of groups(), and its code's first digit
    // is its family. The boolean is true exactly where the first unit is "KG"; a few counted items
    // give nullptr in place of the second unit string. Under the rule above, 54 kg of a product
    // whose box weighs 18 kg makes three boxes. Only 4201, the one product of Frios Fatiados, has
    // 1 in its last field; every other has 0.
    static const std::vector<DemoProduct> list = {
        {"1001", "PICANHA BOVINA RESFRIADA", 1, 1, "CSO", "KG", "KG", 12, 18.6, 18.0, 74.90, true,
         0},
        {"1002", "ALCATRA COMPLETA BOVINA RESFRIADA", 1, 1, "CSO", "KG", "KG", 6, 25.5, 25.0, 39.90,
         true, 0},
        {"1003", "CONTRAFILÉ BOVINO RESFRIADO", 1, 1, "CSO", "KG", "KG", 6, 24.4, 24.0, 44.50, true,
         0},
        {"1004", "FRALDINHA BOVINA RESFRIADA", 1, 1, "CSO", "KG", "KG", 16, 20.5, 20.0, 36.90, true,
         0},
        {"1005", "COXÃO MOLE BOVINO RESFRIADO", 1, 1, "CSO", "KG", "KG", 4, 28.6, 28.0, 35.90, true,
         0},
        {"1006", "MAMINHA DA ALCATRA BOVINA RESFRIADA", 1, 1, "CSO", "KG", "KG", 14, 19.4, 19.0,
         42.90, true, 0},
        {"1007", "COSTELA BOVINA JANELA COM OSSO", 1, 2, "CCO", "KG", "KG", 2, 30.8, 30.0, 21.90,
         true, 0},
        {"1008", "PATINHO BOVINO RESFRIADO", 1, 1, "CSO", "KG", "KG", 5, 26.5, 26.0, 34.50, true,
         0},
        {"1101", "ACÉM BOVINO RESFRIADO", 1, 2, "CSO", "KG", "KG", 4, 27.5, 27.0, 27.90, true, 0},
        {"1102", "PALETA BOVINA COM OSSO", 1, 2, "CCO", "KG", "KG", 2, 32.8, 32.0, 22.50, true, 0},
        {"1103", "PEITO BOVINO COM OSSO", 1, 2, "CCO", "KG", "KG", 3, 29.8, 29.0, 19.90, true, 0},
        {"1104", "MÚSCULO DIANTEIRO BOVINO", 1, 2, "CSO", "KG", "KG", 6, 24.5, 24.0, 26.90, true,
         0},
        {"1201", "QUARTO TRASEIRO BOVINO ESPECIAL COM OSSO PISTOLA", 1, 3, "CCO", "KG", "KG", 1,
         62.0, 61.5, 24.90, true, 0},
        {"1202", "QUARTO DIANTEIRO BOVINO COM OSSO", 1, 3, "CCO", "KG", "KG", 1, 55.0, 54.5, 18.90,
         true, 0},
        {"2001", "PERNIL SUÍNO COM OSSO CONGELADO", 2, 1, "CCO", "KG", "KG", 3, 24.6, 24.0, 15.90,
         true, 0},
        {"2002", "LOMBO SUÍNO SEM OSSO RESFRIADO", 2, 1, "CSO", "KG", "KG", 6, 20.4, 20.0, 22.90,
         true, 0},
        {"2003", "COSTELINHA SUÍNA CONGELADA CX 10KG", 2, 1, "CCO", "CX", "KG", 1, 10.4, 10.0,
         21.50, false, 0},
        {"2004", "BISTECA SUÍNA CONGELADA CX 10KG", 2, 1, "CCO", "CX", "KG", 1, 10.4, 10.0, 17.90,
         false, 0},
        {"2005", "PANCETA SUÍNA RESFRIADA", 2, 1, "CSO", "KG", "KG", 4, 15.3, 15.0, 24.90, true, 0},
        {"2101", "MEIA CARCAÇA SUÍNA RESFRIADA", 2, 2, "CCO", "KG", "KG", 1, 45.0, 44.5, 13.50,
         true, 0},
        {"3001", "FRANGO INTEIRO CONGELADO CX 20KG", 3, 1, "CCO", "CX", "KG", 8, 20.6, 20.0, 9.79,
         false, 0},
        {"3002", "GALETO CONGELADO CX 12 UN", 3, 1, "CCO", "CX", nullptr, 12, 7.4, 7.2, 64.90,
         false, 0},
        {"3101", "COXA E SOBRECOXA DE FRANGO CONGELADA CX 18KG", 3, 2, "CCO", "CX", "KG", 1, 18.5,
         18.0, 10.49, false, 0},
        {"3102", "FILÉ DE PEITO DE FRANGO CONGELADO CX 18KG", 3, 2, "CSO", "CX", "KG", 1, 18.5,
         18.0, 16.90, false, 0},
        {"3103", "ASA DE FRANGO CONGELADA CX 15KG", 3, 2, "CCO", "CX", "KG", 1, 15.5, 15.0, 13.90,
         false, 0},
        {"3104", "COXINHA DA ASA CONGELADA IQF CX 12KG", 3, 2, "CCO", "CX", "KG", 1, 12.4, 12.0,
         16.50, false, 0},
        {"4001", "LINGUIÇA TOSCANA RESFRIADA CX 5KG", 4, 1, "IND", "CX", "KG", 1, 5.3, 5.0, 18.90,
         false, 0},
        {"4002", "LINGUIÇA CALABRESA DEFUMADA 2,5KG", 4, 1, "IND", "PC", "KG", 1, 2.6, 2.5, 23.90,
         false, 0},
        {"4003", "LINGUIÇA DE FRANGO RESFRIADA CX 5KG", 4, 1, "IND", "CX", "KG", 1, 5.3, 5.0, 15.90,
         false, 0},
        {"4101", "SALSICHA HOT DOG CONGELADA CX 3KG", 4, 2, "IND", "CX", nullptr, 1, 3.2, 3.0,
         29.90, false, 0},
        {"4201", "PRESUNTO COZIDO FATIADO 200G", 4, 3, "IND", "UN", nullptr, 30, 0.22, 0.2, 6.49,
         false, 1},
        {"5001", "FÍGADO BOVINO CONGELADO", 5, 1, "CSO", "KG", "KG", 1, 12.4, 12.0, 12.90, true, 0},
        {"5002", "BUCHO BOVINO BRANQUEADO CONGELADO", 5, 1, "CSO", "KG", "KG", 1, 10.3, 10.0, 14.50,
         true, 0},
        {"5003", "RABADA BOVINA CONGELADA", 5, 1, "CCO", "KG", "KG", 1, 12.3, 12.0, 29.90, true, 0},
        {"5101", "MOELA DE FRANGO CONGELADA 1KG", 5, 2, "CSO", "PCT", "KG", 12, 1.05, 1.0, 11.90,
         false, 0},
        {"5102", "CORAÇÃO DE FRANGO CONGELADO 1KG", 5, 2, "CSO", "PCT", "KG", 12, 1.05, 1.0, 32.90,
         false, 0},
        {"6001", "QUEIJO MUÇARELA PEÇA 4KG", 6, 1, "IND", "KG", "KG", 4, 16.5, 16.0, 34.90, true,
         0},
        {"6002", "QUEIJO PRATO FATIADO 150G", 6, 1, "IND", "UN", nullptr, 24, 0.16, 0.15, 8.49,
         false, 0},
        {"6101", "MANTEIGA COM SAL 200G", 6, 2, "IND", "UN", nullptr, 24, 0.21, 0.2, 11.90, false,
         0},
        {"6102", "REQUEIJÃO CREMOSO 200G", 6, 2, "IND", "UN", nullptr, 24, 0.22, 0.2, 7.99, false,
         0},
    };
    return list;
}

// Five categories whose last numbers add up to 100 (55 + 6 + 15 + 5 + 19); the middle number takes
// the values 1, 0, 1, -1 and 2.
const std::vector<DemoCategory>& orderCategories() {
    static const std::vector<DemoCategory> list = {
        {1, "VENDA NORMAL", 1, 55},       {2, "BONIFICAÇÃO", 0, 6},
        {3, "VENDA FOOD SERVICE", 1, 15}, {4, "TROCA DE MERCADORIA", -1, 5},
        {5, "VENDA ATACADO", 2, 19},
    };
    return list;
}

// Seven customer types, addressed by position counted from 1 in customerKinds().
const std::vector<std::string>& customerTypes() {
    static const std::vector<std::string> list = {
        "Açougue",
        "Supermercado",
        "Restaurante e Churrascaria",
        "Mercearia e Empório",
        "Distribuidor",
        "Padaria e Confeitaria",
        "Hotel e Cozinha Industrial",
    };
    return list;
}

// Four codes with their descriptions, also addressed by position counted from 1 in
// customerKinds().
const std::vector<std::pair<std::string, std::string>>& registrationTypes() {
    static const std::vector<std::pair<std::string, std::string>> list = {
        {"VAR01", "Varejo"},
        {"ATC01", "Atacado"},
        {"FOOD1", "Food Service"},
        {"INST1", "Institucional"},
    };
    return list;
}

// Each kind gives a name, then positions in customerTypes() and registrationTypes() counted from
// 1: Hipermercado (2, 2) is a Supermercado of Atacado, Hotel (7, 4) a Hotel e Cozinha Industrial
// of Institucional. Adding a type or registration elsewhere than at the end shifts these meanings.
const std::vector<DemoCustomerKind>& customerKinds() {
    static const std::vector<DemoCustomerKind> list = {
        {"Açougue", 1, 1},
        {"Casa de Carnes", 1, 1},
        {"Boutique de Carnes", 1, 1},
        {"Supermercado", 2, 1},
        {"Mercado", 2, 1},
        {"Hipermercado", 2, 2},
        {"Restaurante", 3, 3},
        {"Churrascaria", 3, 3},
        {"Mercearia", 4, 1},
        {"Empório", 4, 1},
        {"Frigorífico", 5, 2},
        {"Distribuidora de Alimentos", 5, 2},
        {"Padaria e Confeitaria", 6, 1},
        {"Hotel", 7, 4},
        {"Cozinha Industrial", 7, 4},
    };
    return list;
}

// Names with accented letters and "&"; in UTF-8 each accented letter takes two bytes, so a byte
// length runs past the letter count.
const std::vector<std::string>& businessNames() {
    static const std::vector<std::string> list = {
        "São Jorge",
        "Nossa Senhora da Conceição",
        "Irmãos Gonçalves",
        "Bom Preço",
        "Estrela do Sul",
        "Três Irmãos",
        "Boa Esperança",
        "Santa Luzia",
        "do Vô João",
        "da Dona Conceição",
        "Ipê Amarelo",
        "Araújo & Filhos",
        "Coração de Jesus",
        "Boi na Brasa",
        "Sabor Mineiro",
        "União",
        "Avenida",
        "Jardim América",
        "São Francisco",
        "Santo Antônio",
        "Pampa Gaúcho",
        "Cerrado",
        "Ponto Certo",
        "Bandeirantes",
        "Paraíso",
        "Primavera",
        "Pôr do Sol",
        "Tropeiro",
        "Família Magalhães",
        "Portal do Sul",
        "Vitória",
        "Central",
        "Serra Azul",
        "Água Branca",
        "Ouro Verde",
        "Santa Mônica",
        "Princesa do Oeste",
        "Real Sabor",
        "Imperial",
        "Assunção",
        "Lusitana",
        "São Cristóvão",
        "Pérola",
        "Iguaçu",
        "Araucária",
        "Bom Jesus",
        "Conceição & Cia",
        "Galvão",
    };
    return list;
}

// Twenty-four given names, four rows of six.
const std::vector<std::string>& firstNames() {
    static const std::vector<std::string> list = {
        "José",   "Maria",     "João",      "Antônio",   "Francisco", "Ana",
        "Luís",   "Sebastião", "Conceição", "Raimundo",  "Luíza",     "Márcia",
        "Fábio",  "Cláudio",   "Vitória",   "Ângela",    "Sérgio",    "Patrícia",
        "Mônica", "Joaquim",   "Benedito",  "Aparecida", "Inês",      "Rogério",
    };
    return list;
}

// Twenty-two surnames, several with a particle such as "da" or "dos".
const std::vector<std::string>& surnames() {
    static const std::vector<std::string> list = {
        "da Silva",     "dos Santos", "de Oliveira", "Souza",     "Gonçalves", "Araújo",
        "da Conceição", "Pereira",    "Ferreira",    "Rodrigues", "Almeida",   "do Nascimento",
        "Lima",         "Ribeiro",    "Magalhães",   "Brandão",   "Simões",    "Assunção",
        "Galvão",       "Guimarães",  "Romão",       "Estêvão",
    };
    return list;
}

// Street names of several kinds (Rua, Avenida, Travessa, Alameda, Rodovia, Estrada), up to the 51
// characters of "Avenida Presidente Juscelino Kubitschek de Oliveira".
const std::vector<std::string>& streets() {
    static const std::vector<std::string> list = {
        "Rua São Paulo",
        "Avenida Brasil",
        "Rua XV de Novembro",
        "Rua Sete de Setembro",
        "Avenida Getúlio Vargas",
        "Rua Tiradentes",
        "Rua Dom Pedro II",
        "Avenida Presidente Juscelino Kubitschek de Oliveira",
        "Rua Conceição",
        "Rua Marechal Deodoro da Fonseca",
        "Avenida das Araucárias",
        "Rua Padre Anchieta",
        "Rodovia BR-277",
        "Rua Barão do Rio Branco",
        "Avenida Santos Dumont",
        "Rua Coronel Joaquim Gonçalves de Araújo Filho",
        "Rua Açaí",
        "Travessa São Sebastião",
        "Avenida Independência",
        "Rua Minas Gerais",
        "Avenida São João",
        "Rua Guaporé",
        "Rua Amazonas",
        "Avenida Paraná",
        "Alameda dos Ipês",
        "Rua Santa Catarina",
        "Avenida Brigadeiro Faria Lima",
        "Rua Visconde de Mauá",
        "Estrada Municipal José Romão",
    };
    return list;
}

// Districts, ending with Zona Rural.
const std::vector<std::string>& districts() {
    static const std::vector<std::string> list = {
        "Centro",
        "Jardim América",
        "Vila Nova",
        "São José",
        "Santa Cruz",
        "Jardim Conceição",
        "Vila São João",
        "Parque Industrial",
        "Distrito Industrial",
        "Jardim Paraíso",
        "Boa Vista",
        "Santo Antônio",
        "Cidade Nova",
        "Alto da Glória",
        "Vila Operária",
        "Jardim Europa",
        "Bela Vista",
        "São Cristóvão",
        "Jardim Santa Mônica",
        "Setor Sul",
        "Zona Rural",
    };
    return list;
}

// Ten delivery notes.
const std::vector<std::string>& orderNotes() {
    static const std::vector<std::string> list = {
        "Entregar pela manhã",
        "Cliente recebe até as 16h",
        "Rampa estreita, usar VUC",
        "Cobrar boleto na entrega",
        "Conferir temperatura na descarga",
        "Não entregar aos sábados",
        "Ligar antes de sair para a entrega",
        "Pedido para a feira de domingo",
        "Descarga pela rua de trás",
        "Cliente pede nota com o CNPJ da matriz",
    };
    return list;
}

// Owner codes 1 to 5 are the range of the sixth number of each vehicle row; owner 1 repeats
// company 1's name and number, owner 5 has nullptr for its number, and the boolean is true only
// for owners 2, 3 and 4.
const std::vector<DemoOwner>& owners() {
    static const std::vector<DemoOwner> list = {
        {1, "FRIGORÍFICO BOI DOURADO LTDA", "45723190", false},
        {2, "TRANSPORTES IRMÃOS CONCEIÇÃO LTDA", "31240987", true},
        {3, "FRIO SUL LOGÍSTICA E TRANSPORTES LTDA", "09518376", true},
        {4, "JOSÉ APARECIDO DOS SANTOS", "215478963", true},
        {5, "TRANSPORTADORA SÃO CRISTÓVÃO LTDA", nullptr, false},
    };
    return list;
}

// Four fleet types with codes 1 to 4, the seventh number of each vehicle row.
const std::vector<DemoFleetType>& fleetTypes() {
    static const std::vector<DemoFleetType> list = {
        {1, "VUC Refrigerado", 18, 3500},
        {2, "Toco Refrigerado", 35, 6000},
        {3, "Truck Refrigerado", 50, 12000},
        {4, "Carreta Frigorífica", 85, 27000},
    };
    return list;
}

// Six models; a vehicle row's fourth number runs from 1 to 6 over them.
const std::vector<std::string>& vehicleModels() {
    static const std::vector<std::string> list = {
        "VW Delivery 11.180", "Mercedes-Benz Atego 1719", "Volvo VM 270 6x2",
        "Scania R 450 6x2",   "Iveco Tector 240E28",      "Ford Cargo 816",
    };
    return list;
}

// Four denominations; a vehicle row's fifth number picks one counted from 1 and is fixed by its
// fleet type: type 1 takes 2 (VUC Baú Isotérmico), type 2 takes 1, type 3 takes 4 and type 4 takes
// 3 (the Cavalo Mecânico).
const std::vector<std::string>& vehicleDenominations() {
    static const std::vector<std::string> list = {
        "Caminhão Baú Frigorífico",
        "VUC Baú Isotérmico",
        "Cavalo Mecânico com Semirreboque Frigorífico",
        "Truck Baú Refrigerado",
    };
    return list;
}

// Old plates ("ABC-1234", one written with a blank) and Mercosul ones ("ABC1D23").
const std::vector<DemoVehicle>& vehicles() {
    // Each row: plate, state from states(), a letter ("I" only on AVC-9981 and DFA1G23, "A" on the
    // rest), model position, denomination position, owner code, fleet type code, a number equal to
    // the type's last value except 12000.5 on MKT 7730 and 11500 on RSX6D44, and a two-digit
    // string tied to the type: "05" for 1, "02" for 2, "01" for 3 and "03" for 4.
    static const std::vector<DemoVehicle> list = {
        {"BRA2E19", "SP", "A", 1, 2, 1, 1, 3500, "05"},
        {"FRG-4521", "SP", "A", 6, 1, 1, 2, 6000, "02"},
        {"MKT 7730", "PR", "A", 3, 4, 3, 3, 12000.5, "01"},
        {"QWE3F56", "PR", "A", 5, 4, 3, 3, 12000, "01"},
        {"HGT-1190", "MG", "A", 2, 1, 2, 2, 6000, "02"},
        {"RTY5A12", "MG", "A", 4, 3, 2, 4, 27000, "03"},
        {"GOI-2024", "GO", "A", 3, 4, 4, 3, 12000, "01"},
        {"PLK8B77", "GO", "A", 1, 2, 4, 1, 3500, "05"},
        {"MJN-3345", "SC", "A", 5, 4, 3, 3, 12000, "01"},
        {"SCT4C09", "SC", "A", 4, 3, 3, 4, 27000, "03"},
        {"AVC-9981", "SC", "I", 6, 1, 2, 2, 6000, "02"},
        {"RSX6D44", "RS", "A", 2, 4, 5, 3, 11500, "01"},
        {"JKL-5566", "MT", "A", 3, 4, 5, 3, 12000, "01"},
        {"DFA1G23", "DF", "I", 1, 2, 4, 1, 3500, "05"},
    };
    return list;
}

}  // namespace nimbo::demo
