/*
 * Parses the Visilog route answer into RotaVisilog values without the database. leRotasVisilog
 * walks the array, and leRotaVisilog reads each route through membro, numero and texto. Those
 * helpers throw an Error whose text names the place through naRota or noPedido (1-based positions)
 * and shows the value through mostrado. respostaSemPedidos reuses the same reading to decide
 * whether a well-formed answer names no order.
 */
#include "routing/returns/visilog_answer.h"

#include <charconv>
#include <optional>

#include "core/errors.h"
#include "core/text/fixed_width.h"
#include "core/text/utf8.h"
#include "core/value.h"

namespace nimbo::returns {
namespace {

using net::Json;

// Where a member was looked for, for the error's text.
std::string naRota(size_t rota) {
    // Indices are 0-based in the code and shown 1-based: route 0 reads "na rota 1".
    return "na rota " + std::to_string(rota + 1) + " da resposta";
}
std::string noPedido(size_t rota, size_t pedido) {
    return "no pedido " + std::to_string(pedido + 1) + " da rota " + std::to_string(rota + 1) +
           " da resposta";
}

// A value as the error shows it: short enough to read, whatever the answer held.
std::string mostrado(const Json& v) {
    std::string t = net::jsonText(v);
    // Counted in characters, not bytes. A text longer than 60 becomes its first 57 characters plus
    // "...", 60 in all.
    if (text::characterCount(t) > 60) t = text::firstChars(t, 57) + "...";
    return t;
}

// A route or order that is not an object gets the same error as a missing member.
const Json& membro(const Json& objeto, const char* nome, const std::string& onde) {
    if (!objeto.is_object() || !objeto.contains(nome))
        throw Error(std::string("Falta o membro ") + nome + " " + onde + ".");
    return objeto[nome];
}

// Digits, at most one sign before them and one point or comma among them, with blanks around;
// nullopt for any other text.
std::optional<double> decimalSimples(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    std::string numero;
    size_t i = 0;
    // A '+' is dropped and only '-' is kept, since std::from_chars refuses a leading '+'.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') numero += '-';
        ++i;
    }
    size_t digitos = 0;
    bool separador = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            numero += c;
            ++digitos;
        } else if ((c == '.' || c == ',') && !separador) {
            numero += '.';
            separador = true;
        } else {
            return std::nullopt;
        }
    }
    // A sign or separator alone has no digits: "-" and "," give nullopt.
    if (digitos == 0) return std::nullopt;
    if (numero.back() == '.') numero.pop_back();  // "12," is 12
    double v = 0;
    const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), v);
    // The whole text must be consumed; a value too large for a double also fails here and is
    // reported as no number.
    if (erro != std::errc() || fim != numero.data() + numero.size()) return std::nullopt;
    return v;
}

// A number member within [0, maior].
double numero(const Json& objeto, const char* nome, const std::string& onde, double maior) {
    // A JSON number is taken as it is and a text goes through decimalSimples. "  42,5 " gives
    // 42.5, which is then checked against maior; null, a list or an object leave n empty.
    const Json& v = membro(objeto, nome, onde);
    std::optional<double> n;
    if (v.is_number())
        n = v.get<double>();
    else if (v.is_string())
        n = decimalSimples(v.get<std::string>());
    if (!n)
        throw Error(std::string("O membro ") + nome + " " + onde +
                    " não é um número: " + mostrado(v) + ".");
    // Negated, so that a NaN (none should get here) is refused too.
    if (!(*n >= 0 && *n <= maior))
        throw Error(std::string("O membro ") + nome + " " + onde +
                    " está fora do intervalo aceito (de 0 a " + decimalText(maior) +
                    "): " + mostrado(v) + ".");
    return *n;
}

// A member read as text: a JSON text as it stands, a number as written, null as empty.
std::string texto(const Json& objeto, const char* nome, const std::string& onde) {
    const Json& v = membro(objeto, nome, onde);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    // A JSON number becomes its decimal text; a list, object or boolean comes back as JSON text.
    if (v.is_number()) return decimalText(v.get<double>());
    return net::jsonText(v);
}

// ROT_LISTPED: absent or null, no orders; a list; anything else is a malformed route.
const Json* listaDePedidos(const Json& rota, const std::string& onde) {
    // Called after ROT_PLACA was read, so the route is already known to be an object.
    if (!rota.contains("ROT_LISTPED") || rota["ROT_LISTPED"].is_null()) return nullptr;
    const Json& lista = rota["ROT_LISTPED"];
    if (!lista.is_array())
        throw Error("O membro ROT_LISTPED " + onde +
                    " não é uma lista de pedidos: " + mostrado(lista) + ".");
    return &lista;
}

}  // namespace

RotaVisilog leRotaVisilog(const Json& rota, size_t indice) {
    const std::string onde = naRota(indice);
    RotaVisilog r;
    r.placa = texto(rota, "ROT_PLACA", onde);
    const Json* pedidos = listaDePedidos(rota, onde);
    // Counted before the plate check, so a route without a plate still reports its entries to
    // respostaSemPedidos.
    r.entradasNaLista = pedidos ? pedidos->size() : 0;
    // With a blank plate the orders are not read or checked at all; only ROT_CODROTA is read, and
    // it must be present.
    if (text::trimText(r.placa).empty()) {
        r.codigoRota = texto(rota, "ROT_CODROTA", onde);
        return r;
    }
    // A route with a plate but no list yields no orders.
    if (!pedidos) return r;
    for (size_t i = 0; i < pedidos->size(); ++i) {
        const Json& p = (*pedidos)[i];
        const std::string ondePedido = noPedido(indice, i);
        // All three members are required in every order, each within its column's range.
        r.pedidos.push_back(
            {.pedido = numero(p, "PED_DOC", ondePedido, kMaiorCodigoVisilog),
             .sequencia = numero(p, "PED_ROTA_SEQ", ondePedido, kMaiorParadaVisilog),
             .codigoRota = numero(p, "PED_ROTA", ondePedido, kMaiorCodigoVisilog)});
    }
    return r;
}

std::vector<RotaVisilog> leRotasVisilog(const Json& rotas) {
    std::vector<RotaVisilog> lidas;
    // Routes keep their answer positions, so an error's route number matches the answer.
    lidas.reserve(rotas.size());
    for (size_t i = 0; i < rotas.size(); ++i) lidas.push_back(leRotaVisilog(rotas[i], i));
    return lidas;
}

// Flattened in route order, then list order; an order named twice appears twice.
std::vector<double> pedidosDasRotas(const std::vector<RotaVisilog>& rotas) {
    std::vector<double> pedidos;
    for (const RotaVisilog& r : rotas)
        for (const PedidoRotaVisilog& p : r.pedidos) pedidos.push_back(p.pedido);
    return pedidos;
}

bool respostaSemPedidos(std::string_view resposta) {
    // Parses without throwing; text that is not JSON comes back discarded.
    const Json rotas = net::parseJsonOrDiscarded(resposta);
    if (rotas.is_discarded() || !rotas.is_array()) return false;
    // A malformed route makes this false, leaving the refusal and its error text to the importer.
    // Entries of a route without a plate also count as orders.
    try {
        for (const RotaVisilog& r : leRotasVisilog(rotas))
            if (r.entradasNaLista > 0) return false;
    } catch (const Error&) {
        return false;
    }
    // An empty array also gives true.
    return true;
}

}  // namespace nimbo::returns
