#pragma once
// The fixed part of the demo database: Brazilian states and cities, the companies, the
// product catalogue of a meat and food distributor, the fleet, and the words customer names
// are made of.
#include <string>
#include <vector>

#include "routing/planner_layout.h"

namespace nimbo::demo {

struct DemoState {
    const char* uf;
    const char* nome;
    int codigoIbge;
};
// The 27 federative units.
const std::vector<DemoState>& states();

struct DemoCity {
    const char* nome;
    const char* uf;
    int codigoIbge;
    const char* cep;  // "01310-100"
    double latitude, longitude;
    const char* ddd;
    int regiao;   // index into salesRegions()
    int empresa;  // company whose customers live mostly here; 0 for the rest of the country
};
const std::vector<DemoCity>& cities();
const std::vector<std::string>& salesRegions();

struct DemoCompany {
    int codigo;
    const char* razaoSocial;
    const char* nomeFantasia;
    const char* cnpjRoot;  // eight digits
    const char* uf;
    routing::PlannerLayout layout;  // LAYOUT_EXPORTACAO_DADOS
    const char* roteirizarPedidos;  // situation of the orders offered for routing
    const char* filtro;             // "E" issue, "T" delivery, "F" invoicing date
    const char* layoutIntegracao;   // trip-monitoring layout letter
    int utilizaMonitoramento;
    const char* fretePadrao;
    double shareOfOrders;
    std::vector<double> familyWeights;  // chance of each product family in its orders
};
const std::vector<DemoCompany>& companies();

struct DemoFamily {
    int codigo;
    const char* nome;
};
struct DemoGroup {
    int familia, grupo;
    const char* nome;
    int ativo;
};
const std::vector<DemoFamily>& families();
const std::vector<DemoGroup>& groups();

struct DemoProduct {
    const char* codigo;
    const char* descricao;
    int familia, grupo;
    const char* classificacao;  // "CCO" bone-in, "CSO" boneless, "IND" processed
    const char* unidade;        // CODIGO_UNIDADE_MEDIDA
    const char* unidadePeso;    // CODIGO_UNIDADE_PESO (may be null)
    double quantidadeCaixa, pesoBruto, pesoLiquido, preco;
    bool porPeso;  // sold by weight (kilograms) rather than by the unit
    int situacao;  // 0 active
};
const std::vector<DemoProduct>& products();

struct DemoCategory {
    int codigo;
    const char* descricao;
    int consultaSefaz;  // -1 for null
    double weight;
};
const std::vector<DemoCategory>& orderCategories();

struct DemoCustomerKind {
    const char* prefixo;  // "Açougue"
    int tipoCliente;      // index + 1 into customerTypes()
    int tipoCadastro;     // index + 1 into registrationTypes()
};
const std::vector<std::string>& customerTypes();
const std::vector<std::pair<std::string, std::string>>& registrationTypes();  // code, name
const std::vector<DemoCustomerKind>& customerKinds();
const std::vector<std::string>& businessNames();
const std::vector<std::string>& firstNames();
const std::vector<std::string>& surnames();
const std::vector<std::string>& streets();
const std::vector<std::string>& districts();
const std::vector<std::string>& orderNotes();

struct DemoOwner {
    int codigo;
    const char* descricao;
    const char* documento;  // 8 digits: CNPJ root; 9 digits: CPF; null: none
    bool transportadora;
};
struct DemoFleetType {
    int codigo;
    const char* descricao;
    double capacidadeM3, capacidadeKg;
};
struct DemoVehicle {
    const char* placa;
    const char* uf;
    const char* ativo;  // "A" or "I"
    int modelo, denominacao, proprietario, tipo;
    double capacidadeCarga;
    const char* tipoRodado;
};
// The first owner is company 1's own fleet (same tax number as the company).
const std::vector<DemoOwner>& owners();
const std::vector<DemoFleetType>& fleetTypes();
const std::vector<std::string>& vehicleModels();
const std::vector<std::string>& vehicleDenominations();
const std::vector<DemoVehicle>& vehicles();

}  // namespace nimbo::demo
