/*
 * Brings plates to one form per planner rule, and maps the active vehicles' normalised plates to
 * their codes. The map is loaded once in the constructor, so each codigo call is a single lookup
 * using the same rule.
 */
#include "routing/returns/vehicle_lookup.h"

#include "core/text/fixed_width.h"
#include "data/query.h"

namespace nimbo::returns {

std::string placaNormalizada(std::string_view placa, NormalizacaoPlaca regra) {
    // Visilog skips trimming; the others trim first. " ABC-1234 " gives "ABC 1234" under PathFind
    // and "ABC1234" under Roadnet.
    std::string fonte =
        regra == NormalizacaoPlaca::Visilog ? std::string(placa) : text::trimText(placa);
    std::string saida;
    saida.reserve(fonte.size());
    for (char c : fonte) {
        if (regra == NormalizacaoPlaca::PathFind) {
            saida += c == '-' ? ' ' : c;
        } else if (c != '-' && c != ' ') {
            saida += c;
        }
    }
    return saida;
}

LocalizaVeiculo::LocalizaVeiculo(data::Database& db, NormalizacaoPlaca regra) : regra_(regra) {
    data::Query q(db,
                  "SELECT CODIGO_EQUIPAMENTO, NUMERO_PLACA FROM NIMBO_FRO.EQUIPAMENTO"
                  " WHERE ATIVO_INATIVO = 'A' AND NUMERO_PLACA IS NOT NULL"
                  " ORDER BY CODIGO_EQUIPAMENTO");
    q.open();
    for (; !q.eof(); q.next()) {
        std::string chave = placaNormalizada(q.field(1).asString(), regra_);
        // try_emplace keeps the first code per key; rows come by ascending CODIGO_EQUIPAMENTO, so
        // the lowest wins. Empty keys are never stored, so an empty plate finds nothing.
        if (!chave.empty()) porPlaca_.try_emplace(std::move(chave), q.field(0).asDouble());
    }
}

double LocalizaVeiculo::codigo(std::string_view placa) const {
    const auto it = porPlaca_.find(placaNormalizada(placa, regra_));
    return it == porPlaca_.end() ? 0.0 : it->second;
}

}  // namespace nimbo::returns
