#include "routing/returns/import_transaction.h"

namespace nimbo::returns {

TransacaoImportacao::TransacaoImportacao(data::Database& db) : db_(db) {
    if (!db_.inTransaction()) db_.startTransaction();
}

TransacaoImportacao::~TransacaoImportacao() {
    desfaz();
}

void TransacaoImportacao::confirma() {
    encerrada_ = true;
    db_.commit();
}

void TransacaoImportacao::desfaz() noexcept {
    if (encerrada_) return;
    encerrada_ = true;
    try {
        if (db_.inTransaction()) db_.rollback();
    } catch (...) {
        // A connection that broke has no transaction left to undo.
    }
}

}  // namespace nimbo::returns
