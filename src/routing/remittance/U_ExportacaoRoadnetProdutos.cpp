#include "routing/remittance/U_ExportacaoRoadnetProdutos.h"

#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {

ResultadoEscritor GeraRemessaProdutosRoadnet(data::Database& db, Dialogs& dialogs,
                                             Progress& progress, const std::string& folder,
                                             double codigoEmpresa, ModoProdutos modo,
                                             RemittanceQuery& produtos,
                                             std::vector<std::string>* gerados) {
    auto path = guardWriter(
        dialogs, kRemessaProdutos, gerados,
        [&] {
            produtos.close();
            if (modo == ModoProdutos::Remessa) produtos.bind("CODIGO_EMPRESA", codigoEmpresa);
            produtos.open();
            return writeSourceFile(
                db, progress, folder, "REMESSA_PRODUTO", produtos, [](const RemittanceQuery& q) {
                    return q.text("CODIGO_PRODUTO") + ";" + q.text("DESCRICAO") + ";";
                });
        },
        produtos);
    if (!path) return path;
    progress.hide();
    dialogs.information(kArquivoGerado);
    return path;
}

}  // namespace nimbo::remittance
