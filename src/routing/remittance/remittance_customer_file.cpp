/*
 * Opens the customers source for the company and writes one line per row through writeSourceFile
 * under the stem "REMESSA_CLIENTE". Each line is built by linhaClienteRemessa in the chosen
 * coordinate style.
 */
#include "routing/remittance/remittance_customer_file.h"

#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {

std::string gravaArquivoClientes(data::Database& db, Progress& progress, const std::string& folder,
                                 double codigoEmpresa, RemittanceQuery& clientes,
                                 Coordinates coordinates, const DestinoArquivos& destino) {
    openForCompany(clientes, codigoEmpresa);
    return writeSourceFile(
        db, progress, folder, "REMESSA_CLIENTE", clientes,
        [coordinates](const RemittanceQuery& q) { return linhaClienteRemessa(q, coordinates); },
        destino);
}

}  // namespace nimbo::remittance
