#pragma once
// The checks every order of a planned trip passes before it is attached to a manifest, in
// their order: it belongs to the company, it is on no existing manifest, it is neither
// cancelled nor rejected. The first that fails registers its problem and the order is
// skipped.
//
// Two workstations may import at the same time. The orders of an import are locked before
// they are checked (on PostgreSQL, SELECT ... FOR UPDATE in ascending order, so imports that
// share orders wait for each other and never deadlock; SQLite lets one writer in at a time
// anyway). An import that waited reads the order as the other one committed it, so an order
// it lost to the other import fails the manifest check ("já está vinculado") instead of
// being attached twice.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/value.h"
#include "data/database.h"
#include "routing/returns/inconsistencies.h"

namespace nimbo::returns {

class VerificacaoPedidos {
  public:
    VerificacaoPedidos(data::Database& db, double empresa, Inconsistencias& inconsistencias);

    // Locks and reads the company's orders among `pedidos` at once (inside the import's
    // transaction). Orders not reserved are locked and read one by one when checked.
    void reserva(std::vector<double> pedidos);

    // Each check registers its problem and gives true when the order fails it.
    bool pedidoNaoEhEmpresaCorrente(double romaneio, double pedido, const std::string& placa);
    bool pedidoTemRomaneio(double romaneio, double pedido, const std::string& placa);
    bool pedidoCancelado(double romaneio, double pedido, const std::string& placa);
    // The three checks in order; true when one failed.
    bool recusa(double romaneio, double pedido, const std::string& placa);

    // The first check the order fails, without registering a problem: for importers that
    // report refusals in their own words.
    enum class Motivo { Nenhum, ForaDaEmpresa, JaVinculado, Cancelado };
    Motivo motivo(double pedido);
    // The manifest the order is on, as read (0 when none).
    double romaneioDoPedido(double pedido);

    // The order was attached to `romaneio` (a manifest of this import): a second appearance
    // of the order in the same return is then refused by the manifest check.
    void vinculado(double pedido, double romaneio);

  private:
    struct Estado {
        bool daEmpresa = false;
        Value romaneio;
        std::string situacao;
    };
    const Estado& estado(double pedido);
    void leEstados(const std::vector<double>& pedidos);
    bool romaneioExiste(double romaneio);
    void registra(double romaneio, double pedido, const std::string& mensagem,
                  const std::string& placa);

    data::Database& db_;
    double empresa_;
    Inconsistencias& inconsistencias_;
    std::unordered_map<double, Estado> estados_;
    std::unordered_map<double, bool> romaneios_;
};

// " FOR UPDATE" where the backend locks rows that way; empty on SQLite, whose writer holds
// the whole database.
std::string bloqueioDeLinhas(data::Database& db);

}  // namespace nimbo::returns
