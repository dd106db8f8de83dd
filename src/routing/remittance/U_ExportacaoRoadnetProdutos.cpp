/*
 * Writes the Roadnet products file inside guardWriter, which turns any failure into an empty
 * result. The query is reopened, bound to the company only in Remessa mode, and each row becomes
 * one code-and-description line. The progress panel is hidden and the success message shown only
 * after a successful write.
 */
#include "routing/remittance/U_ExportacaoRoadnetProdutos.h"

#include "routing/remittance/remittance_output.h"
#include "routing/remittance/roadnet_line.h"

namespace nimbo::remittance {

ResultadoEscritor GeraRemessaProdutosRoadnet(data::Database& db, Dialogs& dialogs,
                                             Progress& progress, const std::string& folder,
                                             double codigoEmpresa, ModoProdutos modo,
                                             RemittanceQuery& produtos,
                                             const DestinoArquivos& destino) {
    auto path = guardWriter(
        dialogs, kRemessaProdutos, destino,
        [&] {
            // Closing first lets the same query object be opened again with a fresh binding on
            // each export.
            produtos.close();
            if (modo == ModoProdutos::Remessa) produtos.bind("CODIGO_EMPRESA", codigoEmpresa);
            produtos.open();
            return writeSourceFile(
                db, progress, folder, "REMESSA_PRODUTO", produtos,
                [](const RemittanceQuery& q) {
                    // roadnetLine gets only the two fields, and the final ";" after the
                    // description is appended here.
                    return roadnetLine({q.text("CODIGO_PRODUTO"), q.text("DESCRICAO")}) + ";";
                },
                destino);
        },
        produtos);
    // A failed write returns at once, so neither the hide nor the success message happens.
    if (!path) return path;
    progress.hide();
    anunciaSucesso(dialogs, destino, kArquivoGerado);
    return path;
}

}  // namespace nimbo::remittance
