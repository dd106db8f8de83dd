#pragma once
// The files of one export run, published together with the recording of their orders.
//
// Each writer of the run writes its file under a temporary name in the export folder
// (staged_file.h), which reserves the final name. The run then records its orders and
// publishes (publish): one transaction writes the integration rows and marks the run's
// files as ready, and after its commit every file is renamed to its final name. So after
// any failure or crash, either the orders are recorded and their files are (or are about
// to be) under their final names, or no file of the run is under a final name and the
// orders are still pending.
//
// The database keeps the list of the run's files (NIMBO_VEN.PUBLICACAO_ARQUIVO): "G" while
// they are being written, "P" from the commit until renamed. A crash in the short time
// between the commit and the last rename leaves "P" rows: the company's next export
// finishes them before it starts (recoverRemittanceFiles); "G" rows are files of runs that
// never recorded anything, removed then. The run holds the company's export lock
// throughout, so no other run of the company is writing while that happens.
#include <functional>
#include <string>
#include <vector>

#include "core/text/staged_file.h"
#include "data/database.h"

namespace nimbo::remittance {

class RemittanceFiles {
  public:
    // Called at each step of the run's files ("reservado", "registrado", "confirmado",
    // "publicado", "concluido"), for tests that stop a run there.
    using StepHook = std::function<void(const char* step)>;

    RemittanceFiles(data::Database& db, double codigoEmpresa, StepHook hook = {});
    // A run that did not publish takes its temporaries and their rows away.
    ~RemittanceFiles();
    RemittanceFiles(const RemittanceFiles&) = delete;
    RemittanceFiles& operator=(const RemittanceFiles&) = delete;

    // A text file under the first free name stem.txt, stem_1.txt, ... of `folder` (which
    // must exist), open on its temporary.
    text::StagedTextFile reserveText(const std::string& folder, const std::string& stem);
    // The first free name stem + extension, stem_1 + extension, ... of `folder` (which must
    // exist), for a file the caller writes itself: its temporary is created empty.
    text::StagedName reserveUnique(const std::string& folder, const std::string& stem,
                                   const std::string& extension);

    // Makes every file durable, runs `record` (the integration rows) in one transaction with
    // the mark that the files are ready, commits, and renames the files to their final
    // names. Throws what `record` or the commit threw (nothing published, every temporary
    // removed when this object goes away); after the commit, throws Error naming a file that
    // could not be renamed (its orders stay recorded; the next export finishes it).
    void publish(const std::function<void()>& record);

    // The final paths, in the order the files were reserved.
    std::vector<std::string> paths() const;
    // True once publish committed the recording.
    bool committed() const { return committed_; }

  private:
    bool reserve(const text::StagedName& name, const std::function<bool()>& create);
    void step(const char* name) const {
        if (hook_) hook_(name);
    }

    data::Database& db_;
    double empresa_;
    StepHook hook_;
    std::vector<text::StagedName> files_;
    bool committed_ = false;
};

// Finishes what interrupted export runs of the company left: files whose orders were
// recorded get their final names, files of runs that recorded nothing are removed. Call it
// holding the company's export lock. Throws Error naming a file it could not rename.
void recoverRemittanceFiles(data::Database& db, double codigoEmpresa);

}  // namespace nimbo::remittance
