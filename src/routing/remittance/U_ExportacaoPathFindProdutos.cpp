/*
 * Writes the PathFind products file, turning each product row into a 153-character line through
 * linhaProduto. writeSourceFile does the file and progress work inside guardWriter. The mode
 * decides both whether the source is bound to the company and whether success is announced.
 */
#include "routing/remittance/U_ExportacaoPathFindProdutos.h"

#include "core/text/fixed_width.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {
namespace {

// The fields are 15+10+60+2+5+15+15+15+15+1 = 153, with a 2-character blank after the description
// and two blank numeric fields of 15 before the status.
std::string linhaProduto(const RemittanceQuery& q) {
    using text::fieldA;
    using text::fieldN;
    std::string line;
    line += fieldA(q.text("CODIGO_PRODUTO"), 15);
    line += fieldA(q.text("SEQUENCIAL_LINHA"), 10);
    line += fieldA(q.text("DESCRICAO"), 60);
    line += fieldA("", 2);
    line += fieldN(q.text("QUANTIDADE_CAIXA"), 5);
    line += fieldN(q.text("PESO_BRUTO"), 15);
    line += fieldN(q.text("PESO_LIQUIDO"), 15);
    line += fieldN("", 15);
    line += fieldN("", 15);
    line += fieldA(q.text("SITUACAO"), 1);
    return line;
}

}  // namespace

ResultadoEscritor GeraRemessaProdutosPathFind(data::Database& db, Dialogs& dialogs,
                                              Progress& progress, const std::string& folder,
                                              double codigoEmpresa, ModoProdutos modo,
                                              RemittanceQuery& produtos,
                                              const DestinoArquivos& destino) {
    auto path = guardWriter(
        dialogs, kRemessaProdutos, destino,
        [&] {
            // The source is closed first, so each call reopens it from its first row with the
            // current binding.
            produtos.close();
            // In CargaInicial mode no company is bound, because that source takes no parameter.
            if (modo == ModoProdutos::Remessa) produtos.bind("CODIGO_EMPRESA", codigoEmpresa);
            produtos.open();
            return writeSourceFile(db, progress, folder, "REMESSA_PRODUTO", produtos, linhaProduto,
                                   destino);
        },
        produtos);
    if (!path) return path;
    progress.hide();
    // An export run (Remessa) only hides the panel, while the initial load also announces the
    // file.
    if (modo == ModoProdutos::CargaInicial) anunciaSucesso(dialogs, destino, kArquivoGerado);
    return path;
}

}  // namespace nimbo::remittance
