// The ERP's functions and procedures on an embedded connection. They carry the names, the
// arguments and the behaviour of their PostgreSQL twins in db/postgres/90_nimbo_rotinas.sql,
// whose comments say what each one does; the texts and the SQL they share are kept alike on
// purpose, so change both together. Procedures return null and are called as
// "SELECT name(...) AS OK".
#include <sqlite3.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "data/sqlite/sqlite_backend.h"
#include "data/sqlite/sqlite_host_objects.h"
#include "data/transaction.h"

namespace nimbo::data {
namespace {

// An SQL failure inside a function; becomes the function's error.
struct SqlFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Owns one prepared statement and finalizes it on scope exit. Every failure from prepare, bind or
// step becomes a SqlFailure carrying sqlite3_errmsg, which guarded() turns into the SQL function's
// error.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw SqlFailure(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds a copy of an argument exactly as received, keeping its type, so a number stays a
    // number and NULL stays NULL in comparisons.
    Statement& bind(int index, sqlite3_value* value) {
        check(sqlite3_bind_value(stmt_, index, value));
        return *this;
    }
    Statement& bind(int index, double value) {
        check(sqlite3_bind_double(stmt_, index, value));
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may be a temporary that is gone
    // before step().
    Statement& bind(int index, const std::string& value) {
        check(sqlite3_bind_text(stmt_, index, value.c_str(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // Next row: true while there is one.
    bool step() {
        int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw SqlFailure(sqlite3_errmsg(db_));
    }
    // Steps until SQLITE_DONE and discards any rows, so an INSERT, UPDATE or DELETE has fully run
    // when this returns.
    void run() {
        while (step()) {
        }
    }
    bool isNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    double number(int col) const { return sqlite3_column_double(stmt_, col); }
    long long integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    // Reads the text before its byte count, the order SQLite needs for the count to describe that
    // text. The count keeps embedded NUL bytes, and a NULL column yields an empty string.
    std::string text(int col) const {
        auto t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
        return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }
    // sqlite3_result_value copies the column value with its own type, so the result outlives the
    // finalizing of the statement.
    void resultColumn(sqlite3_context* ctx, int col) const {
        sqlite3_result_value(ctx, sqlite3_column_value(stmt_, col));
    }

  private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw SqlFailure(sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs one statement without parameters to completion; the temporary Statement is finalized at the
// end of the full expression.
void exec(sqlite3* db, const char* sql) {
    Statement(db, sql).run();
}

// Runs `body` so that all its statements take effect together or not at all: in a
// transaction of its own (taking the write lock at once, as the server's procedures lock
// the rows they check) or, inside the caller's transaction, in a savepoint.
template <typename Body>
void atomically(sqlite3* db, Body body) {
    // attach() works on this connection without owning it. session is declared before t, so it is
    // destroyed after t. commit() is reached only when body returns, so an exception leaves the
    // Transaction uncommitted as it unwinds toward guarded().
    const auto session = SqliteBackend::attach(db, nullptr);
    Transaction t(*session);
    body();
    t.commit();
}

// Calls `body`, turning any exception into the function's error.
template <typename Body>
void guarded(sqlite3_context* ctx, Body body) {
    // Callbacks run inside SQLite's C code, so no exception may escape them. Each one is reported
    // through sqlite3_result_error, which makes the calling statement fail with that text.
    try {
        body(sqlite3_context_db_handle(ctx));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "erro desconhecido", -1);
    }
}

// so_numero(text): the digits of a text, in order.
void fnSoNumero(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL argument gives NULL. Any other value is read as text, so 12.5 becomes "12.5" and
    // gives "125", and "(11) 98765-4321" gives "11987654321". An input without digits gives an
    // empty text, not NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* t = sqlite3_value_text(argv[0]);
    std::string out;
    for (; t && *t; ++t)
        if (std::isdigit(*t)) out += static_cast<char>(*t);
    sqlite3_result_text(ctx, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

// servidor_agora(): the server's clock, shifted by main.RELOGIO_SERVIDOR like the
// backend's own reading of it.
void fnServidorAgora(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&](sqlite3* db) {
        // COALESCE makes an empty table count as a shift of 0. wholeSeconds() then drops any
        // fraction of a second before the ISO text is built.
        Statement q(db, "SELECT COALESCE(SUM(DESLOCAMENTO_DIAS), 0) FROM main.RELOGIO_SERVIDOR");
        double offset = q.step() ? q.number(0) : 0.0;
        std::string now = (DateTime::now() + offset).wholeSeconds().toIso();
        sqlite3_result_text(ctx, now.c_str(), static_cast<int>(now.size()), SQLITE_TRANSIENT);
    });
}

// permissao_empresa(company) returns 1 when the current user has no row in
// PERMISSAO_EMPRESA_USUARIO at all, or has a row for that company; otherwise it returns 0. User
// names are compared without regard to case. Example: a user with rows only for company 2 gets 1
// for 2 and 0 for 3.
void fnPermissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&](sqlite3* db) {
        Statement q(db,
                    "SELECT CASE"
                    " WHEN NOT EXISTS (SELECT 1 FROM NIMBO.PERMISSAO_EMPRESA_USUARIO U"
                    "  WHERE UPPER(U.USUARIO) = UPPER(usuario_banco())) THEN 1"
                    " WHEN EXISTS (SELECT 1 FROM NIMBO.PERMISSAO_EMPRESA_USUARIO U"
                    "  WHERE UPPER(U.USUARIO) = UPPER(usuario_banco())"
                    "    AND U.CODIGO_EMPRESA = ?1) THEN 1"
                    " ELSE 0 END");
        q.bind(1, argv[0]);
        // The CASE query always yields exactly one row, so the result of step() is not checked.
        q.step();
        sqlite3_result_int(ctx, static_cast<int>(q.integer(0)));
    });
}

// mensagem_erro(text) returns the first translation, by ORDEM, whose LIKE pattern PADRAO matches
// the upper-cased message. When none matches, the message comes back unchanged. NULL gives NULL
// without running any query.
void fnMensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&](sqlite3* db) {
        Statement q(db,
                    "SELECT MENSAGEM FROM NIMBO.TRADUCAO_ERRO WHERE UPPER(?1) LIKE PADRAO"
                    " ORDER BY ORDEM LIMIT 1");
        q.bind(1, argv[0]);
        if (q.step())
            q.resultColumn(ctx, 0);
        else
            sqlite3_result_value(ctx, argv[0]);
    });
}

// telefone_entidade(entity, type) returns one phone of the entity, of the given type, or of any
// type when the second argument is NULL. The principal phone comes first, then the lowest id. A
// blank DDD gives the bare number; DDD " 11 " with "5555-1234" gives "(11) 5555-1234". An entity
// with no phone gives NULL.
void fnTelefoneEntidade(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&](sqlite3* db) {
        Statement q(db,
                    "SELECT CASE WHEN COALESCE(TRIM(T.DDD), '') = '' THEN T.NUMERO"
                    " ELSE '(' || TRIM(T.DDD) || ') ' || T.NUMERO END"
                    " FROM NIMBO_VEN.ENTIDADE_TELEFONE T"
                    " WHERE T.ID_ENTIDADE = ?1 AND (?2 IS NULL OR T.TIPO_TELEFONE = ?2)"
                    " ORDER BY T.PRINCIPAL DESC, T.ID_ENTIDADE_TELEFONE LIMIT 1");
        q.bind(1, argv[0]).bind(2, argv[1]);
        if (q.step())
            q.resultColumn(ctx, 0);
        else
            sqlite3_result_null(ctx);
    });
}

