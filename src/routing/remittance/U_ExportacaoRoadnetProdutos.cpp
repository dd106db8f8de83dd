#include "routing/remittance/U_ExportacaoRoadnetProdutos.h"

#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {

std::optional<std::string> GeraRemessaProdutosRoadnet(data::Database& db, Dialogs& dialogs,
                                                      Progress& progress, const std::string& folder,
                                                      double codigoEmpresa, ModoProdutos modo,
                                                      RemittanceQuery& produtos,
                                                      std::vector<std::string>* gerados) {
    std::string path;
    try {
        produtos.close();
        if (modo == ModoProdutos::Remessa) produtos.bind("CODIGO_EMPRESA", codigoEmpresa);
        produtos.open();
        RemittanceOutput out(db, folder, "REMESSA_PRODUTO");
        startFileProgress(progress, produtos.recordCount(), out.path());
        writeRows(produtos, out, progress, [](const RemittanceQuery& q) {
            return q.text("CODIGO_PRODUTO") + ";" + q.text("DESCRICAO") + ";";
        });
        out.complete();
        produtos.close();
        path = out.path();
    } catch (const std::exception& e) {
        produtos.close();
        dialogs.error(remittanceErrorMessage("produtos", e.what()));
        return std::nullopt;
    }
    noteWritten(gerados, path);
    progress.hide();
    dialogs.information("Arquivo gerado com sucesso!");
    return path;
}

}  // namespace nimbo::remittance
