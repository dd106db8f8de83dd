// "import": "Processar Retorno" of the routing window for the planners that answer with a
// file. The importer of the company's layout (PathFind, classic or 14.6 by the parameters;
// Roadnet) takes FILE; the new return's id goes to standard output, or the list of problems.
#include <ostream>

#include "command.h"
#include "core/progress.h"
#include "routing/list_output.h"
#include "routing/return_import.h"
#include "routing/routing_session.h"

namespace nimbo::cli {
namespace {

int runImport(Context& ctx) {
    const long long company = parseIntegerOption("--company", ctx.args.required("--company"));
    const auto files = ctx.args.positional();
    ctx.args.finish();
    if (files.size() != 1) throw UsageError("import espera um ARQUIVO de retorno");

    NullProgress progress;
    routing::RoutingSession session(ctx.db(), ctx.dialogs, progress, ctx.features);
    session.selectCompany(static_cast<double>(company));
    const routing::PlannerLayoutDescriptor& layout = session.descritor();
    if (layout.retorno != routing::Retorno::ArquivoPathFind &&
        layout.retorno != routing::Retorno::ArquivoRoadnet) {
        ctx.dialogs.warning("OPERAÇÃO NÃO PERMITIDA! A empresa " + std::to_string(company) +
                            " não recebe as rotas do roteirizador por arquivo de retorno.");
        return kStopped;
    }
    // The importer asks for the file as the window's dialog would: it gets FILE.
    ctx.dialogs.queueFileName(files[0]);
    const routing::ResultadoRetorno r = routing::processaRetorno(session);
    using Situacao = routing::ResultadoRetorno::Situacao;
    switch (r.situacao) {
        case Situacao::Importado:
            ctx.out << decimalText(r.idRetorno) << '\n';
            return kDone;
        case Situacao::Inconsistente: {
            data::Result lista;
            lista.columns = {"SEQUENCIAL_PEDIDO", "PLACA", "DESCRICAO_INCONSISTENCIA"};
            data::RowSet todas;
            todas.load(r.inconsistencias);
            for (size_t i = 0; i < todas.rowCount(); ++i)
                lista.rows.push_back({todas.value(i, "SEQUENCIAL_PEDIDO"), todas.value(i, "PLACA"),
                                      todas.value(i, "DESCRICAO_INCONSISTENCIA")});
            data::RowSet linhas;
            linhas.load(std::move(lista));
            routing::writeCsv(linhas, ctx.out);
            return kStopped;
        }
        case Situacao::NadaImportado:
            return kStopped;
        case Situacao::Falhou:
            break;
    }
    return kFailed;
}

}  // namespace

Command importCommand() {
    return {"import", "--company N ARQUIVO [--yes]",
            "importa o arquivo de retorno do roteirizador da empresa (PathFind, Roadnet) e cria "
            "os romaneios; mostra o id do retorno ou as inconsistências",
            true, runImport};
}

}  // namespace nimbo::cli