// ajusta_sequencia_pedidos(manifest) renumbers the manifest's orders 1..n. Each keeps its place by
// its own ORDEM_CARREGAMENTO or, lacking one, by the newest routing return row; orders with
// neither go last, and ties go by order number. Example: order 10 at place 3, order 11 placed 1 by
// a return, and order 12 with neither become 11→1, 10→2, 12→3.
void fnAjustaSequenciaPedidos(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&](sqlite3* db) {
        Statement q(db,
                    "UPDATE NIMBO_VEN.PEDIDO AS P SET ORDEM_CARREGAMENTO = S.NOVA_ORDEM"
                    " FROM (SELECT X.SEQUENCIAL_PEDIDO,"
                    "  ROW_NUMBER() OVER (ORDER BY X.POSICAO NULLS LAST, X.SEQUENCIAL_PEDIDO)"
                    "  AS NOVA_ORDEM"
                    "  FROM (SELECT Q.SEQUENCIAL_PEDIDO,"
                    "   COALESCE(Q.ORDEM_CARREGAMENTO,"
                    "    (SELECT RP.ORDEM_CARREGAMENTO"
                    "      FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
                    "     WHERE RP.SEQUENCIAL_PEDIDO = Q.SEQUENCIAL_PEDIDO"
                    "     ORDER BY RP.ID_RETORNO_ROTEIRIZADOR_PEDIDO DESC LIMIT 1)) AS POSICAO"
                    "   FROM NIMBO_VEN.PEDIDO Q WHERE Q.SEQUENCIAL_ROMANEIO = ?1) X) S"
                    " WHERE P.SEQUENCIAL_PEDIDO = S.SEQUENCIAL_PEDIDO");
        q.bind(1, argv[0]).run();
        sqlite3_result_null(ctx);
    });
}

