/*
 * Reads the planner twin's inputs from fixed-width or ";"-separated text files, and its vehicles
 * from the database. Each file is split by linhas into converted, non-empty lines. Fields are then
 * cut out by 1-based column ranges through campo, or split on ";" through separa. Numeric text
 * goes through numero, which accepts a decimal comma and rejects anything left over. Bad input
 * throws std::runtime_error naming the file, and for orders also the line.
 */
#include "planner_inputs.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/text/cp1252.h"
#include "core/text/fixed_width.h"
#include "data/query.h"
#include "routing/returns/polyline.h"

namespace nimbo::planner {
namespace {

// A trailing CR is dropped before the emptiness test, so blank CR LF lines are skipped too. The
// line count that lePedidos reports therefore counts only the non-empty lines.
std::vector<std::string> linhas(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    if (!in) throw std::runtime_error("não foi possível abrir " + caminho);
    std::vector<std::string> l;
    std::string linha;
    while (std::getline(in, linha)) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        if (!linha.empty()) l.push_back(text::fromCp1252(linha));
    }
    return l;
}

// `de`..`ate` are 1-based and inclusive, and `de` must be at least 1. A line that ends inside the
// range yields what is there, and a line that ends before `de` yields "".
std::string campo(const std::string& linha, size_t de, size_t ate) {
    if (de > linha.size()) return {};
    return text::trimText(linha.substr(de - 1, ate - de + 1));
}

// "00120" becomes "120" and "000" becomes "0", while "" stays "".
std::string semZerosAEsquerda(std::string s) {
    const size_t p = s.find_first_not_of('0');
    return p == std::string::npos ? (s.empty() ? s : "0") : s.substr(p);
}

// The whole text must be consumed, so "12,5" gives 12.5 while "12kg" and "" both throw.
double numero(std::string s, const std::string& onde) {
    std::replace(s.begin(), s.end(), ',', '.');
    try {
        size_t usados = 0;
        const double v = std::stod(s, &usados);
        if (usados == s.size()) return v;
    } catch (const std::exception&) {
    }
    throw std::runtime_error(onde + ": '" + s + "' não é um número");
}

// getline yields no empty field after a final separator, so "a;b;" gives two fields, not three.
std::vector<std::string> separa(const std::string& linha, char sep) {
    std::vector<std::string> campos;
    std::stringstream ss(linha);
    std::string c;
    while (std::getline(ss, c, sep)) campos.push_back(text::trimText(c));
    return campos;
}

}  // namespace

// When a customer code appears twice, the later line replaces the earlier one.
std::map<std::string, Cliente> leClientes(const std::string& caminho) {
    std::map<std::string, Cliente> clientes;
    for (const std::string& l : linhas(caminho)) {
        Cliente c;
        c.latitude = returns::coordenada(campo(l, 194, 203), 90);
        c.longitude = returns::coordenada(campo(l, 205, 214), 180);
        clientes[campo(l, 3, 17)] = c;
    }
    return clientes;
}

std::vector<Pedido> lePedidos(const std::string& caminho) {
    std::vector<Pedido> pedidos;
    size_t n = 0;
    for (const std::string& l : linhas(caminho)) {
        ++n;
        const std::string onde = caminho + ", linha " + std::to_string(n);
        Pedido p;
        // Any ";" in the line selects the separated layout, which uses fields 1, 2 and 5;
        // otherwise columns are used.
        if (l.find(';') != std::string::npos) {
            const auto f = separa(l, ';');
            if (f.size() < 5) throw std::runtime_error(onde + ": faltam campos");
            p.numero = semZerosAEsquerda(f[0]);
            p.cliente = f[1];
            p.pesoKg = f[4].empty() ? 0 : numero(f[4], onde);
        } else {
            p.cliente = campo(l, 20, 34);
            p.numero = semZerosAEsquerda(campo(l, 44, 58));
            // Item groups are 68 columns wide from column 119, and each group's weight sits 15 to
            // 29 columns into it. For a 254-character line, g takes 119 and 187 and then stops at
            // 255; blank weights add nothing.
            for (size_t g = 119; g <= l.size(); g += 68) {
                const std::string peso = campo(l, g + 15, g + 29);
                if (!peso.empty()) p.pesoKg += numero(peso, onde);
            }
        }
        if (p.numero.empty()) throw std::runtime_error(onde + ": pedido sem número");
        pedidos.push_back(std::move(p));
    }
    return pedidos;
}

std::vector<Veiculo> leVeiculos(const std::string& caminho) {
    std::vector<Veiculo> veiculos;
    for (const std::string& l : linhas(caminho)) {
        // Only vehicles whose situation field is "000" are kept.
        if (campo(l, 36, 38) != "000") continue;
        // The capacity is in hundredths, so "000150000" gives 1500 kg; a blank field gives 0,
        // meaning no limit.
        const std::string capacidade = campo(l, 39, 47);
        veiculos.push_back(
            {campo(l, 1, 20), capacidade.empty() ? 0.0 : numero(capacidade, caminho) / 100.0});
    }
    return veiculos;
}

std::vector<Veiculo> veiculosDoBanco(data::Database& db) {
    // COALESCE takes CAPACIDADE_CARGA, then CAPACIDADE_KG, then 0. Only active equipment with a
    // plate is read.
    data::Query q(db,
                  "SELECT NUMERO_PLACA, COALESCE(CAPACIDADE_CARGA, CAPACIDADE_KG, 0)"
                  " FROM NIMBO_FRO.EQUIPAMENTO"
                  " WHERE ATIVO_INATIVO = 'A' AND NUMERO_PLACA IS NOT NULL");
    q.open();
    std::vector<Veiculo> veiculos;
    for (; !q.eof(); q.next())
        veiculos.push_back({text::trimText(q.field(0).asString()), q.field(1).asDouble()});
    return veiculos;
}

}  // namespace nimbo::planner
