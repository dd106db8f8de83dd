#pragma once
// The transaction of one import on the shared session. An import starts one unless the
// host has one open, and ends it either way with its own commit or rollback. Left without
// either (an exception on the way), it rolls back.
#include "data/database.h"

namespace nimbo::returns {

class TransacaoImportacao {
  public:
    explicit TransacaoImportacao(data::Database& db);
    ~TransacaoImportacao();
    TransacaoImportacao(const TransacaoImportacao&) = delete;
    TransacaoImportacao& operator=(const TransacaoImportacao&) = delete;

    void confirma();
    // Rolls back when a transaction is still open; never throws.
    void desfaz() noexcept;

  private:
    data::Database& db_;
    bool encerrada_ = false;
};

}  // namespace nimbo::returns
