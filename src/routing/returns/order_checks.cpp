/*
 * Checks an import's orders against the database, caching what it reads. reserva reads many orders
 * at once in sorted batches, and estado reads any order not yet cached; the checks then answer
 * from the cache. estados_ holds each order's company flag, manifest and status, and romaneios_
 * holds whether each manifest row exists, so each is queried once and then reused. A failed check
 * deletes the order's stored problems and registers the new one through Inconsistencias. vinculado
 * updates the cache after an attachment so that later checks see it.
 */
#include "routing/returns/order_checks.h"

#include <algorithm>

#include "data/query.h"

namespace nimbo::returns {
namespace {

// The number of orders per statement: 1200 new orders are read in three statements of 500, 500 and
// 200.
constexpr size_t kPedidosPorConsulta = 500;

std::string numeroTexto(double n) {
    return decimalText(n);
}

// ":P0, :P1, ..." for n parameters.
std::string parametros(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += (i ? ", :P" : ":P") + std::to_string(i);
    return s;
}

}  // namespace

std::string bloqueioDeLinhas(data::Database& db) {
    return db.backend().kind() == data::BackendKind::PostgreSQL ? " FOR UPDATE" : "";
}

VerificacaoPedidos::VerificacaoPedidos(data::Database& db, double empresa,
                                       Inconsistencias& inconsistencias)
    : db_(db), empresa_(empresa), inconsistencias_(inconsistencias) {}

void VerificacaoPedidos::reserva(std::vector<double> pedidos) {
    // Sorting makes each batch lock its rows in ascending order. Duplicates and already cached
    // orders are dropped, so no order is read or bound twice.
    std::sort(pedidos.begin(), pedidos.end());
    pedidos.erase(std::unique(pedidos.begin(), pedidos.end()), pedidos.end());
    pedidos.erase(std::remove_if(pedidos.begin(), pedidos.end(),
                                 [this](double p) { return estados_.count(p) > 0; }),
                  pedidos.end());
    for (size_t i = 0; i < pedidos.size(); i += kPedidosPorConsulta) {
        const auto fim = pedidos.begin() + static_cast<std::ptrdiff_t>(
                                               std::min(pedidos.size(), i + kPedidosPorConsulta));
        leEstados(std::vector<double>(pedidos.begin() + static_cast<std::ptrdiff_t>(i), fim));
    }
}

void VerificacaoPedidos::leEstados(const std::vector<double>& pedidos) {
    data::Query q(db_,
                  "SELECT SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO FROM NIMBO_VEN.PEDIDO"
                  " WHERE CODIGO_EMPRESA = :EMPRESA AND SEQUENCIAL_PEDIDO IN (" +
                      parametros(pedidos.size()) + ") ORDER BY SEQUENCIAL_PEDIDO" +
                      bloqueioDeLinhas(db_));
    q.bind("EMPRESA", empresa_);
    for (size_t i = 0; i < pedidos.size(); ++i) q.bind("P" + std::to_string(i), pedidos[i]);
    q.open();
    // Orders of another company, or of none, stay as "not of the company".
    for (double p : pedidos) estados_[p] = Estado{};
    std::vector<double> romaneios;
    for (; !q.eof(); q.next()) {
        Estado& e = estados_[q.field(0).asDouble()];
        e.daEmpresa = true;
        e.romaneio = q.field(1);
        e.situacao = q.field(2).asString();
        // Only manifests not yet in romaneios_ are collected for the existence query.
        if (!e.romaneio.isNull() && !romaneios_.count(e.romaneio.asDouble()))
            romaneios.push_back(e.romaneio.asDouble());
    }
    if (romaneios.empty()) return;
    // A statement of its own, after the locks were granted: it sees a manifest that an
    // import we waited for has just committed.
    std::sort(romaneios.begin(), romaneios.end());
    romaneios.erase(std::unique(romaneios.begin(), romaneios.end()), romaneios.end());
    // Marked absent first; the query below sets to true the ones it finds, so a manifest number
    // with no ROMANEIO row stays false.
    for (double r : romaneios) romaneios_[r] = false;
    data::Query m(db_,
                  "SELECT SEQUENCIAL_ROMANEIO FROM NIMBO_VEN.ROMANEIO"
                  " WHERE SEQUENCIAL_ROMANEIO IN (" +
                      parametros(romaneios.size()) + ")");
    for (size_t i = 0; i < romaneios.size(); ++i) m.bind("P" + std::to_string(i), romaneios[i]);
    m.open();
    for (; !m.eof(); m.next()) romaneios_[m.field(0).asDouble()] = true;
}

const VerificacaoPedidos::Estado& VerificacaoPedidos::estado(double pedido) {
    auto it = estados_.find(pedido);
    if (it == estados_.end()) {
        // An order that was not reserved is read alone, and on PostgreSQL this also locks it.
        leEstados({pedido});
        it = estados_.find(pedido);
    }
    return it->second;
}

bool VerificacaoPedidos::romaneioExiste(double romaneio) {
    auto it = romaneios_.find(romaneio);
    if (it != romaneios_.end()) return it->second;
    data::Query q(db_, "SELECT 1 FROM NIMBO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO");
    q.bind("ROMANEIO", romaneio);
    q.open();
    // Both answers are cached, so a missing manifest is not queried again.
    return romaneios_[romaneio] = !q.isEmpty();
}

void VerificacaoPedidos::registra(double romaneio, double pedido, const std::string& mensagem,
                                  const std::string& placa) {
    // The DELETE runs whatever the mode of Inconsistencias, before the new problem is registered.
    inconsistencias_.limpaInconsistenciaPedido(pedido);
    inconsistencias_.registra(romaneio, pedido, mensagem, placa);
}

bool VerificacaoPedidos::pedidoNaoEhEmpresaCorrente(double romaneio, double pedido,
                                                    const std::string& placa) {
    if (estado(pedido).daEmpresa) return false;
    registra(romaneio, pedido, "O pedido não é da empresa selecionada.", placa);
    return true;
}

bool VerificacaoPedidos::pedidoTemRomaneio(double romaneio, double pedido,
                                           const std::string& placa) {
    const Estado& e = estado(pedido);
    // An order of another company is left to the first check. An order whose manifest number has
    // no ROMANEIO row passes this check.
    if (!e.daEmpresa || e.romaneio.isNull() || !romaneioExiste(e.romaneio.asDouble())) return false;
    registra(romaneio, pedido,
             "O pedido já está vinculado ao romaneio " + numeroTexto(e.romaneio.asDouble()) + ".",
             placa);
    return true;
}

bool VerificacaoPedidos::pedidoCancelado(double romaneio, double pedido, const std::string& placa) {
    const Estado& e = estado(pedido);
    // Only statuses C and R fail; any other status passes.
    if (!e.daEmpresa || (e.situacao != "C" && e.situacao != "R")) return false;
    registra(romaneio, pedido, "O pedido está cancelado ou reprovado.", placa);
    return true;
}

bool VerificacaoPedidos::recusa(double romaneio, double pedido, const std::string& placa) {
    // || stops at the first failure, so a call registers at most one problem for the order.
    return pedidoNaoEhEmpresaCorrente(romaneio, pedido, placa) ||
           pedidoTemRomaneio(romaneio, pedido, placa) || pedidoCancelado(romaneio, pedido, placa);
}

VerificacaoPedidos::Motivo VerificacaoPedidos::motivo(double pedido) {
    const Estado& e = estado(pedido);
    if (!e.daEmpresa) return Motivo::ForaDaEmpresa;
    // The same order and conditions as recusa, but nothing is registered.
    if (!e.romaneio.isNull() && romaneioExiste(e.romaneio.asDouble())) return Motivo::JaVinculado;
    if (e.situacao == "C" || e.situacao == "R") return Motivo::Cancelado;
    return Motivo::Nenhum;
}

double VerificacaoPedidos::romaneioDoPedido(double pedido) {
    const Value& r = estado(pedido).romaneio;
    // A null manifest gives 0; this includes an order not of the company, whose cached entry has
    // no manifest.
    return r.isNull() ? 0 : r.asDouble();
}

void VerificacaoPedidos::vinculado(double pedido, double romaneio) {
    // This updates the cache only and writes nothing. The order now shows the manifest, and the
    // manifest counts as existing, so pedidoTemRomaneio fails for this order from then on.
    Estado& e = estados_[pedido];
    e.romaneio = romaneio;
    romaneios_[romaneio] = true;
}

}  // namespace nimbo::returns
