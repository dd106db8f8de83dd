/*
 * Writes the two semicolon-separated Roadnet files in one pass over the orders: "Pedido" gets one
 * line per order and "Produto" one line per item. The items source is reopened for each order, and
 * its lines are written before that order's line is returned to writeRows. Linha builds each line
 * field by field in a reused buffer. A running item number spans all orders, and both outputs are
 * kept only after the whole loop.
 */
#include "routing/remittance/U_ExportacaoRoadnetPedidos.h"

#include <algorithm>
#include <string_view>

#include "core/text/number_format.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {
namespace {

// The columns each line reads, looked up once per source.
enum ColunaPedido : size_t {
    // Each enumerator is the position of its name in colunasPedido's list, so the order must
    // match.
    Sequencial,
    Cliente,
    Representante,
    NomeRepresentante,
    Peso,
    Qtde,
    PedidoPesoCco
};
// These follow colunasItem's name list, in the same order.
enum ColunaItem : size_t { ItemPedido, Produto, PesoBruto, QuantidadeCaixa, ItemPesoCco };
using ColunasPedido = SourceColumns<7>;
using ColunasItem = SourceColumns<5>;

ColunasPedido colunasPedido(const RemittanceQuery& q) {
    return ColunasPedido(q, {"SEQUENCIAL_PEDIDO", "CODIGO_CLIENTE", "CODIGO_REPRESENTANTE",
                             "NOME_REPRESENTANTE", "TOTAL_PESO", "TOTAL_QTDE", "PESO_CCO"});
}
ColunasItem colunasItem(const RemittanceQuery& q) {
    return ColunasItem(
        q, {"SEQUENCIAL_PEDIDO", "CODIGO_PRODUTO", "PESO_BRUTO", "QUANTIDADE_CAIXA", "PESO_CCO"});
}

// Builds the semicolon-separated lines of one file.
class Linha {
  public:
    // Only a reference to the pattern is kept, so the pattern must outlive the Linha, as the run's
    // local `pesoCco` does.
    explicit Linha(const text::FloatPattern& pesoCco) : pesoCco_(pesoCco) {}

    template <typename Columns>
    Linha& text(const Columns& c, size_t k) {
        separate();
        append(c[k].textView(scratch_));
        return *this;
    }
    // A source's number text with the workstation's decimal comma.
    template <typename Columns>
    Linha& withComma(const Columns& c, size_t k) {
        // Only the characters this field appended, from `from` on, are changed: "12.5" becomes
        // "12,5" and earlier fields are untouched.
        separate();
        const size_t from = line_.size();
        append(c[k].textView(scratch_));
        std::replace(line_.begin() + static_cast<std::ptrdiff_t>(from), line_.end(), '.', ',');
        return *this;
    }
    template <typename Columns>
    Linha& pesoCco(const Columns& c, size_t k) {
        separate();
        // The value is re-formatted from the column's double through the shared pattern instead of
        // being copied as text.
        append(pesoCco_.format(c[k].asDouble()));
        return *this;
    }
    Linha& number(long long n) {
        separate();
        line_ += std::to_string(n);
        return *this;
    }
    // The buffer is not cleared here but by the next field call, so the returned reference keeps
    // the finished line until the next line begins.
    const std::string& done() {
        first_ = true;
        return line_;
    }

  private:
    // The format has no quoting: a ";" inside a value (a representative's name, a product
    // code) would split it into two fields, so it is written as a blank.
    void append(std::string_view value) {
        const size_t from = line_.size();
        line_ += value;
        std::replace(line_.begin() + static_cast<std::ptrdiff_t>(from), line_.end(), ';', ' ');
    }
    // The first field of a line clears the buffer and each later field adds ";" first, so fields
    // a, b, c give "a;b;c" with no trailing separator.
    void separate() {
        if (first_) {
            line_.clear();
            first_ = false;
        } else {
            line_ += ';';
        }
    }

    const text::FloatPattern& pesoCco_;
    std::string line_, scratch_;
    bool first_ = true;
};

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
            const text::FloatPattern pesoCco(",0.000");
            const ColunasPedido pedido = colunasPedido(pedidos);
            const ColunasItem item = colunasItem(itens);
            // Separate builders mean the item lines never overwrite the order line that writeRows
            // is about to write.
            Linha linhaPedido(pesoCco), linhaItem(pesoCco);
            // The numbering is not reset per order: if the first order has 2 items they get 1 and
            // 2, and the next order's first item gets 3.
            long long numeroLinha = 1;
            writeRows(pedidos, outPedidos, progress, [&](const RemittanceQuery&) {
                // The items source is closed and rebound for each order, selecting the items by
                // the current order's number.
                itens.close();
                itens.bind("CODIGO_EMPRESA", codigoEmpresa);
                itens.bind("SEQUENCIAL_PEDIDO", Value(pedido[Sequencial].asInt()));
                itens.open();
                for (; !itens.eof(); itens.next())
                    outItens.file().writeRecord(linhaItem.text(item, ItemPedido)
                                                    .text(item, Produto)
                                                    .withComma(item, PesoBruto)
                                                    .pesoCco(item, ItemPesoCco)
                                                    .withComma(item, QuantidadeCaixa)
                                                    .number(numeroLinha++)
                                                    .done());
                return linhaPedido.text(pedido, Sequencial)
                    .text(pedido, Cliente)
                    .text(pedido, Representante)
                    .text(pedido, NomeRepresentante)
                    .withComma(pedido, Peso)
                    .pesoCco(pedido, PedidoPesoCco)
                    .withComma(pedido, Qtde)
                    .done();
            });
            // Both files are closed before either is kept, so a failure while closing comes before
            // any file is kept.
            outPedidos.close();
            outItens.close();
            outPedidos.keep();
            outItens.keep();
            pedidos.close();
            itens.close();
            // The orders file's path comes first, then the items file's path.
            return std::vector<std::string>{outPedidos.path(), outItens.path()};
        },
        pedidos, itens);
    // On failure the progress panel stays visible and no success message is shown.
    if (!path) return path;
    progress.hide();
    anunciaSucesso(dialogs, destino, kArquivosGerados);
    return path;
}

}  // namespace nimbo::remittance
