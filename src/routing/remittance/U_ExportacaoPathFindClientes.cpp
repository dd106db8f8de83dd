#include "routing/remittance/U_ExportacaoPathFindClientes.h"

#include "routing/remittance/remittance_customer_file.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {

ResultadoEscritor GeraRemessaClientesPathFind(data::Database& db, Dialogs& dialogs,
                                              Progress& progress, const std::string& folder,
                                              double codigoEmpresa, RemittanceQuery& clientes,
                                              std::vector<std::string>* gerados) {
    return guardWriter(
        dialogs, kRemessaClientes, gerados,
        [&] {
            return gravaArquivoClientes(db, progress, folder, codigoEmpresa, clientes,
                                        Coordinates::AsGiven);
        },
        clientes);
}

}  // namespace nimbo::remittance
