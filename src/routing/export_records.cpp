/*
 * Builds the planner and tracker records from one row of an order list. The two planner types pad
 * every field to a fixed width, and their linha joins the fields into one line in the order shown.
 * The order types and the tracker client keep raw values, cutting some texts to a maximum length.
 * Every order record and the tracker client set FSituacaoIntegracao to "E".
 */
#include "routing/export_records.h"

#include "core/text/fixed_width.h"
#include "core/text/number_format.h"

namespace nimbo::routing {
namespace {

using text::alignLeft;
using text::alignRight;
using text::firstChars;

std::string textOf(const data::RowSet& list, size_t row, const char* column) {
    return list.value(row, column).asString();
}
double numberOf(const data::RowSet& list, size_t row, const char* column) {
    return list.value(row, column).asDouble();
}
// Weight and volume share this one pattern.
std::string weightPattern(double value) {
    return text::formatFloat("000000000.000000", value);
}

}  // namespace

TPedidoRoteirizador TPedidoRoteirizador::fromRow(const data::RowSet& list, size_t row) {
    TPedidoRoteirizador r;
    r.FIdCliente = alignRight(textOf(list, row, "CODIGO_CLIENTE"), 15);
    r.FNumeroPedido = alignRight(textOf(list, row, "SEQUENCIAL_PEDIDO"), 15);
    r.FPedidoInativo = alignLeft(textOf(list, row, "PEDIDO_INATIVO"), 1);
    r.FPeso = weightPattern(numberOf(list, row, "TOTAL_PESO"));
    r.FVolume = weightPattern(numberOf(list, row, "TOTAL_QTDE"));
    r.FSituacaoPedido = textOf(list, row, "SITUACAO");
    r.FSituacaoIntegracao = "E";
    return r;
}

std::string TPedidoRoteirizador::linha() const {
    // FSituacaoPedido and FSituacaoIntegracao are filled but not part of the line.
    return FIdCliente + FNumeroPedido + FPedidoInativo + FPeso + FVolume;
}

TClienteRoteirizador TClienteRoteirizador::fromRow(const data::RowSet& list, size_t row) {
    TClienteRoteirizador c;
    c.FId = alignRight(textOf(list, row, "CODIGO_CLIENTE"), 15);
    c.FNome = alignLeft(textOf(list, row, "RAZAO_SOCIAL"), 60);
    c.FEndereco = alignLeft(textOf(list, row, "ENDERECO"), 50);
    c.FCidade = alignLeft(textOf(list, row, "CIDADE"), 30);
    c.FEstado = alignLeft(textOf(list, row, "ESTADO"), 20);
    c.FCep = alignRight(textOf(list, row, "CEP"), 10);
    c.FTelefone = alignRight(textOf(list, row, "TELEFONE"), 20);
    c.FFax = alignRight(textOf(list, row, "FAX"), 20);
    return c;
}

std::string TClienteRoteirizador::linha() const {
    // When every value fits its width, the line is 15+60+50+30+20+10+20+20 = 225 characters.
    return FId + FNome + FEndereco + FCidade + FEstado + FCep + FTelefone + FFax;
}

TPedidoRoadnet TPedidoRoadnet::fromRow(const data::RowSet& list, size_t row) {
    TPedidoRoadnet r;
    r.FNumeroPedido = alignRight(textOf(list, row, "SEQUENCIAL_PEDIDO"), 15);
    r.FCodigoCliente = alignRight(textOf(list, row, "CODIGO_CLIENTE"), 15);
    r.FSituacaoPedido = textOf(list, row, "SITUACAO");
    r.FSituacaoIntegracao = "E";
    return r;
}

TPedidoRastreador TPedidoRastreador::fromRow(const data::RowSet& list, size_t row,
                                             ListaOrigem origem) {
    TPedidoRastreador r;
    r.FDocumento = textOf(list, row, "SEQUENCIAL_PEDIDO");
    r.FCNPJCliente = textOf(list, row, "CODIGO_CLIENTE");
    r.FNome = firstChars(textOf(list, row, "NOME_FANTAZIA"), 50);
    const Value& entrega = list.value(row, "DATA_ENTREGA");
    // A null delivery date leaves FDTPrevistaOperacao at its default.
    if (!entrega.isNull()) r.FDTPrevistaOperacao = entrega.asDateTime();
    r.FPeso = numberOf(list, row, "TOTAL_PESO");
    r.FVolume = numberOf(list, row, "TOTAL_QTDE");
    r.FValor = numberOf(list, row, "VALOR_TOTAL");
    r.FTempoServico = numberOf(list, row, "TEMPO_SERVICO");
    r.FEndereco = firstChars(textOf(list, row, "ENDERECO"), 50);
    r.FNumero = textOf(list, row, "NUMERO");
    // The number is cut to 15 characters only for the Enviados list; other origins keep it whole.
    if (origem == ListaOrigem::Enviados) r.FNumero = firstChars(r.FNumero, 15);
    r.FBairro = firstChars(textOf(list, row, "BAIRRO"), 30);
    r.FCidade = firstChars(textOf(list, row, "CIDADE"), 30);
    r.FEstadoUF = textOf(list, row, "UF");
    r.FCEP = textOf(list, row, "CEP");
    r.FSituacaoPedido = textOf(list, row, "SITUACAO");
    r.FSituacaoIntegracao = "E";
    return r;
}

TClienteRastreador TClienteRastreador::fromRow(const data::RowSet& list, size_t row,
                                               const std::string& idEntrada, ListaOrigem origem) {
    TClienteRastreador c;
    c.FIDEntrada = idEntrada;
    c.FCNPJ = textOf(list, row, "CODIGO_CLIENTE");
    c.FNome = firstChars(textOf(list, row, "RAZAO_SOCIAL"), 50);
    c.FEndereco = firstChars(textOf(list, row, "ENDERECO"), 50);
    c.FNumero = textOf(list, row, "NUMERO");
    if (origem == ListaOrigem::Enviados) c.FNumero = firstChars(c.FNumero, 15);
    c.FBairro = firstChars(textOf(list, row, "BAIRRO"), 30);
    c.FCidade = firstChars(textOf(list, row, "CIDADE"), 30);
    c.FEstadoUF = textOf(list, row, "UF");
    c.FCEP = textOf(list, row, "CEP");
    c.FCodRegiao = textOf(list, row, "SEQUENCIAL_REGIAO_VENDA");
    c.FDescRegiao = firstChars(textOf(list, row, "NOME"), 30);
    c.FSituacaoIntegracao = "E";
    return c;
}

}  // namespace nimbo::routing
