/*
 * Runs the pre-export SEFAZ check over a pending-order row set and records its outcome.
 * consultarDadosSefaz walks the rows and advances the progress bar. For each ticked order that
 * needs the check, it either passes a customer who is not a legal entity or hands the order to
 * consultaPessoaJuridica. That method queries through the owned TF_SEFAZ, stores the reply as a
 * customer occurrence, and applies the result to SITUACAO_SINTEGRA, the block history and the
 * SELECIONADO tick. Every handled order adds one row to resultado_, which is reloaded into the
 * visible row set after each change. A failure part way through keeps the writes already made.
 */
#include "registration/consulta_cliente_sefaz.h"

#include "core/text/fixed_width.h"
#include "data/query.h"
#include "data/shared_routines.h"

namespace nimbo::registration {
namespace {

const char* const kHistoricoOcorrencia = "Consulta Automática Sefaz";
const char* const kMotivoBloqueio = "NEGATIVADO - INATIVO NA SEFAZ";
constexpr double kTipoMotivoBloqueio = 7;

// The reply as the occurrence keeps it: its lines joined by CR LF.
std::string linhasCrLf(const std::string& text) {
    std::string out;
    // The extra reserve covers the CR added before each bare LF. Example: "a\nb\r\nc\n" becomes
    // "a\r\nb\r\nc"; a lone CR also becomes CR LF, and only the final break of the text is
    // dropped.
    out.reserve(text.size() + text.size() / 32);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (i + 1 < text.size()) out += "\r\n";  // no line break after the last line
        } else {
            out += c;
        }
    }
    return out;
}

// Today as DDMMYYYY, for the occurrence's file name.
std::string dataDoArquivo() {
    // Uses the workstation's clock, while the occurrence's DATA comes from the database server.
    const CivilDate d = DateTime::now().civil();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%04d", d.day, d.month, d.year);
    return buf;
}

}  // namespace

std::string textoCliente(double codigoCliente, const std::string& representante) {
    std::string codigo = decimalText(codigoCliente);
    // A code already 8 or more characters long gets no padding; the joined text is then cut to 200
    // characters.
    if (codigo.size() < 8) codigo.insert(0, 8 - codigo.size(), ' ');
    return text::firstChars(codigo + "-" + representante, 200);
}

ConsultaClienteSefaz::ConsultaClienteSefaz(data::Database& db, Progress& progress)
    : db_(db), progress_(progress), sefaz_(db) {
    // The columns are set and the empty result is loaded here, so resultado() has its columns
    // before the first check.
    resultado_.columns = {"PEDIDO", "CLIENTE", "SITUACAO", "BLOQUEADO", "COR"};
    resultadoRows_.load(resultado_);
    // The bar stays where it is while a query waits, but the window keeps painting.
    sefaz_.aguardando = [this] { progress_.repaint(); };
}

bool ConsultaClienteSefaz::existePedidoParaConsulta(const data::RowSet& pedidos) {
    const int consulta = pedidos.requireColumn("CONSULTA_SEFAZ");
    const int selecionado = pedidos.requireColumn("SELECIONADO");
    // An order needs the check when CONSULTA_SEFAZ is above 0 and SELECIONADO is exactly 1; the
    // first such row ends the scan.
    for (size_t row = 0; row < pedidos.rowCount(); ++row)
        if (pedidos.value(row, consulta).asDouble() > 0 &&
            pedidos.value(row, selecionado).asDouble() == 1)
            return true;
    return false;
}

void ConsultaClienteSefaz::inicializaConsulta() {
    resultado_.rows.clear();
    // The row set is reloaded after every change to resultado_, here and in adicionaResultado, so
    // the window shows the emptied list.
    resultadoRows_.load(resultado_);
    progress_.setPosition(0);
    progress_.setLabel("");
}

