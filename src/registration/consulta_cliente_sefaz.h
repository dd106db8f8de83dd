#pragma once
// The check of the customers of the ticked pending orders at SEFAZ, before an export. Each
// ticked order whose category asks for it is checked in list order: a person customer
// passes without a query; a legal entity is queried (TF_SEFAZ), the query is recorded as a
// customer occurrence, and a customer whose registration is not enabled gets a block record
// while the order is marked blocked and unticked, so it is not exported.
//
// The pending list needs the columns SELECIONADO, CONSULTA_SEFAZ, SEQUENCIAL_PEDIDO,
// CODIGO_CLIENTE, CGC, TIPO_PESSOA, UF, CODIGO_EMPRESA and REPRESENTANTE.
#include <string>

#include "core/progress.h"
#include "data/backend.h"
#include "data/database.h"
#include "data/row_set.h"
#include "registration/U_SEFAZ.h"

namespace nimbo::registration {

// Situations of a result row.
inline constexpr const char* kHabilitado = "HABILITADO";
inline constexpr const char* kBloqueado = "BLOQUEADO";
inline constexpr const char* kIsento = "ISENTO";
inline constexpr const char* kErroConsulta = "***ERRO NA CONSULTA A SEFAZ***";

// "    1234-ABC": the customer code right-aligned in 8 characters, "-", the representative.
std::string textoCliente(double codigoCliente, const std::string& representante);

class ConsultaClienteSefaz {
  public:
    // `progress` is the window's label and bar (lblConsultandoPedido, barraProgressoConsulta).
    ConsultaClienteSefaz(data::Database& db, Progress& progress);

    // True when some ticked order needs the check.
    static bool existePedidoParaConsulta(const data::RowSet& pedidos);

    // Empties the result list, bar at 0, empty label.
    void inicializaConsulta();
    // The check loop over the whole list.
    void consultarDadosSefaz(data::RowSet& pedidos);
    // Appends one row to the result list.
    void adicionaResultado(double pedido, const std::string& cliente, const std::string& situacao,
                           const std::string& bloqueadoTexto, const std::string& cor);

    // The result list: PEDIDO, CLIENTE, SITUACAO, BLOQUEADO ("SIM"/"NÃO"), COR ("Green",
    // "Red", "clBlack": the colour of the row's text).
    data::RowSet& resultado() { return resultadoRows_; }
    const data::RowSet& resultado() const { return resultadoRows_; }

    // True while the order being handled was blocked.
    bool bloqueado = false;

    TF_SEFAZ& sefaz() { return sefaz_; }

    // The records a check writes, each statement on its own.
    void gravaOcorrenciaCliente(double codigoCliente, const std::string& cnpj,
                                const std::string& resposta);
    void gravaHistoricoBloqueio(double codigoCliente);
    void atualizaSituacaoSintegra(double sequencialPedido, const std::string& situacao);

  private:
    // One legal-entity order: query, records, result row. Errors reach the caller.
    void consultaPessoaJuridica(data::RowSet& pedidos, size_t row, double pedido,
                                const std::string& cliente);
    const std::string& usuario();

    data::Database& db_;
    Progress& progress_;
    TF_SEFAZ sefaz_;
    data::Result resultado_;
    data::RowSet resultadoRows_;
    std::string usuario_;
};

}  // namespace nimbo::registration