// grava_inconsistencia() copies this session's unsaved inconsistencies, in arrival order, then
// marks them saved. The copy must come first, because it selects the same GRAVADA = 0 rows the
// update flags. atomically() makes the copy and the flags take effect together.
void fnGravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&](sqlite3* db) {
        atomically(db, [&] {
            exec(db,
                 "INSERT INTO NIMBO_FIS.INCONSISTENCIA_CONTABILIZACAO"
                 " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)"
                 " SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO"
                 " FROM NIMBO_FIS.INCONSISTENCIA_CONTABIL_SESSAO"
                 " WHERE SESSAO = sessao_atual() AND GRAVADA = 0"
                 " ORDER BY ID_INCONSISTENCIA_SESSAO");
            exec(db,
                 "UPDATE NIMBO_FIS.INCONSISTENCIA_CONTABIL_SESSAO SET GRAVADA = 1"
                 " WHERE SESSAO = sessao_atual() AND GRAVADA = 0");
        });
        sqlite3_result_null(ctx);
    });
}

// zera_inconsistencia() deletes every row of the current session, whether saved or not; rows of
// other sessions stay.
void fnZeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    guarded(ctx, [&](sqlite3* db) {
        exec(db,
             "DELETE FROM NIMBO_FIS.INCONSISTENCIA_CONTABIL_SESSAO WHERE SESSAO = sessao_atual()");
        sqlite3_result_null(ctx);
    });
}

// Truncates toward zero for the message text: 57.0 gives "57".
std::string manifestNumber(double n) {
    return std::to_string(static_cast<long long>(n));
}

// An unknown id does nothing. Otherwise, every manifest tied to the import is removed along with
// the import's own rows. When any manifest may not be undone, only a message is written to
// INCONSISTENCIAS and nothing is deleted. The caller wraps this in atomically(), so all its
// statements take effect together.
void undoImportedRoute(sqlite3* db, sqlite3_value* id) {
    {
        Statement exists(db,
                         "SELECT 1 FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR"
                         " WHERE ID_RETORNO_ROTEIRIZADOR = ?1");
        if (!exists.bind(1, id).step()) return;
    }
    std::vector<double> manifests;
    std::string reasons;
    {
        // Lists the manifests linked to the import, directly or through any of its orders, with
        // three flags: shipped or being shipped; printed for invoicing; and holding an order this
        // import did not bring.
        Statement q(db,
                    "SELECT M.SEQUENCIAL_ROMANEIO,"
                    " COALESCE(M.EXPEDIDO, 0) = 1 OR COALESCE(M.EM_EXPEDICAO, 0) = 1,"
                    " COALESCE(M.IMPRESSO_FATURAMENTO, 0) = 1,"
                    " EXISTS (SELECT 1 FROM NIMBO_VEN.PEDIDO P"
                    "  WHERE P.SEQUENCIAL_ROMANEIO = M.SEQUENCIAL_ROMANEIO"
                    "    AND P.SEQUENCIAL_PEDIDO NOT IN (SELECT RP.SEQUENCIAL_PEDIDO"
                    "     FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
                    "     WHERE RP.ID_RETORNO_ROTEIRIZADOR = ?1))"
                    " FROM NIMBO_VEN.ROMANEIO M"
                    " WHERE M.ID_RETORNO_ROTEIRIZADOR = ?1"
                    "    OR M.SEQUENCIAL_ROMANEIO IN (SELECT P.SEQUENCIAL_ROMANEIO"
                    "     FROM NIMBO_VEN.PEDIDO P"
                    "     JOIN NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO RP"
                    "       ON RP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                    "     WHERE RP.ID_RETORNO_ROTEIRIZADOR = ?1)"
                    " ORDER BY M.SEQUENCIAL_ROMANEIO");
        q.bind(1, id);
        while (q.step()) {
            double number = q.number(0);
            manifests.push_back(number);
            // Each raised flag adds one sentence: manifest 57, both shipped and invoiced, adds " O
            // romaneio 57 já foi expedido. O romaneio 57 já foi faturado.". Every manifest is
            // checked before anything is decided.
            const std::string prefix = " O romaneio " + manifestNumber(number);
            if (q.integer(1)) reasons += prefix + " já foi expedido.";
            if (q.integer(2)) reasons += prefix + " já foi faturado.";
            if (q.integer(3))
                reasons += prefix + " tem pedidos que não pertencem a esta importação.";
        }
    }
    if (!reasons.empty()) {
        // The message starts with "A rota não pode ser desfeita." and is cut to 4000 characters.
        // The procedure still returns NULL, so a caller learns of the refusal only from this
        // column.
        Statement(db,
                  "UPDATE NIMBO_VEN.RETORNO_ROTEIRIZADOR SET INCONSISTENCIAS = SUBSTR(?2, 1, 4000)"
                  " WHERE ID_RETORNO_ROTEIRIZADOR = ?1")
            .bind(1, id)
            .bind(2, "A rota não pode ser desfeita." + reasons)
            .run();
        return;
    }
    // Orders are detached from the manifest, with their routing fields cleared, before the
    // manifest is deleted; the orders themselves are kept.
    for (double manifest : manifests) {
        Statement(db,
                  "UPDATE NIMBO_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL,"
                  " ORDEM_CARREGAMENTO = NULL, USUARIO_INCLUSAO_ROMANEIO = NULL,"
                  " DATA_INCLUSAO_ROMANEIO = NULL, ROTA_MONITORAMENTO_ID = NULL,"
                  " ROTA_MONITORAMENTO_CODIGO = NULL, ROTA_MONITORAMENTO_POI = NULL"
                  " WHERE SEQUENCIAL_ROMANEIO = ?1")
            .bind(1, manifest)
            .run();
        // The expense items are found through LANCAMENTO_DESPESA's SEQUENCIAL_ROMANEIO. They must
        // go before the expense rows the next statement deletes, or they could no longer be found.
        Statement(db,
                  "DELETE FROM NIMBO_FRO.ITEM_LANCAMENTO_DESPESA WHERE SEQUENCIAL_CONTROLE IN"
                  " (SELECT D.SEQUENCIAL_CONTROLE FROM NIMBO_FRO.LANCAMENTO_DESPESA D"
                  "   WHERE D.SEQUENCIAL_ROMANEIO = ?1)")
            .bind(1, manifest)
            .run();
        Statement(db, "DELETE FROM NIMBO_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = ?1")
            .bind(1, manifest)
            .run();
        Statement(db,
                  "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"
                  " WHERE SEQUENCIAL_ROMANEIO = ?1")
            .bind(1, manifest)
            .run();
        Statement(db, "DELETE FROM NIMBO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1")
            .bind(1, manifest)
            .run();
    }
    // With the manifests gone, the import's own rows are deleted in turn: its inconsistencies, its
    // order links, and finally the import row itself.
    Statement(db,
              "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_INCONSIS"
              " WHERE ID_RETORNO_ROTEIRIZADOR = ?1")
        .bind(1, id)
        .run();
    Statement(db,
              "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR_PEDIDO"
              " WHERE ID_RETORNO_ROTEIRIZADOR = ?1")
        .bind(1, id)
        .run();
    Statement(db, "DELETE FROM NIMBO_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = ?1")
        .bind(1, id)
        .run();
}

