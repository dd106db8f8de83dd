#pragma once
// What the host hands the library beside its connection: rows "*BDE*"+name of
// NIMBO.NIMBO_SESSION, ordered by N_VALUE.
#include "data/database.h"

namespace nimbo::hostapp {

// LANGUAGE, DEFAULT COMPANY, then the connection's own description (server, user).
// A password is never among them.
data::ParameterList sessionParameters(data::Database& db, int language, int company);

// Writes one row per parameter, N_VALUE counting from 1 in list order.
void storeSessionParameters(data::Database& db, const data::ParameterList& parameters);

}  // namespace nimbo::hostapp
