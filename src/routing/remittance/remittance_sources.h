#pragma once
// The remittance sources the PathFind and Roadnet writers read: the ticked orders (scratch
// key 1) with their customers, items and products, the vehicles (scratch key 2), and the
// initial load's customers and products (scratch keys 3 and 4). Each is opened by its
// writer after the writer binds CODIGO_EMPRESA where the source has it.
#include <string>

#include "data/database.h"
#include "routing/remittance/remittance_query.h"

namespace nimbo::remittance {

// qryRemessaCliente: one row per distinct customer address among the orders of scratch
// key 1 of :CODIGO_EMPRESA, by company name. Columns CODIGO_CLIENTE, RAZAO_SOCIAL,
// ENDERECO, MUNICIPIO, BAIRRO, ESTADO, CEP, CANAL, SITUACAO, LATITUDE, LONGITUDE,
// HORA_INICIAL, HORA_FINAL, CNPJ.
RemittanceQuery qryRemessaCliente(data::Database& db);
// Q_CargaIinicialCliente: the same columns for the customers of the orders of
// :CODIGO_EMPRESA invoiced (or issued) between :DATA_FATURAMENTO_INICIAL and
// :DATA_FATURAMENTO_FINAL, one row per delivery place of the customer.
RemittanceQuery qryCargaInicialCliente(data::Database& db);
// qryRemessaPedido: one row per order of scratch key 1 of :CODIGO_EMPRESA with items, by
// customer and order number. Columns CODIGO_CLIENTE, TIPO_ENTREGA, ANO, MES, DIA,
// SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_REPRESENTANTE, NOME_REPRESENTANTE,
// VALOR_TOTAL, TOTAL_QTDE, TOTAL_PESO (texts with "."), PESO_CCO (a number).
RemittanceQuery qryRemessaPedido(data::Database& db);
// qryRemessaItensPedido: the items of order :SEQUENCIAL_PEDIDO of :CODIGO_EMPRESA, by
// product code. Columns SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE_CAIXA, PESO_BRUTO
// (texts with "."), VOLUME, PESO_CCO.
RemittanceQuery qryRemessaItensPedido(data::Database& db);
// qryRemessaProduto: the active products of the items of the orders of scratch key 1 of
// :CODIGO_EMPRESA, by order and description. Columns SEQUENCIAL_PEDIDO, CODIGO_PRODUTO,
// SEQUENCIAL_LINHA, DESCRICAO, QUANTIDADE_CAIXA, PESO_BRUTO, PESO_LIQUIDO, SITUACAO.
RemittanceQuery qryRemessaProduto(data::Database& db);
// qryCargaInicialProduto: the active products whose material family is in scratch key 3
// and whose material group is in scratch key 4, by description; no parameters.
RemittanceQuery qryCargaInicialProduto(data::Database& db);
// qryRemessaVeiculo: the active vehicles of scratch key 2, by plate; no parameters.
// Columns NUMERO_PLACA, CODIGO, SITUACAO, CAPACIDADE_CARGA, CAPACIDADE_M3 (hundredths
// when the connection's decimal character is a comma).
RemittanceQuery qryRemessaVeiculo(data::Database& db);

// The customers' ENDERECO: the street trimmed, "," and the number trimmed; when that
// would pass 50 characters the street is cut first, so the number always fits.
std::string enderecoRemessa(const std::string& rua, const std::string& numero);

}  // namespace nimbo::remittance
