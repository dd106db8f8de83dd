// "returns": the "Roteirizados" tab of the routing window. The imported routes of a period
// (list), what one import produced (show), and its undo through the database (undo).
#include <cstdio>
#include <ostream>

#include "command.h"
#include "core/text/utf8.h"
#include "data/query.h"
#include "routing/list_output.h"
#include "routing/planner_layout.h"
#include "routing/returns/imported_routes.h"

namespace nimbo::cli {
namespace {

// A value as "show" prints it: text the database holds that is not UTF-8 comes out with
// U+FFFD for each bad byte, as "list" writes it, so the output is always readable text.
std::string texto(const Value& v) {
    // Null comes out as an empty string, so a missing value leaves a gap in the line rather than a
    // word.
    if (v.isNull()) return "";
    // Numbers go through decimalText, the same form the IDs in the headings use.
    if (v.isNumber()) return decimalText(v.asDouble());
    if (v.type() == Value::Type::DateTime) return v.asDateTime().toShortDateTime();
    return text::repairUtf8(v.asString());
}

// Money with two decimals and a comma: 1234.5 becomes "1234,50", with no thousands separator; the
// loop swaps whatever '.' the "%.2f" format gives.
std::string valor(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    std::string s = b;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

// The return record; empty when there is none.
data::RowSet retornoDe(data::Database& db, double id) {
    // Binds the ID as a double, the form IDs take across this file.
    data::Query q(db,
                  "SELECT ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, DATA_IMPORTACAO, NOME_ARQUIVO,"
                  " SITUACAO, INCONSISTENCIAS FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"
                  " WHERE ID_RETORNO_ROTEIRIZADOR = :ID");
    q.bind("ID", id);
    q.open();
    data::RowSet r;
    r.load(q);
    return r;
}

// runReturns has already taken the action word through flag, so the one positional left must be
// the ID; finish runs before the count check, so a leftover option is reported first.
double idDoRetorno(Context& ctx) {
    const auto ids = ctx.args.positional();
    ctx.args.finish();
    if (ids.size() != 1) throw UsageError("use returns show ID ou returns undo ID");
    // "ID" is the name a bad number's usage message gives.
    return static_cast<double>(parseIntegerOption("ID", ids[0]));
}

// Reads every option, checks the format and calls finish before touching the database, then checks
// the company.
int runList(Context& ctx) {
    const long long company = parseIntegerOption("--company", ctx.args.required("--company"));
    const DateTime from = parseDateOption("--from", ctx.args.required("--from"));
    const DateTime to = parseDateOption("--to", ctx.args.required("--to"));
    const std::string format = ctx.args.option("--format").value_or("csv");
    if (format != "csv" && format != "json")
        throw UsageError("--format espera csv ou json: " + format);
    ctx.args.finish();
    actForCompany(ctx, company);
    data::RowSet retornos;
    // abreRetornos fills the set for the company and period; it goes out through the same CSV and
    // JSON writers as the lists command.
    returns::abreRetornos(ctx.db(), static_cast<double>(company), from, to, retornos);
    if (format == "json")
        routing::writeJson(retornos, ctx.out);
    else
        routing::writeCsv(retornos, ctx.out);
    return kDone;
}

// No company option here: the company shown is the one the return record holds.
int runShow(Context& ctx) {
    const double id = idDoRetorno(ctx);
    const data::RowSet retorno = retornoDe(ctx.db(), id);
    // An unknown ID is a warning on standard error and exit code kStopped, not a usage error.
    if (retorno.rowCount() == 0) {
        ctx.dialogs.warning("O retorno " + decimalText(id) + " não existe.");
        return kStopped;
    }
    ctx.out << "Retorno " << decimalText(id) << " · empresa "
            << texto(retorno.value(0, "CODIGO_EMPRESA")) << " · importado em "
            << texto(retorno.value(0, "DATA_IMPORTACAO")) << " · "
            << (retorno.value(0, "NOME_ARQUIVO").isNull()
                    ? std::string("sem arquivo")
                    : "arquivo " + texto(retorno.value(0, "NOME_ARQUIVO")))
            << '\n';
    if (!retorno.value(0, "INCONSISTENCIAS").isNull())
        ctx.out << "Inconsistências: " << texto(retorno.value(0, "INCONSISTENCIAS")) << '\n';
    // Both sets are loaded once; each order prints under the romaneio whose SEQUENCIAL_ROMANEIO
    // equals its own, so an order pointing at no listed romaneio never prints, and the scan costs
    // romaneios times orders.
    data::RowSet romaneios, pedidos;
    returns::abreRomaneiosDoRetorno(ctx.db(), id, romaneios);
    returns::abrePedidosDoRetorno(ctx.db(), id, pedidos);
    for (size_t m = 0; m < romaneios.rowCount(); ++m) {
        const double romaneio = romaneios.value(m, "SEQUENCIAL_ROMANEIO").asDouble();
        ctx.out << "Romaneio " << decimalText(romaneio) << " · placa "
                << texto(romaneios.value(m, "NUMERO_PLACA")) << " · modelo "
                << texto(romaneios.value(m, "MODELO")) << " · proprietário "
                << texto(romaneios.value(m, "PROPRIETARIO")) << " · saída "
                << texto(romaneios.value(m, "DATA_SAIDA")) << '\n';
        for (size_t p = 0; p < pedidos.rowCount(); ++p) {
            if (pedidos.value(p, "SEQUENCIAL_ROMANEIO").asDouble() != romaneio) continue;
            ctx.out << "  pedido " << texto(pedidos.value(p, "SEQUENCIAL_PEDIDO")) << " · ordem "
                    << texto(pedidos.value(p, "ORDEM_CARREGAMENTO")) << " · emissão "
                    << texto(pedidos.value(p, "DATA_EMISSAO")) << " · valor "
                    << valor(pedidos.value(p, "VALOR").asDouble()) << " · "
                    << texto(pedidos.value(p, "RAZAO_SOCIAL")) << '\n';
        }
    }
    return kDone;
}

// The existence check comes before the confirmation, so an unknown ID never asks; the confirmation
// is answered Yes only with --yes, and without it nothing is undone and the exit code is kStopped.
int runUndo(Context& ctx) {
    const double id = idDoRetorno(ctx);
    const data::RowSet retorno = retornoDe(ctx.db(), id);
    if (retorno.rowCount() == 0) {
        ctx.dialogs.warning("O retorno " + decimalText(id) + " não existe.");
        return kStopped;
    }
    if (!ctx.dialogs.confirm(returns::kConfirmaDesfazer)) return kStopped;
    // The company whose return it is decides whether its routes may be undone here.
    data::Query p(ctx.db(),
                  "SELECT LAYOUT_EXPORTACAO_DADOS FROM NIMBO_VEN.PARAMETROS"
                  " WHERE CODIGO_EMPRESA = :EMPRESA");
    // The company is bound as the record's own Value, with no conversion.
    p.bind("EMPRESA", retorno.value(0, "CODIGO_EMPRESA"));
    p.open();
    // A company with no PARAMETROS row gives a null Value, and plannerLayout decides the layout
    // from that null.
    const routing::PlannerLayout layout =
        routing::plannerLayout(p.isEmpty() ? Value() : p.field(0));

    using Situacao = returns::ResultadoDesfazer::Situacao;
    // The flag tells the undo whether this company's routes come back through the monitoring
    // service; that case can end as RavexNaoPermitido.
    const returns::ResultadoDesfazer r = returns::desfazRotaImportada(
        ctx.db(), id, routing::descritor(layout).retorno == routing::Retorno::ServicoMonitoramento);
    switch (r.situacao) {
        case Situacao::Desfeita:
            ctx.dialogs.information(returns::kDesfazerConcluido);
            return kDone;
        case Situacao::Recusada:
            ctx.dialogs.information(returns::kDesfazerRecusado);
            // The refusal's reason goes to standard output after the message.
            ctx.out << r.motivo << '\n';
            return kStopped;
        case Situacao::RavexNaoPermitido:
            ctx.dialogs.information(returns::kDesfazerRavex);
            return kStopped;
        case Situacao::Falhou:
            // The failure reason is appended to the fixed message.
            ctx.dialogs.error(returns::kDesfazerFalhou + r.motivo);
            return kFailed;
    }
    // Reached only if situacao holds a value outside the four listed cases.
    return kFailed;
}

// The first action word found decides; a second one stays unconsumed and makes that action's
// finish throw a UsageError.
int runReturns(Context& ctx) {
    if (ctx.args.flag("list")) return runList(ctx);
    if (ctx.args.flag("show")) return runShow(ctx);
    if (ctx.args.flag("undo")) return runUndo(ctx);
    throw UsageError("returns espera list, show ou undo");
}

}  // namespace

Command returnsCommand() {
    return {"returns",
            "list --company N --from DD/MM/AAAA --to DD/MM/AAAA [--format csv|json] | "
            "show ID | undo ID [--yes]",
            "rotas importadas: a lista do período, os romaneios e pedidos de um retorno, "
            "desfazer um retorno",
            true, runReturns};
}

}  // namespace nimbo::cli
