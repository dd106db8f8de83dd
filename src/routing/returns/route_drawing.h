#pragma once
// What the route details window draws for a manifest: the planner's route line and the
// stops of its orders (where their customers are), numbered by loading position.
#include <optional>
#include <vector>

#include "core/value.h"
#include "data/database.h"
#include "routing/returns/polyline.h"

namespace nimbo::returns {

struct ParadaDesenho {
    double pedido = 0;
    Value ordemCarregamento;
    std::optional<PontoGeo> ponto;  // none when the customer has no coordinates
};

struct DesenhoRota {
    double romaneio = 0;
    std::vector<PontoGeo> linha;
    std::vector<ParadaDesenho> paradas;  // by loading position, then order number
    bool vazio() const;
};

// The manifest's line (POLYLINE_ROTEIRIZADOR) and the orders on it now; the place of an
// order is its delivery place when it has one, else its delivery customer.
DesenhoRota desenhoDoRomaneio(data::Database& db, double romaneio);

}  // namespace nimbo::returns
