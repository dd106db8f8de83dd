// "import": "Processar Retorno" of the routing window for the file planners. The importer of
// the company's layout (PathFind, classic or 14.6 by the parameters; Roadnet) takes the
// return file; the new return's id goes to standard output, or the list of problems.
#include <ostream>

#include "command.h"
#include "core/progress.h"
#include "routing/list_output.h"
#include "routing/returns/company_return_import.h"
#include "routing/returns/file_import.h"
#include "routing/routing_session.h"

namespace nimbo::cli {
namespace {

int runImport(Context& ctx) {
    const long long company = parseIntegerOption("--company", ctx.args.required("--company"));
    const auto files = ctx.args.positional();
    ctx.args.finish();
    if (files.size() != 1) throw UsageError("import espera um ARQUIVO de retorno");

    if (!ctx.dialogs.confirm(returns::kConfirmaRetorno)) return kStopped;
    if (company == 0) {
        ctx.dialogs.information(returns::kSelecioneEmpresa);
        return kStopped;
    }
    NullProgress progress;
    routing::RoutingSession session(ctx.db(), ctx.dialogs, progress);
    session.selectCompany(static_cast<double>(company));
    const auto retorno =
        returns::retornoPorArquivo([&](const std::string& c) { return session.parametro(c); });
    if (!retorno) {
        ctx.dialogs.warning("OPERAÇÃO NÃO PERMITIDA! A empresa " + std::to_string(company) +
                            " não recebe as rotas do roteirizador por arquivo de retorno.");
        return kStopped;
    }
    data::RowSet inconsistencias;
    const double resultado =
        returns::importaArquivoDeRetorno(ctx.db(), ctx.dialogs, progress, *retorno, files[0],
                                         static_cast<int>(company), inconsistencias);
    if (resultado > 0) {
        ctx.out << decimalText(resultado) << '\n';
        return kDone;
    }
    if (resultado == returns::kComInconsistencias) {
        data::Result lista;
        lista.columns = {"SEQUENCIAL_PEDIDO", "PLACA", "DESCRICAO_INCONSISTENCIA"};
        for (size_t i = 0; i < inconsistencias.rowCount(); ++i)
            lista.rows.push_back({inconsistencias.value(i, "SEQUENCIAL_PEDIDO"),
                                  inconsistencias.value(i, "PLACA"),
                                  inconsistencias.value(i, "DESCRICAO_INCONSISTENCIA")});
        data::RowSet linhas;
        linhas.load(std::move(lista));
        routing::writeCsv(linhas, ctx.out);
        return kStopped;
    }
    return kFailed;
}

}  // namespace

NIMBO_COMMAND("import", "--company N ARQUIVO [--yes]",
              "importa o arquivo de retorno do roteirizador da empresa (PathFind, Roadnet) e "
              "cria os romaneios; mostra o id do retorno ou as inconsistências",
              true, runImport);

}  // namespace nimbo::cli
