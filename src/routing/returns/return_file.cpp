/*
 * Loads a return file whole and splits it into lines without copying. leArquivoRetorno checks the
 * path and reads the bytes unchanged. linhasDoArquivo returns views into those bytes, so the
 * ArquivoRetorno must outlive the lines.
 */
#include "routing/returns/return_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/errors.h"

namespace nimbo::returns {

ArquivoRetorno leArquivoRetorno(const std::string& caminho) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload keeps a bad path from throwing filesystem_error; it becomes the 'not
    // found' Error instead.
    const fs::file_status status = fs::status(caminho, ec);
    if (ec || !fs::exists(status)) throw Error("O arquivo " + caminho + " não foi encontrado.");
    if (fs::is_directory(status)) throw Error(caminho + " é uma pasta, não um arquivo de retorno.");
    // Binary mode keeps the CR LF bytes as they are, so conteudo matches the file.
    std::ifstream in(caminho, std::ios::binary);
    if (!in)
        throw Error("Não foi possível abrir o arquivo " + caminho + ": " + std::strerror(errno));
    ArquivoRetorno arquivo{caminho, nomeSemPasta(caminho), {}};
    arquivo.conteudo.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) throw Error("Não foi possível ler o arquivo " + caminho + ".");
    return arquivo;
}

std::string nomeSemPasta(const std::string& caminho) {
    const size_t barra = caminho.find_last_of("/\\");
    // A path ending in a separator gives an empty name.
    return barra == std::string::npos ? caminho : caminho.substr(barra + 1);
}

std::vector<std::string_view> linhasDoArquivo(const Bytes& conteudo) {
    std::vector<std::string_view> linhas;
    const char* dados = reinterpret_cast<const char*>(conteudo.data());
    const std::string_view texto(dados, conteudo.size());
    size_t inicio = 0;
    while (inicio < texto.size()) {
        size_t fim = texto.find('\n', inicio);
        const size_t proximo = fim == std::string_view::npos ? texto.size() : fim + 1;
        if (fim == std::string_view::npos) fim = texto.size();
        size_t corte = fim;
        // Only a CR right before the LF, or at the end of the file, is dropped: 'A\r\nB\n' gives
        // 'A' and 'B', and 'A\n\nB' gives 'A', '' and 'B'.
        if (corte > inicio && texto[corte - 1] == '\r') --corte;
        linhas.push_back(texto.substr(inicio, corte - inicio));
        inicio = proximo;
    }
    return linhas;
}

}  // namespace nimbo::returns
