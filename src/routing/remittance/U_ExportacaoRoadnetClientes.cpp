#include "routing/remittance/U_ExportacaoRoadnetClientes.h"

#include "routing/remittance/remittance_customer_file.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {

std::optional<std::string> GeraRemessaClientesRoadnet(data::Database& db, Dialogs& dialogs,
                                                      Progress& progress, const std::string& folder,
                                                      double codigoEmpresa,
                                                      RemittanceQuery& clientes,
                                                      std::vector<std::string>* gerados) {
    auto path = guardWriter(dialogs, "clientes", clientes, gerados, [&] {
        return gravaArquivoClientes(db, progress, folder, codigoEmpresa, clientes,
                                    Coordinates::WithComma);
    });
    if (path) dialogs.information("Arquivo gerado com sucesso!");
    return path;
}

}  // namespace nimbo::remittance
