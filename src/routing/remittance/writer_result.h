#pragma once
// How every planner writer ends (PathFind, Roadnet, the generic planner, the Visilog
// spreadsheets and those to come): it answers the name it wrote, as the export run records
// it, or nothing after it has shown the person why. It never leaves a file that looks
// complete, and a failure of its own never escapes as an exception: guardWriter
// (remittance_output.h) is the one place that turns an error into the message below.
//
// Where its files go is the caller's DestinoArquivos. Alone (the initial load, a writer
// called by itself) each file is written under a temporary name and gets its own name once
// complete; its path is added to `gerados` when given. In an export run the files go into
// the run's RemittanceFiles and get their names only together with the recording of their
// orders; the writer then shows no success message: the run shows it once all succeeded.
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs.h"

namespace nimbo::remittance {

using ResultadoEscritor = std::optional<std::string>;

class RemittanceFiles;

struct DestinoArquivos {
    DestinoArquivos(std::vector<std::string>* gerados = nullptr) : gerados(gerados) {}
    DestinoArquivos(RemittanceFiles& remessa) : remessa(&remessa) {}

    std::vector<std::string>* gerados = nullptr;
    RemittanceFiles* remessa = nullptr;
};

// A writer's success message: shown when it wrote alone; in an export run the run shows
// its own once the orders are recorded.
inline void anunciaSucesso(Dialogs& dialogs, const DestinoArquivos& destino, const char* texto) {
    if (!destino.remessa) dialogs.information(texto);
}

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
