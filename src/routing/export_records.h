#pragma once
// The records the export run builds from the ticked rows of an order list, one kind per
// planner. Text fields carry their final widths where a file reads them as they stand.
#include <string>
#include <vector>

#include "core/datetime.h"
#include "data/row_set.h"

namespace nimbo::routing {

// Layouts 1 and 3, any layout outside 1 to 5, and layout 5 in the sent-list run. Key:
// FNumeroPedido.
struct TPedidoRoteirizador {
    std::string FIdCliente;           // CODIGO_CLIENTE, right-aligned to 15
    std::string FNumeroPedido;        // SEQUENCIAL_PEDIDO, right-aligned to 15
    std::string FPedidoInativo;       // "S" for a cancelled order, else a blank
    std::string FPeso;                // TOTAL_PESO as "000000000.000000"
    std::string FVolume;              // TOTAL_QTDE as "000000000.000000"
    std::string FSituacaoPedido;      // SITUACAO
    std::string FSituacaoIntegracao;  // "E"

    static TPedidoRoteirizador fromRow(const data::RowSet& list, size_t row);
    const std::string& chave() const { return FNumeroPedido; }
    // The generic planner's orders line (63 characters while the numbers stay below a
    // billion).
    std::string linha() const;
};

// Layout 1. Key: FId.
struct TClienteRoteirizador {
    std::string FId;        // CODIGO_CLIENTE, right-aligned to 15
    std::string FNome;      // RAZAO_SOCIAL, left-aligned to 60
    std::string FEndereco;  // ENDERECO, left-aligned to 50
    std::string FCidade;    // CIDADE, left-aligned to 30
    std::string FEstado;    // ESTADO (the state's name), left-aligned to 20
    std::string FCep;       // CEP, right-aligned to 10
    std::string FTelefone;  // TELEFONE, right-aligned to 20
    std::string FFax;       // FAX, right-aligned to 20

    static TClienteRoteirizador fromRow(const data::RowSet& list, size_t row);
    const std::string& chave() const { return FId; }
    // The generic planner's customers line, 225 characters.
    std::string linha() const;
};

// Layout 5 in the pending-list run; the Roadnet files come from the remittance sources,
// so only the order's number, customer and situations are filled. Key: FNumeroPedido.
struct TPedidoRoadnet {
    std::string FNumeroPedido;   // SEQUENCIAL_PEDIDO, right-aligned to 15
    std::string FCodigoCliente;  // CODIGO_CLIENTE, right-aligned to 15
    std::string FCodigoRepresentante;
    std::string FNomeRepresentante;
    double FPeso = 0;
    double FQuantidade = 0;
    double FValor = 0;
    DateTime FDataEntrega;
    std::string FSituacaoPedido;
    std::string FSituacaoIntegracao;

    static TPedidoRoadnet fromRow(const data::RowSet& list, size_t row);
    const std::string& chave() const { return FNumeroPedido; }
};

// Which list a record comes from: the sent list keeps only the first 15 characters of
// the address number.
enum class ListaOrigem { Pendentes, Enviados };

// Layout 2 (Visilog). Key: FDocumento.
struct TPedidoRastreador {
    std::string FDocumento;    // SEQUENCIAL_PEDIDO
    std::string FCNPJCliente;  // CODIGO_CLIENTE (the customer code, not a tax id)
    std::string FNome;         // NOME_FANTAZIA, first 50
    std::string FDTRegistro;
    DateTime FDTPrevistaOperacao;  // DATA_ENTREGA when not null
    double FPeso = 0, FVolume = 0, FValor = 0, FTempoServico = 0;
    double FInicioJanela = 0, FFimJanela = 0;
    std::string FEndereco;  // first 50
    std::string FNumero;
    std::string FBairro, FCidade;  // first 30 each
    std::string FEstadoUF, FCEP;
    std::string FComplemento, FReferencia;
    double FLongitude = 0, FLatitude = 0;
    std::string FObs, FTipoTrans, FTipoOperacao;
    std::string FSituacaoPedido;
    std::string FSituacaoIntegracao;

    static TPedidoRastreador fromRow(const data::RowSet& list, size_t row, ListaOrigem origem);
    const std::string& chave() const { return FDocumento; }
};

// Layout 2 (Visilog). Key: the customer code (FCNPJ).
struct TClienteRastreador {
    std::string FIDEntrada;  // "I" new customer, "A" customer already known
    std::string FCNPJ;       // CODIGO_CLIENTE
    std::string FNome;       // RAZAO_SOCIAL, first 50
    std::string FEndereco;   // first 50
    std::string FNumero;
    std::string FReferencia;
    std::string FBairro, FCidade;  // first 30 each
    std::string FEstadoUF, FCEP;
    std::string FInterface, FComplemento;
    double FLatitude = 0, FLongitude = 0;
    std::string FTipoTransp, FDTRegistro;
    double FInicioJanela = 0, FFimJanela = 0, FTempoServico = 0;
    std::string FCodSetor, FDescSetor, FCodSubSetor, FDescSubSetor;
    std::string FCodRegiao;   // SEQUENCIAL_REGIAO_VENDA
    std::string FDescRegiao;  // NOME (the region's name), first 30
    std::string FObs, FEndereTransp, FNumTransp, FCepTransp, FBairroTransp, FCidadeTransp,
        FEstadoUFTransp, FComplemTransp, FNomeTransp;
    double FLatitudeTransp = 0, FLongitudeTransp = 0;
    std::string FSituacaoIntegracao;

    static TClienteRastreador fromRow(const data::RowSet& list, size_t row,
                                      const std::string& idEntrada, ListaOrigem origem);
    const std::string& chave() const { return FCNPJ; }
};

// A list of records in the order they were added, searched by key as the run needs.
template <typename Record>
bool contemChave(const std::vector<Record>& lista, const std::string& chave) {
    for (const Record& r : lista)
        if (r.chave() == chave) return true;
    return false;
}

}  // namespace nimbo::routing
