#pragma once
// Reading the answers of Ravex's route calls without the database: the routes of a time
// window and the items of one route.
#include <optional>
#include <string>
#include <vector>

#include "net/json.h"

namespace nimbo::monitoring {

// A number of an answer as written: digits with a point or a comma before the decimals
// ("12500", "12500.5", "12500,5"); nullopt when the text is not one.
std::optional<double> numeroEscrito(std::string texto);

// The root "data" array of a successful answer. An answer without one is an error of the
// call (ErroChamada with the status and the answer's text).
net::Json dadosDaResposta(int status, const std::string& texto);

struct RotaPlanejada {
    std::string id;
    std::string placa;  // as Ravex wrote it
    double kmFinal = 0;
};

// One element of the routes' "data".
RotaPlanejada leRota(const net::Json& rota);

struct ItemRota {
    double pedido = 0;
    double ordemCarregamento = 0;
};

// The elements of a route's items "data". A null loading position takes the one of the
// item before it (0 for the first).
std::vector<ItemRota> leItens(const net::Json& dados);

}  // namespace nimbo::monitoring