// desfazer_roteirizados(import id) returns NULL both when the route was undone and when it was
// refused.
void fnDesfazerRoteirizados(sqlite3_context* ctx, int, sqlite3_value** argv) {
    guarded(ctx, [&](sqlite3* db) {
        atomically(db, [&] { undoImportedRoute(db, argv[0]); });
        sqlite3_result_null(ctx);
    });
}

// One entry per SQL function: its name, its fixed argument count, and whether SQLite may assume
// that equal arguments give equal results.
struct FunctionDef {
    const char* name;
    int args;
    bool deterministic;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

// Only so_numero depends on its argument alone. The rest read tables, the clock or session state,
// so they are registered without the deterministic flag.
constexpr FunctionDef kFunctions[] = {
    {"so_numero", 1, true, fnSoNumero},
    {"servidor_agora", 0, false, fnServidorAgora},
    {"permissao_empresa", 1, false, fnPermissaoEmpresa},
    {"mensagem_erro", 1, false, fnMensagemErro},
    {"telefone_entidade", 2, false, fnTelefoneEntidade},
    {"ajusta_sequencia_pedidos", 1, false, fnAjustaSequenciaPedidos},
    {"grava_inconsistencia", 0, false, fnGravaInconsistencia},
    {"zera_inconsistencia", 0, false, fnZeraInconsistencia},
    {"desfazer_roteirizados", 1, false, fnDesfazerRoteirizados},
};

}  // namespace

// Return codes are not checked. Registering a name again with the same argument count replaces the
// earlier function.
void registerSqliteHostFunctions(sqlite3* db) {
    for (const FunctionDef& f : kFunctions)
        sqlite3_create_function(db, f.name, f.args,
                                SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0), nullptr,
                                f.fn, nullptr, nullptr);
}

}  // namespace nimbo::data
