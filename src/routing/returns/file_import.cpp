/*
 * Runs a return file import as one transaction. importaArquivoDeRetorno sets up the
 * ImportacaoRetorno for the company and calls executaImportacaoArquivo. That function parses the
 * file through the caller's steps, writes the return record and each trip, and then rolls back if
 * problems were counted or commits otherwise. After a commit, concluiAposCommit stores the file
 * and re-sequences the manifests, reporting its own failures as warnings.
 */
#include "routing/returns/file_import.h"

#include "core/errors.h"
#include "core/text/fixed_width.h"
#include "routing/returns/import_transaction.h"

namespace nimbo::returns {

// Flattens the trips' stops into order numbers, trip by trip and stop by stop, for the reservation
// made before any trip is written.
std::vector<double> pedidosDasViagens(const std::vector<ViagemPlanejada>& viagens) {
    std::vector<double> pedidos;
    for (const ViagemPlanejada& v : viagens)
        for (const ParadaPlanejada& p : v.paradas) pedidos.push_back(p.pedido);
    return pedidos;
}

Value modalidadeFreteArquivo(const Value& fretePadrao) {
    const std::string texto = fretePadrao.asString();
    // Only the emptiness test trims: a non-blank value is written with its original spaces, and a
    // blank one as "0".
    return text::trimText(texto).empty() ? Value("0") : Value(texto);
}

FileType tipoArquivoRetorno() {
    return {"Arquivos de Texto (*.txt)", "*.TXT"};
}

namespace {

std::string numeroTexto(double n) {
    return decimalText(n);
}

// After the commit the routes are in the database whatever happens next: a failure here
// is said as such, never as a failed import.
void concluiAposCommit(ImportacaoRetorno& importacao, Dialogs& dialogs,
                       const ArquivoRetorno& arquivo) {
    data::Database& db = importacao.db();
    const std::string retorno = numeroTexto(importacao.retorno());
    std::vector<std::string> falhas;
    // Each step has its own try, so a failed file copy still lets the manifests be re-sequenced.
    // When both fail, the warning names both, joined by "e".
    try {
        gravaArquivoRetorno(db, importacao.retorno(), arquivo.conteudo);
    } catch (const std::exception& e) {
        falhas.push_back("a cópia do arquivo " + arquivo.nome +
                         " não foi guardada no retorno, que não poderá ser visualizado (" +
                         e.what() + ")");
    }
    try {
        AjustaOrdemPedidos(db);
    } catch (const std::exception& e) {
        falhas.push_back("a ordem de carregamento dos romaneios não foi reajustada (" +
                         std::string(e.what()) + ")");
    }
    if (falhas.empty()) {
        dialogs.information(kArquivoImportado);
        return;
    }
    std::string texto =
        "As rotas do arquivo foram importadas no retorno " + retorno + ", mas " + falhas[0];
    if (falhas.size() > 1) texto += " e " + falhas[1];
    dialogs.warning(texto + ".");
}

}  // namespace

double executaImportacaoArquivo(ImportacaoRetorno& importacao, Dialogs& dialogs, Progress& progress,
                                const ArquivoRetorno& arquivo, const ImportacaoArquivo& passos) {
    data::Database& db = importacao.db();
    std::optional<TransacaoImportacao> transacao;
    try {
        importacao.preparaChaves();
        // The file is parsed before the transaction opens, so a malformed file is rejected without
        // touching the database.
        const std::vector<ViagemPlanejada> viagens = passos.interpreta(arquivo);

        progress.setLabel("Importando o arquivo de retorno " + arquivo.nome + "...");
        progress.setMaximum(static_cast<int>(viagens.size()));
        progress.setPosition(0);
        progress.show();
        progress.repaint();

        transacao.emplace(db);
        importacao.insereRetorno(arquivo.nome);
        importacao.reservaPedidos(pedidosDasViagens(viagens));
        for (size_t i = 0; i < viagens.size(); ++i) {
            passos.importaViagem(importacao, viagens[i]);
            progress.setPosition(static_cast<int>(i + 1));
            progress.repaint();
        }
        importacao.concluiViagens();

        // Any counted problem undoes the whole file, including the return record. The result is
        // then 0 with the list, unless recusaTudo supplies its own message, which makes it -1.
        if (importacao.contador() > 0) {
            transacao->desfaz();
            progress.hide();
            if (passos.recusaTudo) {
                if (auto mensagem = passos.recusaTudo(viagens)) {
                    dialogs.error(*mensagem);
                    return kErro;
                }
            }
            dialogs.error(kPedidosNaoImportados);
            return kComInconsistencias;
        }
        transacao->confirma();
    } catch (const ArquivoRecusado& e) {
        if (transacao) transacao->desfaz();
        progress.hide();
        dialogs.information(e.mensagem());
        dialogs.error(kNaoFoiPossivelImportar + std::string(e.what()));
        return kErro;
    } catch (const std::exception& e) {
        if (transacao) transacao->desfaz();
        progress.hide();
        dialogs.error(kNaoFoiPossivelImportar + std::string(e.what()));
        return kErro;
    }
    progress.hide();
    // This runs outside the try because the commit has already happened, and the follow-up steps
    // catch their own errors.
    concluiAposCommit(importacao, dialogs, arquivo);
    return importacao.retorno();
}

double importaArquivoDeRetorno(data::Database& db, Dialogs& dialogs, Progress& progress,
                               const ArquivoDaEmpresa& empresa,
                               const std::function<ArquivoRetorno()>& arquivo,
                               const ImportacaoArquivo& passos, data::RowSet& lista) {
    double resultado = kErro;
    std::optional<ImportacaoRetorno> imp;
    try {
        imp.emplace(db, empresa.empresa, modalidadeFreteArquivo(empresa.fretePadrao),
                    empresa.regras);
        // arquivo() is called inside the try, so an error while reading the file is shown with the
        // same message as an error setting up the import.
        resultado = executaImportacaoArquivo(*imp, dialogs, progress, arquivo(), passos);
    } catch (const std::exception& e) {
        progress.hide();
        dialogs.error(kNaoFoiPossivelImportar + std::string(e.what()));
    }
    // If the constructor threw, imp stays empty and the caller gets the empty inconsistency list.
    lista.load(imp ? imp->inconsistencias().lista() : listaInconsistenciasVazia());
    return resultado;
}

}  // namespace nimbo::returns
