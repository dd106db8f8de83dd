#pragma once
// The company's NF-e gateway as the registration query uses it: its settings, the address of
// the registration query, and the one-day cache of its replies.
#include <optional>
#include <string>

#include "data/database.h"

namespace nimbo::registration {

// NIMBO_NFE.PARAMETROS of a company, with the company's tax number. The password serves the
// request's authentication only: nothing prints, logs or stores it.
struct ParametrosGateway {
    std::string cnpjEmpresa;  // CGC of the company
    std::string host;         // EDOC_HOST
    std::string porta;        // EDOC_PORTA
    std::string grupo;        // EDOC_GRUPO
    std::string usuario;      // EDOC_USUARIO
    std::string senha;        // EDOC_SENHA
};

// The settings of the session's current company; nullopt when it has none.
std::optional<ParametrosGateway> leParametrosGateway(data::Database& db);

// Base address of the gateway: the host as it stands when it begins with "http", else
// "http://" + host; then ":" + port.
std::string enderecoBase(const ParametrosGateway& p);
// GET address of the registration query of a tax number in a state. Every query value is
// percent-encoded.
std::string enderecoConsulta(const ParametrosGateway& p, const std::string& cnpj,
                             const std::string& uf);

// Replies longer than this (in characters) are never cached.
inline constexpr size_t kMaiorRespostaEmCache = 4000;

// A cached reply of (tax number, state) stamped at most one day before the database's
// clock and holding a cStat; nullopt otherwise.
std::optional<std::string> respostaEmCache(data::Database& db, const std::string& cnpj,
                                           const std::string& uf);

// Stores a reply in one transaction: purges the rows stamped up to midnight of the day
// before yesterday, and puts (tax number, state, reply) in place of any earlier reply.
// Replies too long or without cStat are not stored. Two sessions storing the same tax
// number at once both succeed; the later reply stays.
void guardaEmCache(data::Database& db, const std::string& cnpj, const std::string& uf,
                   const std::string& resposta);

}  // namespace nimbo::registration
