/*
 * Writes the PathFind vehicles file for the initial load. The parameterless vehicle source is
 * reopened, and each row becomes a 71-character line through linhaVeiculo. On success the progress
 * panel is hidden and the single-file message is shown.
 */
#include "routing/remittance/U_ExportacaoPathFindVeiculos.h"

#include "core/text/fixed_width.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {
namespace {

// The fields are 20+15+3+9+4+3+7+10 = 71, with three blank numeric fields (4, 3 and 7) between the
// load capacity and the cubic capacity.
std::string linhaVeiculo(const RemittanceQuery& q) {
    using text::fieldA;
    using text::fieldN;
    std::string line;
    line += fieldA(q.text("NUMERO_PLACA"), 20);
    line += fieldN(q.text("CODIGO"), 15);
    line += fieldN(q.text("SITUACAO"), 3);
    line += fieldN(q.text("CAPACIDADE_CARGA"), 9);
    line += fieldN("", 4);
    line += fieldN("", 3);
    line += fieldN("", 7);
    line += fieldN(q.text("CAPACIDADE_M3"), 10);
    return line;
}

}  // namespace

ResultadoEscritor GeraRemessaVeiculosPathFind(data::Database& db, Dialogs& dialogs,
                                              Progress& progress, const std::string& folder,
                                              RemittanceQuery& veiculos,
                                              const DestinoArquivos& destino) {
    auto path = guardWriter(
        dialogs, kRemessaVeiculos, destino,
        [&] {
            // Closing before opening makes a repeated run read from the first row again.
            veiculos.close();
            veiculos.open();
            return writeSourceFile(db, progress, folder, "REMESSA_VEICULO", veiculos, linhaVeiculo,
                                   destino);
        },
        veiculos);
    if (!path) return path;
    progress.hide();
    anunciaSucesso(dialogs, destino, kArquivoGerado);
    return path;
}

}  // namespace nimbo::remittance