void ConsultaClienteSefaz::adicionaResultado(double pedido, const std::string& cliente,
                                             const std::string& situacao,
                                             const std::string& bloqueadoTexto,
                                             const std::string& cor) {
    // Each text is cut to a fixed length per column: 200, 100, 3 and 15.
    resultado_.rows.push_back({Value(pedido), Value(text::firstChars(cliente, 200)),
                               Value(text::firstChars(situacao, 100)),
                               Value(text::firstChars(bloqueadoTexto, 3)),
                               Value(text::firstChars(cor, 15))});
    resultadoRows_.load(resultado_);
}

void ConsultaClienteSefaz::consultarDadosSefaz(data::RowSet& pedidos) {
    // An empty list returns before any column is required, so it needs none of them.
    if (pedidos.rowCount() == 0) return;
    const int consulta = pedidos.requireColumn("CONSULTA_SEFAZ");
    const int selecionado = pedidos.requireColumn("SELECIONADO");
    const int sequencial = pedidos.requireColumn("SEQUENCIAL_PEDIDO");
    const int codigoCliente = pedidos.requireColumn("CODIGO_CLIENTE");
    const int representante = pedidos.requireColumn("REPRESENTANTE");
    const int tipoPessoa = pedidos.requireColumn("TIPO_PESSOA");

    // The bar advances for every row, skipped ones included, so it ends at rowCount.
    progress_.setMaximum(static_cast<int>(pedidos.rowCount()));
    int posicao = 0;
    for (size_t row = 0; row < pedidos.rowCount(); ++row) {
        // Reset for each row, so after the loop it describes only the last row handled.
        bloqueado = false;
        progress_.setPosition(++posicao);
        progress_.repaint();
        if (!(pedidos.value(row, consulta).asDouble() > 0 &&
              pedidos.value(row, selecionado).asDouble() == 1))
            continue;

        const double pedido = pedidos.value(row, sequencial).asDouble();
        progress_.setLabel("Consultando o Pedido... " + decimalText(pedido));
        progress_.repaint();
        const std::string cliente = textoCliente(pedidos.value(row, codigoCliente).asDouble(),
                                                 pedidos.value(row, representante).asString());

        // Any TIPO_PESSOA other than "J" is marked enabled without a query, an occurrence or a
        // block.
        if (pedidos.value(row, tipoPessoa).asString() != "J") {
            atualizaSituacaoSintegra(pedido, "H");
            adicionaResultado(pedido, cliente, kHabilitado, "NÃO", "Green");
            continue;
        }
        // A failure in the query or in any record ends here: the order keeps its tick, gets an
        // error row, and the loop moves on to the next order.
        try {
            consultaPessoaJuridica(pedidos, row, pedido, cliente);
        } catch (const std::exception&) {
            // The order stays ticked; whatever was written stays.
            adicionaResultado(pedido, cliente, kErroConsulta, "NÃO", "Red");
        }
    }
}

void ConsultaClienteSefaz::consultaPessoaJuridica(data::RowSet& pedidos, size_t row, double pedido,
                                                  const std::string& cliente) {
    // CGC, UF and CODIGO_EMPRESA are read by name here instead of being required before the loop.
    const double codigoCliente = pedidos.value(row, "CODIGO_CLIENTE").asDouble();
    const std::string cnpj = pedidos.value(row, "CGC").asString();
    const int resultado = sefaz_.ConsultaCNPJ(cnpj, pedidos.value(row, "UF").asString(),
                                              pedidos.value(row, "CODIGO_EMPRESA").asDouble());
    // The occurrence is written for every answered query, whatever its result. An empty XML, as
    // when no gateway settings exist, stores no file name or file.
    gravaOcorrenciaCliente(codigoCliente, cnpj, sefaz_.XMLCadastro.XML);
    switch (resultado) {
        case 0:
            atualizaSituacaoSintegra(pedido, "H");
            adicionaResultado(pedido, cliente, kHabilitado, "NÃO", "Green");
            break;
        case 1:
            // The steps run in this order: block history, order situation, flag, untick, row. If
            // the history insert fails, the order is neither marked B nor unticked.
            gravaHistoricoBloqueio(codigoCliente);
            atualizaSituacaoSintegra(pedido, "B");
            bloqueado = true;
            pedidos.setValue(row, "SELECIONADO", Value(0.0));
            adicionaResultado(pedido, cliente, kBloqueado, "SIM", "Red");
            break;
        // -1 comes from missing settings, an unreachable gateway, an error reply or an unexpected
        // status, and it lets the order through as exempt.
        default:
            atualizaSituacaoSintegra(pedido, "H");
            adicionaResultado(pedido, cliente, kIsento, "NÃO", "Green");
            break;
    }
}

