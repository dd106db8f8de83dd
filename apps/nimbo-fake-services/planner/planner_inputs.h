#pragma once
// What the planner twin reads: the remittance files an export wrote (customers with their
// coordinates, orders with their weight) and the vehicles with their load capacity, from a
// vehicles file or the ERP database.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/database.h"

namespace nimbo::planner {

struct Cliente {
    std::optional<double> latitude, longitude;
};

struct Pedido {
    std::string numero;  // as the file gives it, without leading zeros
    std::string cliente;
    double pesoKg = 0;
};

struct Veiculo {
    std::string placa;
    double capacidadeKg = 0;  // 0: no weight limit known
};

// Customers file (REMESSA_CLIENTE, PathFind or Roadnet: the same fixed-width line, the
// coordinates with "." or ","), by customer code.
std::map<std::string, Cliente> leClientes(const std::string& caminho);
// Orders file: PathFind's REMESSA_PEDIDO (fixed width, the weight summed over the item
// groups) or Roadnet's Pedido (";"-separated, TOTAL_PESO with a decimal comma); the kind is
// told by the content.
std::vector<Pedido> lePedidos(const std::string& caminho);
// Vehicles file (PathFind's REMESSA_VEICULO): the active ones (situation "000").
std::vector<Veiculo> leVeiculos(const std::string& caminho);
// The active vehicles of the database (CAPACIDADE_CARGA, else CAPACIDADE_KG).
std::vector<Veiculo> veiculosDoBanco(data::Database& db);

}  // namespace nimbo::planner
