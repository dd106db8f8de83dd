#pragma once
// Finding the vehicle of a planned trip by its plate. Each importer compares plates in its
// own way, because each planner writes them differently (ABC-1234, ABC 1234, ABC1234).
#include <string>
#include <string_view>
#include <unordered_map>

#include "data/database.h"

namespace nimbo::returns {

enum class NormalizacaoPlaca {
    PathFind,  // trimmed, then each "-" becomes a blank: ABC-1234 matches ABC 1234, not ABC1234
    Roadnet,   // trimmed, then every "-" and every blank removed
    Visilog,   // every "-" and every blank removed
};

std::string placaNormalizada(std::string_view placa, NormalizacaoPlaca regra);

// The active vehicles (ATIVO_INATIVO "A"), read once per import. When several
// vehicles share a plate after normalisation, the lowest CODIGO_EQUIPAMENTO wins, so the
// answer does not depend on the backend's row order.
class LocalizaVeiculo {
  public:
    LocalizaVeiculo(data::Database& db, NormalizacaoPlaca regra);
    // CODIGO_EQUIPAMENTO of the plate's vehicle; 0 when there is none (and for a plate that
    // is empty once normalised).
    double codigo(std::string_view placa) const;

  private:
    NormalizacaoPlaca regra_;
    std::unordered_map<std::string, double> porPlaca_;
};

}  // namespace nimbo::returns
