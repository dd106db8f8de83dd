#include "routing/returns/import_transaction.h"

namespace nimbo::returns {

void TransacaoImportacao::confirma() {
    encerrada_ = true;
    transacao_.commit();
    if (!transacao_.outermost() && db_.inTransaction()) db_.commit();
}

void TransacaoImportacao::desfaz() noexcept {
    if (encerrada_) return;
    encerrada_ = true;
    try {
        transacao_.rollback();
    } catch (...) {
        // A connection that broke has nothing left to take back.
    }
}

}  // namespace nimbo::returns
