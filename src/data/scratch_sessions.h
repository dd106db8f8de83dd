#pragma once
// The scratch lists' rows (NIMBO.CLAUSULA_IN_SESSAO, behind the view NIMBO.CLAUSULA_IN) belong
// to one database session each. A session clears its own rows when it ends; the rows of
// sessions that ended without doing so (a killed program, a lost connection) are swept when
// another session starts. Neither ever touches a live session's rows, and neither fails the
// caller: they only keep the table from growing for ever.
#include "data/database.h"

namespace nimbo::data {

// Deletes the session's own rows; nothing while a transaction is open (it is the caller's).
void limpaRascunhosDaSessao(Database& db) noexcept;

// Deletes the rows of every session that no longer exists: on the embedded database, sessions
// of programs no longer running on this machine; on the server, sessions no longer connected
// (only when this session can see every session of the server). Nothing while a transaction
// is open.
void varreRascunhosDeSessoesEncerradas(Database& db) noexcept;

}  // namespace nimbo::data
