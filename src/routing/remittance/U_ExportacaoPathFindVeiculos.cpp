#include "routing/remittance/U_ExportacaoPathFindVeiculos.h"

#include "core/text/fixed_width.h"
#include "routing/remittance/remittance_output.h"

namespace nimbo::remittance {
namespace {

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

std::optional<std::string> GeraRemessaVeiculosPathFind(data::Database& db, Dialogs& dialogs,
                                                       Progress& progress,
                                                       const std::string& folder,
                                                       RemittanceQuery& veiculos,
                                                       std::vector<std::string>* gerados) {
    std::string path;
    try {
        veiculos.close();
        veiculos.open();
        RemittanceOutput out(db, folder, "REMESSA_VEICULO");
        startFileProgress(progress, veiculos.recordCount(), out.path());
        writeRows(veiculos, out, progress, linhaVeiculo);
        out.complete();
        veiculos.close();
        path = out.path();
    } catch (const std::exception& e) {
        veiculos.close();
        dialogs.error(remittanceErrorMessage("veículos", e.what()));
        return std::nullopt;
    }
    noteWritten(gerados, path);
    progress.hide();
    dialogs.information("Arquivo gerado com sucesso!");
    return path;
}

}  // namespace nimbo::remittance
