/*
 * Writes the PathFind customers file by running the shared customers-file writer, with coordinates
 * as given, inside guardWriter under the kRemessaClientes title.
 */
#include "routing/remittance/U_ExportacaoPathFindClientes.h"

#include "routing/remittance/remittance_customer_file.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {

ResultadoEscritor GeraRemessaClientesPathFind(data::Database& db, Dialogs& dialogs,
                                              Progress& progress, const std::string& folder,
                                              double codigoEmpresa, RemittanceQuery& clientes,
                                              const DestinoArquivos& destino) {
    // Nothing here hides the progress panel or shows a success message, unlike the products,
    // vehicles and orders writers.
    return guardWriter(
        dialogs, kRemessaClientes, destino,
        [&] {
            return gravaArquivoClientes(db, progress, folder, codigoEmpresa, clientes,
                                        Coordinates::AsGiven, destino);
        },
        clientes);
}

}  // namespace nimbo::remittance
