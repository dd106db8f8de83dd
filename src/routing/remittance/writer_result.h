#pragma once
// How every planner writer ends (PathFind, Roadnet, the generic planner, the Visilog
// spreadsheets and those to come): it answers the name it wrote, as the export run records
// it, or nothing after it has shown the person why. It never leaves a file that looks
// complete, and a failure of its own never escapes as an exception: guardWriter
// (remittance_output.h) is the one place that turns an error into the message below.
#include <optional>
#include <string>

namespace nimbo::remittance {

using ResultadoEscritor = std::optional<std::string>;

inline constexpr const char* kArquivoGerado = "Arquivo gerado com sucesso!";
inline constexpr const char* kArquivosGerados = "Arquivos gerados com sucesso!";
inline constexpr const char* kCaminhoExportacaoNaoConfigurado =
    "OPERAÇÃO NÃO PERMITIDA! É necessário configurar o \"Caminho Arquivo Exportação\" nos "
    "Parâmetros Venda aba \"Roteirização\". Por favor verifique.";

// What a file holds, as the error message names it.
inline constexpr const char* kRemessaClientes = "clientes";
inline constexpr const char* kRemessaProdutos = "produtos";
inline constexpr const char* kRemessaPedidos = "pedidos";
inline constexpr const char* kRemessaVeiculos = "veículos";

// "Não foi possível gerar o arquivo de remessa para <what>! \rOcorreu o seguinte erro: ..."
std::string remittanceErrorMessage(const std::string& what, const std::string& error);

}  // namespace nimbo::remittance
