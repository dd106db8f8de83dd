/*
 * Writes the Roadnet customers file through the same customers-file writer as PathFind, changing
 * only the coordinates setting to Coordinates::WithComma. The success message follows at once, and
 * the progress panel is not hidden here.
 */
#include "routing/remittance/U_ExportacaoRoadnetClientes.h"

#include "routing/remittance/remittance_customer_file.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {

ResultadoEscritor GeraRemessaClientesRoadnet(data::Database& db, Dialogs& dialogs,
                                             Progress& progress, const std::string& folder,
                                             double codigoEmpresa, RemittanceQuery& clientes,
                                             const DestinoArquivos& destino) {
    auto path = guardWriter(
        dialogs, kRemessaClientes, destino,
        [&] {
            return gravaArquivoClientes(db, progress, folder, codigoEmpresa, clientes,
                                        Coordinates::WithComma, destino);
        },
        clientes);
    // The success message is shown only when a path came back, and an error leaves only
    // guardWriter's message.
    if (path) anunciaSucesso(dialogs, destino, kArquivoGerado);
    return path;
}

}  // namespace nimbo::remittance
