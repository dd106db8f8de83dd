#include "routing/remittance/remittance_output.h"

#include <filesystem>

#include "data/shared_routines.h"

namespace nimbo::remittance {
namespace {

text::TextFile createDated(data::Database& db, const std::string& folder, const std::string& base) {
    text::createFolder(folder);
    return text::createUniqueTextFile(folder, text::datedStem(base, data::DataHoraServidor(db)));
}

}  // namespace

RemittanceOutput::RemittanceOutput(data::Database& db, const std::string& folder,
                                   const std::string& base)
    : RemittanceOutput(createDated(db, folder, base)) {}

RemittanceOutput::RemittanceOutput(text::TextFile file)
    : file_(std::move(file)), path_(file_.path()) {}

RemittanceOutput::~RemittanceOutput() {
    if (completed_) return;
    try {
        file_.close();
    } catch (...) {
        // Removed below anyway.
    }
    std::error_code ec;
    std::filesystem::remove(path_, ec);
}

void startFileProgress(Progress& progress, size_t records, const std::string& path) {
    progress.setLabel("...");
    progress.setMaximum(static_cast<int>(records));
    progress.setLabel("Gerando arquivo " + path + "...");
}

std::string remittanceErrorMessage(const std::string& what, const std::string& error) {
    return "Não foi possível gerar o arquivo de remessa para " + what +
           "! \rOcorreu o seguinte erro: " + error;
}

}  // namespace nimbo::remittance
