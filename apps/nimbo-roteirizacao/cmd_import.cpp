// "import": "Processar Retorno" of the routing window. For the planners that answer with a
// file, the importer of the company's layout (PathFind, classic or 14.6 by the parameters;
// Roadnet) takes FILE; with --visilog the Visilog route service is asked for the routes of
// the period and its answer imported. The new return's id goes to standard output, or the
// list of problems.
#include <ostream>

#include "command.h"
#include "core/progress.h"
#include "data/shared_routines.h"
#include "routing/list_output.h"
#include "routing/return_import.h"
#include "routing/routing_session.h"

namespace nimbo::cli {
namespace {

int runImport(Context& ctx) {
    const long long company = parseIntegerOption("--company", ctx.args.required("--company"));
    const bool visilog = ctx.args.flag("--visilog");
    const auto fromText = ctx.args.option("--from");
    const auto toText = ctx.args.option("--to");
    const auto files = ctx.args.positional();
    ctx.args.finish();
    if (visilog && !files.empty())
        throw UsageError("import --visilog consulta o serviço: não leva ARQUIVO");
    if (!visilog && files.size() != 1) throw UsageError("import espera um ARQUIVO de retorno");
    if (!visilog && (fromText || toText)) throw UsageError("--from e --to só servem com --visilog");
    actForCompany(ctx, company);

    NullProgress progress;
    routing::RoutingSession session(ctx.db(), ctx.dialogs, progress, ctx.features);
    session.selectCompany(static_cast<double>(company));
    const routing::PlannerLayoutDescriptor& layout = session.descritor();
    if (visilog) {
        if (layout.retorno != routing::Retorno::ServicoVisilog) {
            ctx.dialogs.warning("OPERAÇÃO NÃO PERMITIDA! A empresa " + std::to_string(company) +
                                " não recebe as rotas do serviço do Visilog.");
            return kStopped;
        }
        // The window's period unless one is given: the server's date minus 30 days to it.
        const DateTime hoje = data::DataHoraServidor(ctx.db()).date();
        session.setPeriod(fromText ? parseDateOption("--from", *fromText) : hoje - 30,
                          toText ? parseDateOption("--to", *toText) : hoje);
    } else {
        if (layout.retorno != routing::Retorno::ArquivoPathFind &&
            layout.retorno != routing::Retorno::ArquivoRoadnet) {
            ctx.dialogs.warning("OPERAÇÃO NÃO PERMITIDA! A empresa " + std::to_string(company) +
                                " não recebe as rotas do roteirizador por arquivo de retorno.");
            return kStopped;
        }
        // The importer asks for the file as the window's dialog would: it gets FILE.
        ctx.dialogs.queueFileName(files[0]);
    }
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
    return {"import",
            "--company N (ARQUIVO | --visilog [--from DD/MM/AAAA --to DD/MM/AAAA]) [--yes]",
            "importa o arquivo de retorno do roteirizador da empresa (PathFind, Roadnet), ou as "
            "rotas do período no serviço do Visilog, e cria os romaneios; mostra o id do retorno "
            "ou as inconsistências",
            true, runImport};
}

}  // namespace nimbo::cli
