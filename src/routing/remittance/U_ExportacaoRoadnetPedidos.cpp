#include "routing/remittance/U_ExportacaoRoadnetPedidos.h"

#include <algorithm>

#include "core/text/number_format.h"
#include "routing/remittance/remittance_output.h"
#include "routing/remittance/roadnet_line.h"

namespace nimbo::remittance {
namespace {

// A source's number text with the workstation's decimal comma.
std::string withComma(std::string text) {
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

std::string pesoCco(const RemittanceQuery& q) {
    return text::formatFloat(",0.000", q.field("PESO_CCO").asDouble());
}

std::string linhaPedido(const RemittanceQuery& q) {
    return roadnetLine({q.text("SEQUENCIAL_PEDIDO"), q.text("CODIGO_CLIENTE"),
                        q.text("CODIGO_REPRESENTANTE"), q.text("NOME_REPRESENTANTE"),
                        withComma(q.text("TOTAL_PESO")), pesoCco(q),
                        withComma(q.text("TOTAL_QTDE"))});
}

std::string linhaItem(const RemittanceQuery& q, long long numeroLinha) {
    return roadnetLine({q.text("SEQUENCIAL_PEDIDO"), q.text("CODIGO_PRODUTO"),
                        withComma(q.text("PESO_BRUTO")), pesoCco(q),
                        withComma(q.text("QUANTIDADE_CAIXA")), std::to_string(numeroLinha)});
}

}  // namespace

ResultadoEscritor GeraRemessaPedidosRoadnet(data::Database& db, Dialogs& dialogs,
                                            Progress& progress, const std::string& folder,
                                            double codigoEmpresa, RemittanceQuery& pedidos,
                                            RemittanceQuery& itens,
                                            const DestinoArquivos& destino) {
    auto path = guardWriter(
        dialogs, kRemessaPedidos, destino,
        [&] {
            openForCompany(pedidos, codigoEmpresa);
            RemittanceOutput outPedidos(db, folder, "Pedido", destino);
            RemittanceOutput outItens(db, folder, "Produto", destino);
            startFileProgress(progress, pedidos.recordCount(), outPedidos.path());
            long long numeroLinha = 1;
            writeRows(pedidos, outPedidos, progress, [&](const RemittanceQuery& pedido) {
                itens.close();
                itens.bind("CODIGO_EMPRESA", codigoEmpresa);
                itens.bind("SEQUENCIAL_PEDIDO", Value(pedido.field("SEQUENCIAL_PEDIDO").asInt()));
                itens.open();
                for (; !itens.eof(); itens.next())
                    outItens.file().writeRecord(linhaItem(itens, numeroLinha++));
                return linhaPedido(pedido);
            });
            outPedidos.close();
            outItens.close();
            outPedidos.keep();
            outItens.keep();
            pedidos.close();
            itens.close();
            return std::vector<std::string>{outPedidos.path(), outItens.path()};
        },
        pedidos, itens);
    if (!path) return path;
    progress.hide();
    anunciaSucesso(dialogs, destino, kArquivosGerados);
    return path;
}

}  // namespace nimbo::remittance
