/*
 * Books a trip's toll as a fleet expense inside the import's transaction. It reads the company's
 * trip category and the expense type's group and approval flag, then updates or inserts the
 * manifest's expense header and reads its control number back. Next it finds the company's own
 * supplier and updates or inserts the toll item. Inserts whose refusal should not end the import
 * run through semAbortarTransacao under a savepoint. Their refusal text, like any missing
 * configuration, is registered for the manifest and counted. Only a vehicle whose owner is missing
 * or not numeric throws.
 */
#include "routing/returns/toll_expense.h"

#include "core/errors.h"
#include "data/query.h"
#include "data/shared_routines.h"
#include "data/transaction.h"

namespace nimbo::returns {
namespace {

// Runs `passo` so that a database refusal leaves the import's transaction usable (PostgreSQL
// aborts the whole transaction on an error otherwise); the refusal's text comes back.
template <typename Passo>
std::optional<std::string> semAbortarTransacao(data::Database& db, Passo passo) {
    // Opened inside the import's transaction, this Transaction acts as a savepoint, so its
    // rollback undoes only what passo wrote.
    data::Transaction savepoint(db);
    try {
        passo();
    } catch (const DatabaseError& e) {
        // Only a refusal of this step is the import's to list. When the database ended the
        // whole transaction (SQLite on a full disk or an I/O error) or the session is gone,
        // going on would write outside any transaction: the import fails with that error.
        if (!db.inTransaction()) throw;
        // Going back to the savepoint lets later statements run; the refusal text becomes the
        // step's result.
        savepoint.rollback();
        return std::string(e.what());
    }
    // Success keeps passo's writes; nullopt means no problem to register.
    savepoint.commit();
    return std::nullopt;
}

// Column coluna of the first row, or a null Value when the query returns nothing; further rows are
// ignored.
Value primeiroValor(data::Database& db, const std::string& sql, const data::NamedValues& params,
                    size_t coluna = 0) {
    data::Query q(db, sql);
    for (const auto& [nome, valor] : params) q.bind(nome, valor);
    q.open();
    return q.isEmpty() ? Value() : q.field(coluna);
}

}  // namespace

void registraDespesaPedagio(ImportacaoRetorno& imp, const DespesaPedagio& d) {
    data::Database& db = imp.db();
    // Registers the message with order 0 and the trip's plate, and counts it. Callers carry on, so
    // later steps run with the missing value as null.
    auto problema = [&](const std::string& mensagem) {
        imp.inconsistencias().registra(d.romaneio, 0, mensagem, d.placa);
        imp.contaInconsistencia();
    };

    const Value categoria = primeiroValor(
        db, "SELECT ID_CATEGORIA_VIAGEM FROM NIMBO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA",
        {{"EMPRESA", imp.empresa()}});
    // A missing category is only recorded; a header insert below then binds a null category.
    if (categoria.isNull())
        problema("Não foi configurado a Categoria de Viagem no Parametros de Vendas.");

    data::Query tipo(db,
                     "SELECT ID_GRUPO_DESPESA, NECESSITA_APROVACAO FROM NIMBO_FRO.TIPO_DESPESA"
                     " WHERE SEQUENCIAL_TIPO_DESPESA = :TIPO");
    tipo.bind("TIPO", d.tipoDespesa);
    tipo.open();
    // An unknown expense type leaves the group null and approval off.
    const Value grupo = tipo.isEmpty() ? Value() : tipo.field(0);
    // Only NECESSITA_APROVACAO 1 makes the item pending ("P"); anything else books it as "A".
    const bool aprovacao = !tipo.isEmpty() && tipo.field(1).asDouble() == 1;

    const bool existeCabecalho =
        !primeiroValor(db,
                       "SELECT SEQUENCIAL_CONTROLE FROM NIMBO_FRO.LANCAMENTO_DESPESA"
                       " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                       {{"ROMANEIO", d.romaneio}})
             .isNull();
    // An existing header is rewritten with this trip's vehicle, kilometres, date and deliveries,
    // with KM_INICIAL 0. Its owner and category stay as they were.
    if (existeCabecalho) {
        data::executeSql(db,
                         "UPDATE NIMBO_FRO.LANCAMENTO_DESPESA SET CODIGO_EQUIPAMENTO = :VEICULO,"
                         " KM_INICIAL = 0, KM_FINAL = :KM, DATA_FINAL_VIAGEM = :HOJE,"
                         " QUANTIDADE_ENTREGA = :ENTREGAS WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                         {{"VEICULO", d.codigoVeiculo},
                          {"KM", d.km},
                          {"HOJE", d.hoje},
                          {"ENTREGAS", d.entregas},
                          {"ROMANEIO", d.romaneio}});
    } else {
        const Value proprietario =
            data::BuscaValor(db, "NIMBO_FRO.EQUIPAMENTO", "CODIGO_PROPRIETARIO",
                             "CODIGO_EQUIPAMENTO", "", d.codigoVeiculo);
        double codigoProprietario = 0;
        // A null or non-numeric owner ends the import before any header row is written for this
        // manifest.
        if (proprietario.isNull() || !proprietario.tryDouble(codigoProprietario))
            throw Error("O pedágio do romaneio " + decimalText(d.romaneio) +
                        " não pode ser lançado: o veículo da placa " + d.placa +
                        " não está cadastrado ou não tem proprietário.");
        // Control number of the new header; the insert gives DATA_VIAGEM and DATA_FINAL_VIAGEM
        // both today's date.
        const double controle = data::ProximoSequencial(db, "NIMBO_FRO.SQ_LANCAMENTO_DESPESA");
        if (auto erro = semAbortarTransacao(db, [&] {
                data::executeSql(
                    db,
                    "INSERT INTO NIMBO_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE,"
                    " CODIGO_EQUIPAMENTO, CODIGO_PROPRIETARIO, DATA_VIAGEM, DATA_FINAL_VIAGEM,"
                    " QUANTIDADE_ENTREGA, KM_INICIAL, KM_FINAL, SEQUENCIAL_ROMANEIO,"
                    " ID_CATEGORIA_VIAGEM) VALUES (:CONTROLE, :VEICULO, :PROPRIETARIO, :HOJE,"
                    " :HOJE, :ENTREGAS, 0, :KM, :ROMANEIO, :CATEGORIA)",
                    {{"CONTROLE", controle},
                     {"VEICULO", d.codigoVeiculo},
                     {"PROPRIETARIO", codigoProprietario},
                     {"HOJE", d.hoje},
                     {"ENTREGAS", d.entregas},
                     {"KM", d.km},
                     {"ROMANEIO", d.romaneio},
                     {"CATEGORIA", categoria}});
            }))
            problema(*erro);
    }
    // Read again rather than reused, so the update branch has it too. After a refused insert it is
    // null, and the item below is bound to no header.
    const Value controle = primeiroValor(db,
                                         "SELECT SEQUENCIAL_CONTROLE FROM"
                                         " NIMBO_FRO.LANCAMENTO_DESPESA"
                                         " WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
                                         {{"ROMANEIO", d.romaneio}});

    // The supplier whose entity has the company's CNPJ (CGC); with several, the lowest supplier
    // code is taken.
    const Value fornecedor =
        primeiroValor(db,
                      "SELECT F.CODIGO_FORNECEDOR FROM NIMBO_MAT.FORNECEDOR F"
                      " JOIN NIMBO_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE"
                      " JOIN NIMBO_FIS.EMPRESA M ON M.CGC = E.CPF_CNPJ"
                      " WHERE M.CODIGO_EMPRESA = :EMPRESA ORDER BY F.CODIGO_FORNECEDOR",
                      {{"EMPRESA", imp.empresa()}});
    if (fornecedor.isNull()) problema("Não Existe nenhuma Fornecedor vinculados a Empresa.");

    // Shared by the update and the insert; the insert adds only ITEM.
    const data::NamedValues item = {{"CONTROLE", controle},
                                    {"TIPO", d.tipoDespesa},
                                    {"HOJE", d.hoje},
                                    {"VALOR", d.pedagio},
                                    {"GRUPO", grupo},
                                    {"FORNECEDOR", fornecedor},
                                    {"APROVACAO", aprovacao ? "P" : "A"}};
    // The update runs first, so a header already holding an item of this type has it rewritten
    // instead of gaining a second toll item. Only when no row changed is a new item inserted. Both
    // statements share one savepoint: a refusal of either leaves neither.
    if (auto erro = semAbortarTransacao(db, [&] {
            const long long alterados = data::executeSql(
                db,
                "UPDATE NIMBO_FRO.ITEM_LANCAMENTO_DESPESA SET DATA_OCORRENCIA = :HOJE,"
                " VALOR_DESPESA = :VALOR, ID_GRUPO_DESPESA = :GRUPO, ORIGEM = 'A',"
                " CODIGO_FORNECEDOR = :FORNECEDOR, SITUACAO_APROVACAO = :APROVACAO"
                " WHERE SEQUENCIAL_CONTROLE = :CONTROLE AND SEQUENCIAL_TIPO_DESPESA = :TIPO",
                item);
            if (alterados > 0) return;
            data::NamedValues novo = item;
            // The item number is drawn only when an insert is needed.
            novo.emplace_back("ITEM",
                              data::ProximoSequencial(db, "NIMBO_FRO.SQ_ITEM_LANCAMENTO_DESPESA"));
            data::executeSql(
                db,
                "INSERT INTO NIMBO_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO,"
                " SEQUENCIAL_CONTROLE, SEQUENCIAL_TIPO_DESPESA, DATA_OCORRENCIA, VALOR_DESPESA,"
                " ID_GRUPO_DESPESA, ORIGEM, CODIGO_FORNECEDOR, SITUACAO_APROVACAO, DATA_CRIACAO,"
                " USUARIO_CRIACAO) VALUES (:ITEM, :CONTROLE, :TIPO, :HOJE, :VALOR, :GRUPO, 'A',"
                " :FORNECEDOR, :APROVACAO, servidor_agora(), usuario_banco())",
                novo);
        }))
        problema(*erro);
}

}  // namespace nimbo::returns