const std::string& ConsultaClienteSefaz::usuario() {
    // The database is asked once per instance; an empty answer is asked again on each use.
    if (usuario_.empty()) usuario_ = data::UsuarioBanco(db_);
    return usuario_;
}

void ConsultaClienteSefaz::gravaOcorrenciaCliente(double codigoCliente, const std::string& cnpj,
                                                  const std::string& resposta) {
    const double sequencial = data::ProximoSequencial(db_, "NIMBO_FIN.SQ_OCORRENCIA_CLIENTE");
    const DateTime agora = data::DataHoraServidor(db_);
    // Without a reply, the file columns are stored as null rather than as an empty file.
    const bool semResposta = resposta.empty();
    // DATA and DATA_CRIACAO both take the server time read above.
    data::executeSql(
        db_,
        "INSERT INTO NIMBO_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE,"
        " CODIGO_CLIENTE, DATA, DATA_CRIACAO, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO,"
        " USUARIO, NOME_ARQUIVO, ARQUIVO)"
        " VALUES (:SEQUENCIAL, :CLIENTE, :DATA, :DATA, 'Z', 0, :HISTORICO, :USUARIO,"
        " :NOME_ARQUIVO, :ARQUIVO)",
        {{"SEQUENCIAL", sequencial},
         {"CLIENTE", codigoCliente},
         {"DATA", agora},
         {"HISTORICO", kHistoricoOcorrencia},
         {"USUARIO", usuario()},
         {"NOME_ARQUIVO", semResposta ? Value() : Value(cnpj + dataDoArquivo() + ".xml")},
         {"ARQUIVO", semResposta ? Value() : Value(linhasCrLf(resposta))}});
}

void ConsultaClienteSefaz::gravaHistoricoBloqueio(double codigoCliente) {
    // Each block gets a new id from its sequence and the server time of the moment, while TIPO and
    // TIPO_MOTIVO are the same for every block this check writes.
    const double id = data::ProximoSequencial(db_, "NIMBO_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE");
    data::executeSql(db_,
                     "INSERT INTO NIMBO_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO,"
                     " DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)"
                     " VALUES (:ID, :DATA, :MOTIVO, 'B', :CLIENTE, :USUARIO, :TIPO_MOTIVO)",
                     {{"ID", id},
                      {"DATA", data::DataHoraServidor(db_)},
                      {"MOTIVO", kMotivoBloqueio},
                      {"CLIENTE", codigoCliente},
                      {"USUARIO", usuario()},
                      {"TIPO_MOTIVO", kTipoMotivoBloqueio}});
}

void ConsultaClienteSefaz::atualizaSituacaoSintegra(double sequencialPedido,
                                                    const std::string& situacao) {
    // This file calls it only with "H" or "B"; the update matches the order by SEQUENCIAL_PEDIDO
    // alone.
    data::executeSql(db_,
                     "UPDATE NIMBO_VEN.PEDIDO SET SITUACAO_SINTEGRA = :SITUACAO"
                     " WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                     {{"SITUACAO", situacao}, {"PEDIDO", sequencialPedido}});
}

}  // namespace nimbo::registration
