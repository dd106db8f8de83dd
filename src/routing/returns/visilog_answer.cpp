#include "routing/returns/visilog_answer.h"

#include "core/errors.h"
#include "core/text/fixed_width.h"
#include "core/value.h"

namespace nimbo::returns {
namespace {

using net::Json;

// Where a member was looked for, for the error's text.
std::string naRota(size_t rota) {
    return "na rota " + std::to_string(rota + 1) + " da resposta";
}
std::string noPedido(size_t rota, size_t pedido) {
    return "no pedido " + std::to_string(pedido + 1) + " da rota " + std::to_string(rota + 1) +
           " da resposta";
}

const Json& membro(const Json& objeto, const char* nome, const std::string& onde) {
    if (!objeto.is_object() || !objeto.contains(nome))
        throw Error(std::string("Falta o membro ") + nome + " " + onde + ".");
    return objeto[nome];
}

// A member read as a number: a JSON number, or a text holding one.
double numero(const Json& objeto, const char* nome, const std::string& onde) {
    const Json& v = membro(objeto, nome, onde);
    double n = 0;
    if (v.is_number()) return v.get<double>();
    if (v.is_string() && Value(text::trimText(v.get<std::string>())).tryDouble(n)) return n;
    throw Error(std::string("O membro ") + nome + " " + onde +
                " não é um número: " + net::jsonText(v) + ".");
}

// A member read as text: a JSON text as it stands, a number as written, null as empty.
std::string texto(const Json& objeto, const char* nome, const std::string& onde) {
    const Json& v = membro(objeto, nome, onde);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return {};
    if (v.is_number()) return decimalText(v.get<double>());
    return net::jsonText(v);
}

}  // namespace

RotaVisilog leRotaVisilog(const Json& rota, size_t indice) {
    const std::string onde = naRota(indice);
    RotaVisilog r;
    r.placa = texto(rota, "ROT_PLACA", onde);
    if (text::trimText(r.placa).empty()) {
        r.codigoRota = texto(rota, "ROT_CODROTA", onde);
        return r;
    }
    if (rota.contains("ROT_LISTPED") && rota["ROT_LISTPED"].is_array()) {
        const Json& pedidos = rota["ROT_LISTPED"];
        for (size_t i = 0; i < pedidos.size(); ++i) {
            const std::string ondePedido = noPedido(indice, i);
            r.pedidos.push_back({.pedido = numero(pedidos[i], "PED_DOC", ondePedido),
                                 .sequencia = numero(pedidos[i], "PED_ROTA_SEQ", ondePedido),
                                 .codigoRota = numero(pedidos[i], "PED_ROTA", ondePedido)});
        }
    }
    return r;
}

std::vector<double> pedidosDaRespostaVisilog(const Json& rotas) {
    std::vector<double> pedidos;
    for (const Json& rota : rotas) {
        if (!rota.is_object() || !rota.contains("ROT_LISTPED") || !rota["ROT_LISTPED"].is_array())
            continue;
        for (const Json& p : rota["ROT_LISTPED"]) {
            double n = 0;
            if (!p.is_object() || !p.contains("PED_DOC")) continue;
            const Json& doc = p["PED_DOC"];
            if (doc.is_number())
                pedidos.push_back(doc.get<double>());
            else if (doc.is_string() && Value(text::trimText(doc.get<std::string>())).tryDouble(n))
                pedidos.push_back(n);
        }
    }
    return pedidos;
}

}  // namespace nimbo::returns
