#include "routing/remittance/remittance_customer_file.h"

#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {

std::string gravaArquivoClientes(data::Database& db, Progress& progress, const std::string& folder,
                                 double codigoEmpresa, RemittanceQuery& clientes,
                                 Coordinates coordinates) {
    openForCompany(clientes, codigoEmpresa);
    RemittanceOutput out(db, folder, "REMESSA_CLIENTE");
    startFileProgress(progress, clientes.recordCount(), out.path());
    writeRows(clientes, out, progress, [coordinates](const RemittanceQuery& q) {
        return linhaClienteRemessa(q, coordinates);
    });
    out.complete();
    clientes.close();
    return out.path();
}

}  // namespace nimbo::remittance
