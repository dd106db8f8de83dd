#pragma once
// "Processar Retorno" for a Visilog company, in the shape the library's assembly takes
// (ImportadorRetorno): the route service is asked for the routes of the period; an answer
// that names no order ("[]", routes with empty lists) says there are none ("Não foi
// Encontrada rotas Ativas nesse Período!") and nothing is written; any other answer goes to
// the Visilog importer. A query that fails shows why and imports nothing.
#include "routing/return_import.h"

namespace nimbo::visilog {

inline constexpr const char* kSemRotasNoPeriodo = "Não foi Encontrada rotas Ativas nesse Período!";

routing::ResultadoRetorno importaRetornoVisilog(const routing::ImportacaoRetorno& importacao);

}  // namespace nimbo::visilog
