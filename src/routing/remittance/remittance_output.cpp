/*
 * Reserves a remittance file, either through the export run's destination when it has one or under
 * the first free name in the folder, writes under a temporary name and publishes only when kept.
 * Outside a run, a file not kept is removed when the object is destroyed. The delegating
 * constructors all end in the private one, which records whether a run owns the file.
 */
#include "routing/remittance/remittance_output.h"

#include <filesystem>

#include "data/shared_routines.h"
#include "routing/remittance/remittance_files.h"

namespace nimbo::remittance {
namespace {

text::StagedTextFile reserve(const std::string& folder, const std::string& stem,
                             const DestinoArquivos& destino) {
    // In a run, the run reserves the name so it can publish the file itself later.
    if (destino.remessa) return destino.remessa->reserveText(folder, stem);
    return text::reserveUniqueTextFile(folder, stem);
}

text::StagedTextFile reserveDated(data::Database& db, const std::string& folder,
                                  const std::string& base, const DestinoArquivos& destino) {
    // The folder is created before a name is sought in it. The dated stem uses the server's date,
    // not the local clock.
    text::createFolder(folder);
    return reserve(folder, text::datedStem(base, data::DataHoraServidor(db)), destino);
}

}  // namespace

RemittanceOutput::RemittanceOutput(data::Database& db, const std::string& folder,
                                   const std::string& base, const DestinoArquivos& destino)
    : RemittanceOutput(reserveDated(db, folder, base, destino), destino.remessa != nullptr) {}

RemittanceOutput::RemittanceOutput(const std::string& folder, const std::string& stem,
                                   const DestinoArquivos& destino)
    : RemittanceOutput(reserve(folder, stem, destino), destino.remessa != nullptr) {}

RemittanceOutput::RemittanceOutput(text::StagedTextFile staged, bool inRun)
    : name_(std::move(staged.name)), file_(std::move(staged.file)), inRun_(inRun) {}

// A completed file is left alone. Otherwise it is closed, swallowing errors so the destructor
// never throws.
RemittanceOutput::~RemittanceOutput() {
    if (completed_) return;
    try {
        file_.close();
    } catch (...) {
        // Removed below anyway.
    }
    // In a run, the run's files go away with the run.
    if (inRun_) return;
    std::error_code ec;
    // The error_code overload keeps a missing or locked temporary file from throwing out of the
    // destructor.
    std::filesystem::remove(name_.temporary, ec);
}

// Outside a run, the temporary file is synced, published under its final name, and then the folder
// is synced. In a run, only completed_ is set, so the destructor neither closes nor removes the
// file.
void RemittanceOutput::keep() {
    if (!inRun_) {
        text::syncFile(name_.temporary, name_.final);
        text::publishStaged(name_);
        text::syncFolder(std::filesystem::path(name_.final).parent_path().string());
    }
    completed_ = true;
}

void startFileProgress(Progress& progress, size_t records, const std::string& path) {
    // The label is reset to "..." before the maximum changes, and the real label follows.
    progress.setLabel("...");
    progress.setMaximum(static_cast<int>(records));
    progress.setLabel("Gerando arquivo " + path + "...");
}

std::string remittanceErrorMessage(const std::string& what, const std::string& error) {
    // "\r" breaks the dialog text into two lines.
    return "Não foi possível gerar o arquivo de remessa para " + what +
           "! \rOcorreu o seguinte erro: " + error;
}

}  // namespace nimbo::remittance
