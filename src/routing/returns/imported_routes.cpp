/*
 * Backs the list of imported routes. It reads a company's return records for a range of days and,
 * for one record, the manifests and orders it produced, each query loading its rows into a
 * caller's RowSet. Undoing a route calls the database function inside a transaction and reads the
 * record back before committing. A record's file is read only when it is opened; its stored name
 * is cut down to a base name, and the bytes go into a private folder made once per process and
 * reused while it exists.
 */
#include "routing/returns/imported_routes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/errors.h"
#include "data/query.h"
#include "data/transaction.h"

namespace nimbo::returns {

// The range covers whole days and is half-open: both ends drop their time, and the upper bound is
// the day after dataFinal. So a record imported at any hour of the last day is included, and one
// from the following midnight is not.
void abreRetornos(data::Database& db, double empresa, DateTime dataInicial, DateTime dataFinal,
                  data::RowSet& retornos) {
    // TEM_ARQUIVO tells the list whether a file is stored without fetching its bytes; a null
    // ARQUIVO and a zero-length one both give 0.
    data::Query q(db,
                  "SELECT CODIGO_EMPRESA, ID_RETORNO_ROTEIRIZADOR, DATA_IMPORTACAO,"
                  " CASE SITUACAO WHEN 'P' THEN 'Pendente' WHEN 'F' THEN 'Finalizado' END"
                  " AS SITUACAODESC, SITUACAO, NOME_ARQUIVO, INCONSISTENCIAS,"
                  " CASE WHEN ARQUIVO IS NOT NULL AND LENGTH(ARQUIVO) > 0 THEN 1 ELSE 0 END"
                  " AS TEM_ARQUIVO"
                  " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"
                  " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND DATA_IMPORTACAO >= :DATA_INICIAL"
                  " AND DATA_IMPORTACAO < :DATA_LIMITE"
                  " ORDER BY ID_RETORNO_ROTEIRIZADOR");
    q.bind("CODIGO_EMPRESA", empresa)
        .bind("DATA_INICIAL", dataInicial.date())
        .bind("DATA_LIMITE", dataFinal.date() + 1);
    q.open();
    retornos.load(q);
}

void abreRomaneiosDoRetorno(data::Database& db, double retorno, data::RowSet& romaneios) {
    // The GROUP BY turns several orders of the return on one manifest into one row. The LEFT JOINs
    // keep a manifest that has no vehicle, model or owner, with those columns null.
    data::Query q(db,
                  "SELECT R.SEQUENCIAL_ROMANEIO, R.DATA_SAIDA, R.HORA_SAIDA,"
                  " R.ID_INTEGRACAO_RAVEX, E.NUMERO_PLACA, M.DESCRICAO AS MODELO,"
                  " PR.DESCRICAO AS PROPRIETARIO"
                  " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
                  " JOIN NIMBO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO"
                  " JOIN NIMBO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
                  " LEFT JOIN NIMBO_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO"
                  " LEFT JOIN NIMBO_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO"
                  " LEFT JOIN NIMBO_FRO.PROPRIETARIO PR"
                  " ON PR.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO"
                  " WHERE RP.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR"
                  " GROUP BY R.SEQUENCIAL_ROMANEIO, R.DATA_SAIDA, R.HORA_SAIDA,"
                  " R.ID_INTEGRACAO_RAVEX, E.NUMERO_PLACA, M.DESCRICAO, PR.DESCRICAO"
                  " ORDER BY R.SEQUENCIAL_ROMANEIO");
    q.bind("ID_RETORNO_ROTEIRIZADOR", retorno);
    q.open();
    romaneios.load(q);
}

void abrePedidosDoRetorno(data::Database& db, double retorno, data::RowSet& pedidos) {
    // The inner join on CLIENTE drops an order whose customer row is missing. An order linked to
    // the return twice appears twice, ordered by the link's own id.
    data::Query q(db,
                  "SELECT P.SEQUENCIAL_PEDIDO, P.DATA_EMISSAO, P.VALOR, P.ORDEM_CARREGAMENTO,"
                  " P.SEQUENCIAL_ROMANEIO, P.ID_INTEGRACAO_RAVEX, C.RAZAO_SOCIAL"
                  " FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
                  " JOIN NIMBO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = RP.SEQUENCIAL_PEDIDO"
                  " JOIN NIMBO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"
                  " WHERE RP.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR"
                  " ORDER BY P.SEQUENCIAL_PEDIDO, RP.ID_RETORNO_ROTEIRIZADOR_PEDIDO");
    q.bind("ID_RETORNO_ROTEIRIZADOR", retorno);
    q.open();
    pedidos.load(q);
}

ResultadoDesfazer desfazRotaImportada(data::Database& db, double retorno, bool rotasDoRavex) {
    using Situacao = ResultadoDesfazer::Situacao;
    // Returned before any database work when rotasDoRavex is set, so no transaction is opened.
    if (rotasDoRavex) return {Situacao::RavexNaoPermitido, {}};
    // A failed call takes back only its own work (inside a transaction of the host's, a
    // savepoint), so the transaction stays usable for the question that follows. The outcome
    // is read before the commit, so that what the person is told is what was committed.
    try {
        data::Transaction transacao(db);
        data::Query q(db, "SELECT desfazer_roteirizados(:P_ID_RETORNO_ROTEIRIZADOR) AS OK");
        q.bind("P_ID_RETORNO_ROTEIRIZADOR", retorno);
        q.open();
        data::Query r(db,
                      "SELECT INCONSISTENCIAS FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"
                      " WHERE ID_RETORNO_ROTEIRIZADOR = :ID");
        r.bind("ID", retorno);
        r.open();
        ResultadoDesfazer resultado{Situacao::Desfeita, {}};
        if (!r.isEmpty()) resultado = {Situacao::Recusada, r.field(0).asString()};
        transacao.commit();
        return resultado;
    } catch (const std::exception& e) {
        // Refusals come back as a reason in the record, never as an error: this is the
        // database failing, and the person must see why rather than an empty reason.
        return {Situacao::Falhou, e.what()};
    }
}

Bytes arquivoDoRetorno(data::Database& db, double retorno) {
    data::Query q(db,
                  "SELECT ARQUIVO FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"
                  " WHERE ID_RETORNO_ROTEIRIZADOR = :ID");
    q.bind("ID", retorno);
    q.open();
    // A missing record and a null column both give empty bytes. A column that comes back as text
    // is copied byte for byte, so either storage gives the same content.
    if (q.isEmpty() || q.field(0).isNull()) return {};
    if (q.field(0).type() == Value::Type::Bytes) return q.field(0).asBytes();
    const std::string texto = q.field(0).asString();
    return Bytes(texto.begin(), texto.end());
}

// Drops everything up to the last slash or backslash, removes control characters and DEL, then
// drops everything up to the last colon. For example, C:\rotas\dia.txt and C:dia.txt both give
// dia.txt.
std::string nomeSeguroDoArquivo(const std::string& nomeArquivo, double retorno) {
    const size_t barra = nomeArquivo.find_last_of("/\\");
    std::string nome = barra == std::string::npos ? nomeArquivo : nomeArquivo.substr(barra + 1);
    std::erase_if(nome, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    // A Windows drive ("C:") or a name of dots only names no file of its own.
    if (nome.find(':') != std::string::npos) nome = nome.substr(nome.rfind(':') + 1);
    // find_first_not_of finds nothing both for an empty name and for a name of dots only, so both
    // take the fallback name with the id.
    if (nome.find_first_not_of('.') == std::string::npos)
        nome = "retorno-" + decimalText(retorno) + ".txt";
    return nome;
}

namespace {

// One private folder per process, made by mkdtemp (mode 0700, a new name every time), so
// nobody else's file or link can stand in its place.
std::string pastaDeVisualizacao() {
    // Cached for the life of the process; if the folder has since been removed, a new one is made
    // instead of writing into a missing path.
    static std::string pasta;
    if (!pasta.empty() && std::filesystem::is_directory(pasta)) return pasta;
    std::string modelo =
        (std::filesystem::temp_directory_path() / "nimbo-retornos-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it is given the string's own writable
    // buffer, and afterwards modelo holds the real folder name.
    if (!mkdtemp(modelo.data()))
        throw Error("Não foi possível criar a pasta temporária para o arquivo de retorno: " +
                    std::string(std::strerror(errno)));
    pasta = modelo;
    return pasta;
}

}  // namespace

std::string gravaArquivoParaVisualizar(const Bytes& conteudo, const std::string& nomeArquivo,
                                       double retorno) {
    const std::string caminho =
        (std::filesystem::path(pastaDeVisualizacao()) / nomeSeguroDoArquivo(nomeArquivo, retorno))
            .string();
    ::unlink(caminho.c_str());
    // The old file is unlinked first so that O_EXCL can create it afresh. With O_NOFOLLOW, open
    // then fails instead of writing through a file or link that appeared at that path in between;
    // mode 0600 leaves it to the owner alone.
    const int fd =
        ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw Error("Não foi possível gravar o arquivo " + caminho + ": " + std::strerror(errno));
    size_t escrito = 0;
    // write may store fewer bytes than asked, so the loop goes on from escrito. An interrupted
    // call is retried, and a call that writes nothing counts as a failure, so the loop cannot
    // spin.
    while (escrito < conteudo.size()) {
        const ssize_t n = ::write(fd, conteudo.data() + escrito, conteudo.size() - escrito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is copied before close, which may overwrite it.
            const std::string erro = std::strerror(errno);
            ::close(fd);
            throw Error("Não foi possível gravar o arquivo " + caminho + ": " + erro);
        }
        escrito += static_cast<size_t>(n);
    }
    // A failing close is reported like a failed write.
    if (::close(fd) != 0)
        throw Error("Não foi possível gravar o arquivo " + caminho + ": " + std::strerror(errno));
    return caminho;
}

}  // namespace nimbo::returns
