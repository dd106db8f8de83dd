#pragma once
// The imported routes of the routing window's "Roteirizados" tab: the return records of a
// company and period, what one of them produced (its manifests and their orders), undoing
// one through the database's procedure, and a copy of its file to open.
#include <optional>
#include <string>

#include "core/datetime.h"
#include "core/value.h"
#include "data/database.h"
#include "data/row_set.h"

namespace nimbo::returns {

// qryRetorno: the company's return records whose import day lies in the period, by id:
// CODIGO_EMPRESA, ID_RETORNO_ROTEIRIZADOR, DATA_IMPORTACAO, SITUACAODESC ("Pendente" for
// "P", "Finalizado" for "F"), SITUACAO, NOME_ARQUIVO, INCONSISTENCIAS and TEM_ARQUIVO (1
// when the record holds a file). The file's bytes are read only when it is opened.
void abreRetornos(data::Database& db, double empresa, DateTime dataInicial, DateTime dataFinal,
                  data::RowSet& retornos);

// qryRomaneios: the manifests the return's orders are on now (SEQUENCIAL_ROMANEIO,
// DATA_SAIDA, HORA_SAIDA, ID_INTEGRACAO_RAVEX, NUMERO_PLACA, MODELO, PROPRIETARIO), once
// each, by manifest number.
void abreRomaneiosDoRetorno(data::Database& db, double retorno, data::RowSet& romaneios);
// qryPedidos: the return's orders whose customer exists (SEQUENCIAL_PEDIDO, DATA_EMISSAO,
// VALOR, ORDEM_CARREGAMENTO, SEQUENCIAL_ROMANEIO, ID_INTEGRACAO_RAVEX, RAZAO_SOCIAL), by
// order number.
void abrePedidosDoRetorno(data::Database& db, double retorno, data::RowSet& pedidos);

inline constexpr const char* kConfirmaDesfazer = "Deseja desfazer a rota importada pelo sistema?";
inline constexpr const char* kDesfazerRavex = "Processo desfazer rota Ravex não permitido.";
inline constexpr const char* kDesfazerRecusado =
    "A rota não pode ser desfeita, verifique o motivo no campo inconsistências.";
inline constexpr const char* kDesfazerConcluido = "Processo desfazer rota concluído.";
inline constexpr const char* kDesfazerFalhou =
    "Não foi possível desfazer a rota. Ocorreu o seguinte erro: ";

struct ResultadoDesfazer {
    enum class Situacao { Desfeita, Recusada, RavexNaoPermitido, Falhou };
    Situacao situacao = Situacao::Desfeita;
    // Recusada: the reason the database wrote into INCONSISTENCIAS. Falhou: the database's
    // error (the undo was taken back whole).
    std::string motivo;
};

// "Excluir Rota" without its questions. The routes of a company that plans with Ravex
// (`rotasDoRavex`) are refused here; any other return goes to
// nimbo_ven.pkg_romaneio.desfazer_roteirizados. The procedure refuses by writing its reason
// into the record and returning; an error from it (or from reading the record afterwards)
// is a failure of the database, given back as Falhou with the first error.
ResultadoDesfazer desfazRotaImportada(data::Database& db, double retorno, bool rotasDoRavex);

// The bytes stored with the return; empty when it holds none.
Bytes arquivoDoRetorno(data::Database& db, double retorno);

// Writes a return's file for the desktop to open: into a folder of this program's own,
// created private under the system's temporary folder, under the base name of `nomeArquivo`
// (the name comes from the database: folders, "..", control characters and an empty name
// never take the file elsewhere; such a name becomes "retorno-<id>.txt"). A file of that
// name is replaced. Returns the full path. Throws Error when it cannot be written.
std::string gravaArquivoParaVisualizar(const Bytes& conteudo, const std::string& nomeArquivo,
                                       double retorno);
// The base name alone, as gravaArquivoParaVisualizar uses it.
std::string nomeSeguroDoArquivo(const std::string& nomeArquivo, double retorno);

}  // namespace nimbo::returns
