#pragma once
// The ERP rows the monitoring calls send: a vehicle with its type and owner, an order with
// its delivery customer, the customer's Ravex ids, the order's items and its weight. Each
// function opens its query; the calls read the columns by the names below.
#include <string>

#include "core/value.h"
#include "data/database.h"
#include "data/query.h"

namespace nimbo::monitoring {

// Q_TipoVeiculo: CNPJ_CPF, TRANSPORTADORID (owner's Ravex id), TIPOVEICULOID and
// ID_INTEGRACAO_RAVEX (the type's), FROTA, NUMERO_PLACA, PESO (type's CAPACIDADE_M3),
// CUBAGEM (type's CAPACIDADE_KG), TARA (largest TARA_KG of the type's vehicles),
// CODIGO_TIPO, NOME (owner's DESCRICAO), CODIGO_PROPRIETARIO.
void abreTipoVeiculo(data::Query& q, double codigoEquipamento);

// Q_Veiculo: TRANSPORTADORID, TIPOVEICULOID, FROTA, PLACA, PESO (CAPACIDADE_M3), CUBAGEM
// (CAPACIDADE_KG), TARA, TIPO_RODADO (2 for rodado 02 and 05, else 3), ID_INTEGRACAO_RAVEX
// (owner's), CODIGO_PROPRIETARIO, CNPJ_CPF, CODIGO_EQUIPAMENTO, EQUIPAMENTOID (the
// vehicle's Ravex id).
void abreVeiculo(data::Query& q, double codigoEquipamento);

// Q_Pedido: the order (SEQUENCIAL_PEDIDO, DATA_ENTREGA, DATA_EMISSAO, VALOR, OBSERVACAO) with
// its delivery customer (CODIGO_CLIENTE, CGC, INSCRICAO_ESTADUAL, RAZAO_SOCIAL, TELEFONE,
// E_MAIL, CONTATO), the address of its delivery place or customer (ENDERECO, BAIRRO, CEP),
// GRUPOREFERENCIAID, PONTOREFERENCIAID, PED_INTEGRACAO_RAVEX and DESCRICAO_TIPO_CLIENTE.
void abrePedido(data::Query& q, double empresa, double pedido);

// Q_ValidaClienteRavex: CODIGO_CLIENTE, SEQUENCIAL_TIPO_CLIENTE, CLIENTE_INTEGRACAO_RAVEX,
// TIPO_CLIENTE_INTEGRACAO_RAVEX.
void abreClienteRavex(data::Query& q, double codigoCliente);

// Q_ItemPedido: QUANTIDADE, VALOR_UNITARIO, SEQUENCIAL_ITEM_PEDIDO, ITEM_INTEGRACAO_RAVEX,
// PED_INTEGRACAO_RAVEX, PROD_INTEGRACAO_RAVEX, CODIGO_PRODUTO, SEQUENCIAL_PRODUTO, DESCRICAO,
// UNIDADE_MEDIDA_INDEA, PESO_BRUTO, PESO_LIQUIDO, PRECO_VENDA, TOTAL_REGISTRO (the order's
// number of items, on every row); in item order.
void abreItensPedido(data::Query& q, double empresa, double pedido);

// Q_Peso, summed: the order's gross weight by the weight rule of the order lists, with two
// decimals and a point ("1234.50").
std::string pesoBrutoPedido(data::Database& db, double empresa, double pedido);

// A column's text as the data access layer gives it: numbers in their shortest form with
// the workstation's decimal separator, dates as the short date and time, null as "".
std::string textoColuna(const Value& valor);
std::string textoColuna(const data::Query& q, const std::string& campo);

// The first decimal comma of a text turned into a point ("12,5" → "12.5").
std::string virgulaParaPonto(std::string texto);

// A date-time as JSON text, ISO 8601 with milliseconds and the letter Z, the local value
// unconverted ("2024-03-10T14:30:00.000Z"); null gives "".
std::string dataUtcMarcada(const Value& valor);

}  // namespace nimbo::monitoring
