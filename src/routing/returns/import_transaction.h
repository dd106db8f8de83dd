#pragma once
// The transaction of one import on the shared session: the library's transaction guard, with
// one rule of the importers on top. When the host has a transaction open, the import is a
// savepoint inside it: a rolled-back import takes back only its own work, never the host's;
// a committed import ends the host's transaction with its commit, so that routes reported as
// imported are in the database.
#include "data/database.h"
#include "data/transaction.h"

namespace nimbo::returns {

class TransacaoImportacao {
  public:
    explicit TransacaoImportacao(data::Database& db) : db_(db), transacao_(db) {}
    TransacaoImportacao(const TransacaoImportacao&) = delete;
    TransacaoImportacao& operator=(const TransacaoImportacao&) = delete;

    void confirma();
    // Takes the import's work back; never throws.
    void desfaz() noexcept;

  private:
    data::Database& db_;
    data::Transaction transacao_;
    bool encerrada_ = false;
};

}  // namespace nimbo::returns
