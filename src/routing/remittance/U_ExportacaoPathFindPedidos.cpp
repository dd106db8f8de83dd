/*
 * Writes the PathFind orders file as one fixed-width line per row of the orders source. Each line
 * is a header from cabecalhoPedido followed by one grupoItem block per item. The items source is
 * closed, rebound and reopened for every order. Column positions are looked up once per source
 * before the loop, and each row reuses one line buffer and one scratch string. Only a successful
 * run hides the progress panel and shows the success message.
 */
#include "routing/remittance/U_ExportacaoPathFindPedidos.h"

#include "core/text/fixed_width.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {
namespace {

using text::appendFieldA;
using text::appendFieldN;

// The columns each record reads, looked up once per source.
enum ColunaPedido : size_t {
    // Each enumerator is the position of its name in colunasPedido's list, so the two must keep
    // the same order.
    Cliente,
    TipoEntrega,
    Ano,
    Mes,
    Dia,
    Sequencial,
    Representante,
    NomeRepresentante,
    ValorTotal
};
using ColunasPedido = SourceColumns<9>;
ColunasPedido colunasPedido(const RemittanceQuery& q) {
    return ColunasPedido(q, {"CODIGO_CLIENTE", "TIPO_ENTREGA", "ANO", "MES", "DIA",
                             "SEQUENCIAL_PEDIDO", "CODIGO_REPRESENTANTE", "NOME_REPRESENTANTE",
                             "VALOR_TOTAL"});
}

// The positions follow the names in colunasItem's list, in the same order.
enum ColunaItem : size_t { Produto, PesoBruto, Volume, QuantidadeCaixa };
using ColunasItem = SourceColumns<4>;
ColunasItem colunasItem(const RemittanceQuery& q) {
    return ColunasItem(q, {"CODIGO_PRODUTO", "PESO_BRUTO", "VOLUME", "QUANTIDADE_CAIXA"});
}

// Appends the 118-character header (15+1+3+15+1+4+2+2+15+3+8+40+9). It starts with three blank
// fields, then customer, delivery type, year, month, day and order number, three more blanks, then
// representative code, name and total value.
void cabecalhoPedido(std::string& line, const ColunasPedido& c, std::string& scratch) {
    auto text = [&](ColunaPedido k) { return c[k].textView(scratch); };
    appendFieldA(line, "", 15);
    appendFieldA(line, "", 1);
    appendFieldA(line, "", 3);
    appendFieldA(line, text(Cliente), 15);
    appendFieldA(line, text(TipoEntrega), 1);
    appendFieldN(line, text(Ano), 4);
    appendFieldN(line, text(Mes), 2);
    appendFieldN(line, text(Dia), 2);
    appendFieldN(line, text(Sequencial), 15);
    appendFieldA(line, "", 3);
    appendFieldN(line, text(Representante), 8);
    appendFieldA(line, text(NomeRepresentante), 40);
    appendFieldN(line, text(ValorTotal), 9);
}

// Appends one 68-character item group: 15+15+15, a blank numeric field of 16, then 7.
void grupoItem(std::string& line, const ColunasItem& c, std::string& scratch) {
    auto text = [&](ColunaItem k) { return c[k].textView(scratch); };
    appendFieldA(line, text(Produto), 15);
    appendFieldN(line, text(PesoBruto), 15);
    appendFieldN(line, text(Volume), 15);
    appendFieldN(line, "", 16);
    appendFieldN(line, text(QuantidadeCaixa), 7);
}

}  // namespace

ResultadoEscritor GeraRemessaPedidosPathFind(data::Database& db, Dialogs& dialogs,
                                             Progress& progress, const std::string& folder,
                                             double codigoEmpresa, RemittanceQuery& pedidos,
                                             RemittanceQuery& itens,
                                             const DestinoArquivos& destino) {
    // guardWriter is given both sources along with the run, and its result is either the path or
    // nullopt.
    auto path = guardWriter(
        dialogs, kRemessaPedidos, destino,
        [&] {
            openForCompany(pedidos, codigoEmpresa);
            RemittanceOutput out(db, folder, "REMESSA_PEDIDO", destino);
            startFileProgress(progress, pedidos.recordCount(), out.path());
            const ColunasPedido pedido = colunasPedido(pedidos);
            const ColunasItem item = colunasItem(itens);
            std::string line, scratch;
            // The lambda returns a reference to `line`, which is cleared at the start of the next
            // row, so writeRows must write it before asking for another.
            writeRows(pedidos, out, progress, [&](const RemittanceQuery&) -> const std::string& {
                line.clear();
                cabecalhoPedido(line, pedido, scratch);
                itens.close();
                itens.bind("CODIGO_EMPRESA", codigoEmpresa);
                // The items are selected by the order number read from the current orders row,
                // converted to an integer.
                itens.bind("SEQUENCIAL_PEDIDO", Value(pedido[Sequencial].asInt()));
                itens.open();
                // The line ends after the last item's group (after the header alone should
                // the order have lost its items meanwhile), so every order keeps its own line.
                for (; !itens.eof(); itens.next()) grupoItem(line, item, scratch);
                return line;
            });
            // The file is marked complete only after every row is written, so an error in the loop
            // skips this step.
            out.complete();
            pedidos.close();
            itens.close();
            return out.path();
        },
        pedidos, itens);
    // On failure the progress panel stays as it is and no success message is shown.
    if (!path) return path;
    progress.hide();
    anunciaSucesso(dialogs, destino, kArquivosGerados);
    return path;
}

}  // namespace nimbo::remittance
