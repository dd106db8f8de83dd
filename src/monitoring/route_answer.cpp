/*
 * Turns the text of Ravex's route answers into plain values without touching the database.
 * dadosDaResposta parses an answer and requires its root "data" array, leRota reads one route's
 * id, plate and distance from an element of it, and leItens walks an items array into order
 * numbers with loading positions. Numbers are accepted either as JSON numbers or as written text
 * through numeroEscrito.
 */
#include "monitoring/route_answer.h"

#include <charconv>

#include "monitoring/json_field.h"
#include "monitoring/service_call.h"

namespace nimbo::monitoring {
namespace {

using net::Json;

// A missing member or a value that is neither number nor string gives nullopt; a string goes
// through numeroEscrito, so "12,5" yields 12.5.
std::optional<double> numeroJson(const Json* valor) {
    if (!valor) return std::nullopt;
    if (valor->is_number()) return valor->get<double>();
    if (valor->is_string()) return numeroEscrito(valor->get<std::string>());
    return std::nullopt;
}

// Gives nullptr instead of throwing when the value is not an object, so lookups can be chained on
// members that may be absent.
const Json* membro(const Json& objeto, const char* nome) {
    if (!objeto.is_object()) return nullptr;
    auto it = objeto.find(nome);
    return it == objeto.end() ? nullptr : &*it;
}

}  // namespace

// Read by hand: the workstation's separators would take the point of a JSON number for a
// thousands separator.
std::optional<double> numeroEscrito(std::string texto) {
    const size_t inicio = texto.find_first_not_of(' ');
    // Empty or all-space text is not a number; only spaces are trimmed, not tabs.
    if (inicio == std::string::npos) return std::nullopt;
    texto = texto.substr(inicio, texto.find_last_not_of(' ') - inicio + 1);
    // Commas become points because from_chars always reads a point: "12500,5" becomes 12500.5.
    for (char& c : texto)
        if (c == ',') c = '.';
    double valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // Trailing characters are refused: for "12a" fim stops before the 'a'.
    if (erro != std::errc() || fim != texto.data() + texto.size()) return std::nullopt;
    return valor;
}

Json dadosDaResposta(int status, const std::string& texto) {
    const Json raiz = net::parseJson(texto);
    const Json* dados = membro(raiz, "data");
    // Also thrown when the root is not an object, since membro then finds nothing.
    if (!dados || !dados->is_array()) throw ErroChamada(status, texto);
    return *dados;
}

RotaPlanejada leRota(const Json& rota) {
    const std::string texto = net::jsonText(rota);
    RotaPlanejada r;
    r.id = getCamposJsonString(texto, "id");
    if (const Json* veiculo = membro(rota, "veiculo"); veiculo && veiculo->is_object())
        r.placa = getCamposJsonString(net::jsonText(*veiculo), "Placa");
    // Metres to kilometres: "12500" gives 12.5; a missing or unreadable distance gives 0.
    r.kmFinal =
        numeroEscrito(getCamposJsonString(texto, "distanciaAjustadaemMetros")).value_or(0) / 1000;
    return r;
}

std::vector<ItemRota> leItens(const Json& dados) {
    std::vector<ItemRota> itens;
    double anterior = 0;
    for (const Json& item : dados) {
        ItemRota i;
        if (const Json* pedido = membro(item, "pedido")) {
            i.pedido = numeroJson(membro(*pedido, "numero")).value_or(0);
            // The position carries over only when readable, so 3, null, 5 give 3, 3, 5; an item
            // without a "pedido" object keeps order 0.
            if (auto ordem = numeroJson(membro(*pedido, "ordemCarregamento"))) anterior = *ordem;
        }
        i.ordemCarregamento = anterior;
        itens.push_back(i);
    }
    return itens;
}

}  // namespace nimbo::monitoring
