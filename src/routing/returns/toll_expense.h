#pragma once
// The toll of a planned trip booked as a fleet expense of its manifest: one expense header
// per manifest (NIMBO_FRO.LANCAMENTO_DESPESA) and one item of the toll expense type
// (NIMBO_FRO.ITEM_LANCAMENTO_DESPESA), inside the import's transaction.
#include <string>

#include "core/datetime.h"
#include "routing/returns/return_import.h"

namespace nimbo::returns {

struct DespesaPedagio {
    double tipoDespesa = 0;  // the company's ID_TIPO_DESPESA_PEDAGIO
    std::string placa;
    double romaneio = 0;
    double codigoVeiculo = 0;
    double km = 0;
    double entregas = 0;
    double pedagio = 0;
    DateTime hoje;  // server date without time
};

// registraDespesaPedagio. Each problem (no trip category in the sales parameters, no
// supplier of the company itself, a database refusal of a row) is registered for the trip
// with order 0, counted, and the booking goes on. A vehicle without an owner cannot be
// booked at all: that ends the import as an error (Error).
void registraDespesaPedagio(ImportacaoRetorno& importacao, const DespesaPedagio& despesa);

}  // namespace nimbo::returns
