#pragma once
// What the PathFind and Roadnet writers share: the dated file in the export folder, the
// progress panel and the error message.
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "core/dialogs.h"
#include "core/progress.h"
#include "core/text/staged_file.h"
#include "data/database.h"
#include "routing/remittance/writer_result.h"

namespace nimbo::remittance {

// One output file of a writer, written under a temporary name (staged_file.h). The folder
// is created with its parents and the file takes the first free name base-dd-mm-yyyy.txt,
// base-dd-mm-yyyy_1.txt, ... (server date), or stem.txt, stem_1.txt, ... Alone the file
// gets its name when kept; in an export run the run gives it its name with the recording of
// the orders. A file the writer did not complete is removed when this goes away: an
// incomplete remittance must never reach the planner.
class RemittanceOutput {
  public:
    // The dated name of `base`.
    RemittanceOutput(data::Database& db, const std::string& folder, const std::string& base,
                     const DestinoArquivos& destino);
    // `stem` as it stands; the folder must exist.
    RemittanceOutput(const std::string& folder, const std::string& stem,
                     const DestinoArquivos& destino);
    ~RemittanceOutput();
    RemittanceOutput(const RemittanceOutput&) = delete;
    RemittanceOutput& operator=(const RemittanceOutput&) = delete;

    text::TextFile& file() { return file_; }
    // The name the file is published under.
    const std::string& path() const { return name_.final; }

    // Closes the file and keeps it; throws Error when it could not be written.
    void complete() {
        close();
        keep();
    }
    // For writers of several files: close them all (any failure leaves them all to be
    // removed), then keep them all.
    void close() { file_.close(); }
    void keep();

  private:
    RemittanceOutput(text::StagedTextFile staged, bool inRun);

    text::StagedName name_;
    text::TextFile file_;
    bool inRun_;
    bool completed_ = false;
};

// The progress panel at the start of a file: label "...", the bar's maximum, then
// "Gerando arquivo <path>...".
void startFileProgress(Progress& progress, size_t records, const std::string& path);

// Writes one record per row of `source` (already open) with `line(source)`, moving the bar
// to the row's index before it and letting the window repaint after it.
template <typename Source, typename Line>
void writeRows(Source& source, RemittanceOutput& out, Progress& progress, Line line) {
    for (int i = 0; !source.eof(); source.next(), ++i) {
        progress.setPosition(i);
        out.file().writeRecord(line(source));
        progress.repaint();
    }
}

// Closes a source, binds CODIGO_EMPRESA when the source has it, and opens it.
template <typename Source>
void openForCompany(Source& source, double codigoEmpresa) {
    source.close();
    if (source.hasParameter("CODIGO_EMPRESA")) source.bind("CODIGO_EMPRESA", codigoEmpresa);
    source.open();
}

// Adds a written file's path to the caller's list, when it keeps one.
inline void noteWritten(std::vector<std::string>* written, const std::string& path) {
    if (written) written->push_back(path);
}

// Writes one file base-dd-mm-yyyy.txt with one record per row of `source` (already open)
// and returns its path; the file is kept only when complete.
template <typename Source, typename Line>
std::string writeSourceFile(data::Database& db, Progress& progress, const std::string& folder,
                            const std::string& base, Source& source, Line line,
                            const DestinoArquivos& destino) {
    RemittanceOutput out(db, folder, base, destino);
    startFileProgress(progress, source.recordCount(), out.path());
    writeRows(source, out, progress, line);
    out.complete();
    source.close();
    return out.path();
}

// Runs a writer's work, which returns the path it wrote (or the paths, the recorded one
// first). Any error closes the writer's sources, shows the writer's message for `what`
// (kRemessaClientes, ...) and gives no name, so the run records nothing for a file that is
// not complete. The paths that came back are added to the destination's list.
template <typename Work, typename... Sources>
ResultadoEscritor guardWriter(Dialogs& dialogs, const char* what, const DestinoArquivos& destino,
                              Work work, Sources&... sources) {
    std::vector<std::string> paths;
    try {
        if constexpr (std::is_convertible_v<decltype(work()), std::string>)
            paths.push_back(work());
        else
            paths = work();
    } catch (const std::exception& e) {
        (sources.close(), ...);
        dialogs.error(remittanceErrorMessage(what, e.what()));
        return std::nullopt;
    }
    for (const std::string& p : paths) noteWritten(destino.gerados, p);
    return paths.front();
}

}  // namespace nimbo::remittance
