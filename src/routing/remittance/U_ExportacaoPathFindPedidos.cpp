#include "routing/remittance/U_ExportacaoPathFindPedidos.h"

#include "core/text/fixed_width.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {
namespace {

std::string cabecalhoPedido(const RemittanceQuery& q) {
    using text::fieldA;
    using text::fieldN;
    std::string line;
    line += fieldA("", 15);
    line += fieldA("", 1);
    line += fieldA("", 3);
    line += fieldA(q.text("CODIGO_CLIENTE"), 15);
    line += fieldA(q.text("TIPO_ENTREGA"), 1);
    line += fieldN(q.text("ANO"), 4);
    line += fieldN(q.text("MES"), 2);
    line += fieldN(q.text("DIA"), 2);
    line += fieldN(q.text("SEQUENCIAL_PEDIDO"), 15);
    line += fieldA("", 3);
    line += fieldN(q.text("CODIGO_REPRESENTANTE"), 8);
    line += fieldA(q.text("NOME_REPRESENTANTE"), 40);
    line += fieldN(q.text("VALOR_TOTAL"), 9);
    return line;
}

std::string grupoItem(const RemittanceQuery& q) {
    using text::fieldA;
    using text::fieldN;
    std::string group;
    group += fieldA(q.text("CODIGO_PRODUTO"), 15);
    group += fieldN(q.text("PESO_BRUTO"), 15);
    group += fieldN(q.text("VOLUME"), 15);
    group += fieldN("", 16);
    group += fieldN(q.text("QUANTIDADE_CAIXA"), 7);
    return group;
}

}  // namespace

ResultadoEscritor GeraRemessaPedidosPathFind(data::Database& db, Dialogs& dialogs,
                                             Progress& progress, const std::string& folder,
                                             double codigoEmpresa, RemittanceQuery& pedidos,
                                             RemittanceQuery& itens,
                                             const DestinoArquivos& destino) {
    auto path = guardWriter(
        dialogs, kRemessaPedidos, destino,
        [&] {
            openForCompany(pedidos, codigoEmpresa);
            RemittanceOutput out(db, folder, "REMESSA_PEDIDO", destino);
            startFileProgress(progress, pedidos.recordCount(), out.path());
            writeRows(pedidos, out, progress, [&](const RemittanceQuery& pedido) {
                std::string line = cabecalhoPedido(pedido);
                itens.close();
                itens.bind("CODIGO_EMPRESA", codigoEmpresa);
                itens.bind("SEQUENCIAL_PEDIDO", Value(pedido.field("SEQUENCIAL_PEDIDO").asInt()));
                itens.open();
                // The line ends after the last item's group (after the header alone should
                // the order have lost its items meanwhile), so every order keeps its own line.
                for (; !itens.eof(); itens.next()) line += grupoItem(itens);
                return line;
            });
            out.complete();
            pedidos.close();
            itens.close();
            return out.path();
        },
        pedidos, itens);
    if (!path) return path;
    progress.hide();
    anunciaSucesso(dialogs, destino, kArquivosGerados);
    return path;
}

}  // namespace nimbo::remittance
