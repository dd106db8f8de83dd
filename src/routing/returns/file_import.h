#pragma once
// The transaction of a file import, shared by the Roadnet and PathFind importers: all or
// nothing. The trips are written in one transaction; any problem counted rolls everything
// back and the list of problems is shown instead; after a commit the file's bytes are
// stored with the return record and the manifests are re-sequenced.
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "data/row_set.h"
#include "routing/returns/planned_trip.h"
#include "routing/returns/return_file.h"
#include "routing/returns/return_import.h"

namespace nimbo::returns {

// processaRetorno's result: the new return record's id, or one of these.
inline constexpr double kComInconsistencias = 0;
inline constexpr double kErro = -1;

inline constexpr const char* kArquivoImportado = "Arquivo importado com sucesso!";
inline constexpr const char* kPedidosNaoImportados =
    "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor "
    "verique.";
inline constexpr const char* kNaoFoiPossivelImportar =
    "Não foi possível importar o arquivo. Ocorreu o seguinte erro: ";

// A check of the file's layout that stops the import with its own message (information),
// after which the generic error message follows with the text of the abort.
class ArquivoRecusado : public std::exception {
  public:
    explicit ArquivoRecusado(std::string mensagem) : mensagem_(std::move(mensagem)) {}
    const std::string& mensagem() const { return mensagem_; }
    const char* what() const noexcept override { return "Operation aborted"; }

  private:
    std::string mensagem_;
};

struct ImportacaoArquivo {
    // Reads the lines into trips; throws Error (or ArquivoRecusado) for a malformed file.
    std::function<std::vector<ViagemPlanejada>(const ArquivoRetorno&)> interpreta;
    // Writes one trip: its manifest and its orders.
    std::function<void(ImportacaoRetorno&, const ViagemPlanejada&)> importaViagem;
    // When problems were counted: a message and result of its own instead of the list
    // (PathFind 14.6); nullopt for the usual ending.
    std::function<std::optional<std::string>(const std::vector<ViagemPlanejada>&)> recusaTudo;
};

// Runs the import of `arquivo` (already read). The messages go to `dialogs`; the problems
// stay in `importacao.inconsistencias()`.
double executaImportacaoArquivo(ImportacaoRetorno& importacao, Dialogs& dialogs, Progress& progress,
                                const ArquivoRetorno& arquivo, const ImportacaoArquivo& passos);

// A whole file import: the import is set up for the company, `arquivo` gives the file, and
// the import runs. Whatever fails before the import's own handling takes over (setting it
// up, PathFind's reading of the file) is reported as any error of the import. The list of
// problems ends up in `lista`.
struct ArquivoDaEmpresa {
    double empresa = 0;
    Value fretePadrao;
    RegrasImportador regras;
};
double importaArquivoDeRetorno(data::Database& db, Dialogs& dialogs, Progress& progress,
                               const ArquivoDaEmpresa& empresa,
                               const std::function<ArquivoRetorno()>& arquivo,
                               const ImportacaoArquivo& passos, data::RowSet& lista);

// FRETE_PADRAO as the file importers write it into CODIGO_MODALIDADE_FRETE: its text, "0"
// when empty.
Value modalidadeFreteArquivo(const Value& fretePadrao);

// What the file chooser of "Processar Retorno" offers: "Arquivos de Texto (*.txt)|*.TXT".
FileType tipoArquivoRetorno();

}  // namespace nimbo::returns
