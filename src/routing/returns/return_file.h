#pragma once
// A route planner's return file as the importers read it: the whole file in memory (so the
// bytes stored with the return record are exactly the bytes imported), split into lines.
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"

namespace nimbo::returns {

struct ArquivoRetorno {
    std::string caminho;  // as the caller gave it
    std::string nome;     // file name without its folder
    Bytes conteudo;
};

// Reads the whole file. Throws Error with a Portuguese message for a file that does not
// exist, a folder, or one that cannot be read.
ArquivoRetorno leArquivoRetorno(const std::string& caminho);

// The file name without its folder ("/a/b/ROTAS.txt" -> "ROTAS.txt"); both "/" and "\"
// separate folders, since names may come from Windows workstations.
std::string nomeSemPasta(const std::string& caminho);

// The lines of the file, without their CR LF (or LF) ends; a line end at the very end of
// the file does not start a further, empty line. The views point into `conteudo`.
std::vector<std::string_view> linhasDoArquivo(const Bytes& conteudo);

}  // namespace nimbo::returns
