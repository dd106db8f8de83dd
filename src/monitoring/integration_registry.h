#pragma once
// The web-integration registry as the monitoring operations read it: an API record
// (NIMBO_MAT.INTEGRACAO_API: address, credentials, cached token) with its resources
// (NIMBO_MAT.INTEGRACAO_RECURSO: the path of each operation and the pointer of its last log
// row), and the log every call leaves in NIMBO_MAT.INTEGRACAO_LOG.
#include <optional>
#include <string>

#include "core/datetime.h"
#include "data/database.h"

namespace nimbo::monitoring {

class SecretMask;

// One row of Q_ParametrosIntegracao: a resource of an API record. Credentials and the
// token are trimmed; an empty value counts as missing.
struct RecursoIntegracao {
    double idIntegracaoApi = 0;
    std::string integracao;  // NOME of the API record
    std::string operador;    // DOMINIO: PathFind's operation code
    std::string usuario;
    std::string senha;
    std::string token;
    std::string nomeRecurso;  // upper case
    std::string recurso;      // URL followed by STORED_PROCEDURE
    double idIntegracaoRecurso = 0;
    std::string ponteiro;                 // PONTEIRO_INTEGRACAO as stored
    std::optional<DateTime> dataInicial;  // the pointer read as a date; none when empty or bad

    bool temCredenciais() const { return !usuario.empty() && !senha.empty(); }
    // Q_ValidaToken: the cached token counts until 120 minutes after the pointer.
    std::optional<DateTime> validadeToken() const;
};

// A token dated by a log row written at `ponteiro` counts until 120 minutes later.
DateTime validadeDoToken(DateTime ponteiro);

// The resource `nomeRecurso` (compared without regard to case) of the API record `idApi`;
// none when either does not exist.
std::optional<RecursoIntegracao> leRecurso(data::Database& db, double idApi,
                                           const std::string& nomeRecurso);

// Keeps the token obtained in the API record.
void gravaToken(data::Database& db, double idApi, const std::string& token);

// The texts of a log row's kind (0 "INCLUSÃO" ... 4 "PATCH") and status.
std::string palavraTipoLog(int tipo);
struct SituacaoLog {
    std::string texto;
    int resolveIntegracao = 1;
};
SituacaoLog situacaoPorStatus(int status);

// "dd/mm/yyyy hh:nn:ss": the stored form of pointers and log timestamps.
std::string textoPonteiro(DateTime instante);

struct LinhaLog {
    std::string nomeRecurso;
    int tipo = 0;
    std::string identificador;
    std::string retorno;  // answer text
    std::string envio;    // body sent
    std::string chave;
    int status = 0;
    double idApi = 0;
    // The resource's key when the caller has just read it (0: read by name).
    double idRecurso = 0;
    // The pending record of an operation that failed does not move the pointer: the pointer
    // dates the token and starts the next route retrieval, and a failure is neither.
    bool movePonteiro = true;
    // The row's key when the caller drew it already (0: drawn here).
    double idLog = 0;
    // Written inside the caller's transaction, which undoes all of its work (this row
    // included) on any error: the row and the pointer need no savepoint of their own then.
    bool naTransacaoDoChamador = false;
};

// gravarLogIntegracao: one log row for the resource (none when the resource does not exist)
// and the resource's pointer moved to `agora` (unless the row says not to), both at once.
// Every text passes through `mascara` first.
void gravarLogIntegracao(data::Database& db, const LinhaLog& linha, const SecretMask& mascara,
                         DateTime agora);

}  // namespace nimbo::monitoring
