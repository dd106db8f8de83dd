/*
 * Keeps each run's temporary files and their NIMBO_VEN.PUBLICACAO_ARQUIVO rows in step. reserve
 * inserts a 'G' row before creating the temporary and removes that row when creation fails.
 * publish syncs the files, marks them 'P' in the caller's transaction, then renames them and
 * deletes their rows. The destructor clears what an uncommitted run left. recoverRemittanceFiles
 * replays the same ending from the rows alone.
 */
#include "routing/remittance/remittance_files.h"

#include <unistd.h>

#include <exception>
#include <filesystem>
#include <set>

#include "core/errors.h"
#include "data/query.h"
#include "data/transaction.h"

namespace nimbo::remittance {
namespace {

namespace fs = std::filesystem;

// Used only to tell a name already in the table apart from other insert failures.
bool rowExists(data::Database& db, const std::string& temporary) {
    data::Query q(db,
                  "SELECT 1 AS OK FROM NIMBO_VEN.PUBLICACAO_ARQUIVO"
                  " WHERE ARQUIVO_TEMPORARIO = :T");
    q.bind("T", temporary);
    q.open();
    return !q.eof();
}

void deleteRow(data::Database& db, const std::string& temporary) {
    data::executeSql(db, "DELETE FROM NIMBO_VEN.PUBLICACAO_ARQUIVO WHERE ARQUIVO_TEMPORARIO = :T",
                     {{"T", temporary}});
}

void removeFile(const std::string& path) {
    // The error_code overload keeps a missing or undeletable temporary from throwing, which
    // matters in the destructor.
    std::error_code ec;
    fs::remove(path, ec);
}

std::string folderOf(const std::string& path) {
    return fs::path(path).parent_path().string();
}

std::string notPublished(const std::string& finalPath, const std::string& reason) {
    return "Os pedidos foram registrados como enviados, mas o arquivo " + finalPath +
           " não pôde receber o seu nome na pasta de exportação (" + reason +
           "). A próxima exportação da empresa conclui a entrega dele.";
}

}  // namespace

RemittanceFiles::RemittanceFiles(data::Database& db, double codigoEmpresa, StepHook hook)
    : db_(db), empresa_(codigoEmpresa), hook_(std::move(hook)) {}

RemittanceFiles::~RemittanceFiles() {
    // After the commit, the files and rows belong to publish or to recovery, so nothing is
    // removed.
    if (committed_) return;
    for (const text::StagedName& f : files_) {
        removeFile(f.temporary);
        try {
            deleteRow(db_, f.temporary);
        } catch (...) {
            // The company's next export removes what the row still names.
        }
    }
}

// The row goes in before the file is made: a crash between the two leaves a row without
// a file, which the next export simply drops, never a file nobody knows of.
bool RemittanceFiles::reserve(const text::StagedName& name, const std::function<bool()>& create) {
    try {
        data::executeSql(db_,
                         "INSERT INTO NIMBO_VEN.PUBLICACAO_ARQUIVO (ARQUIVO_TEMPORARIO,"
                         " ARQUIVO_FINAL, CODIGO_EMPRESA, SITUACAO) VALUES (:T, :F, :E, 'G')",
                         {{"T", name.temporary}, {"F", name.final}, {"E", empresa_}});
    } catch (const DatabaseError&) {
        // Another run may have taken the name. When even asking fails (the connection is
        // gone), the insert's own error is the one to tell.
        const std::exception_ptr refused = std::current_exception();
        // The insert's exception was captured just above, so a failing lookup rethrows it instead
        // of its own error.
        bool taken = false;
        try {
            taken = rowExists(db_, name.temporary);
        } catch (const DatabaseError&) {
            std::rethrow_exception(refused);
        }
        // False tells reserveUniqueName's callback that this name is taken; any other failure of
        // the insert is rethrown as it was.
        if (taken) return false;
        throw;
    }
    bool created = false;
    try {
        created = create();
    } catch (...) {
        // The row is removed before the creation error goes on, so a failed attempt leaves no row.
        deleteRow(db_, name.temporary);
        throw;
    }
    // Creation refused, e.g. a file already on disk under that name: the row goes and false
    // reports the name as taken.
    if (!created) {
        deleteRow(db_, name.temporary);
        return false;
    }
    // Only names whose row and file both exist are tracked, so cleanup never touches another run's
    // files.
    files_.push_back(name);
    step("reservado");
    return true;
}

text::StagedTextFile RemittanceFiles::reserveText(const std::string& folder,
                                                  const std::string& stem) {
    // Set only by the attempt that succeeds; refused names leave it untouched.
    text::TextFile file;
    text::StagedName name =
        text::reserveUniqueName(folder, stem, ".txt", [&](const text::StagedName& n) {
            return reserve(n, [&] {
                std::optional<text::TextFile> f =
                    text::TextFile::createIfAbsent(n.temporary, n.final);
                if (!f) return false;
                file = std::move(*f);
                return true;
            });
        });
    return {std::move(name), std::move(file)};
}

text::StagedName RemittanceFiles::reserveUnique(const std::string& folder, const std::string& stem,
                                                const std::string& extension) {
    return text::reserveUniqueName(folder, stem, extension, [&](const text::StagedName& n) {
        return reserve(n, [&] { return text::createTemporary(n); });
    });
}

void RemittanceFiles::publish(const std::function<void()>& record) {
    // The contents are made durable before the 'P' mark commits, so recovery never renames a
    // partial file.
    for (const text::StagedName& f : files_) text::syncFile(f.temporary, f.final);
    {
        data::Transaction t(db_);
        // If record or an update throws, commit is never reached and committed_ stays false, so
        // the destructor removes the temporaries.
        record();
        for (const text::StagedName& f : files_)
            data::executeSql(db_,
                             "UPDATE NIMBO_VEN.PUBLICACAO_ARQUIVO SET SITUACAO = 'P'"
                             " WHERE ARQUIVO_TEMPORARIO = :T",
                             {{"T", f.temporary}});
        step("registrado");
        t.commit();
    }
    committed_ = true;
    step("confirmado");

    std::string failure;
    std::set<std::string> folders;
    std::vector<const text::StagedName*> published;
    // Each file is tried even after one fails, and only the first failure becomes the message.
    for (const text::StagedName& f : files_) {
        try {
            text::publishStaged(f);
            published.push_back(&f);
            folders.insert(folderOf(f.final));
            step("publicado");
        } catch (const std::exception& e) {
            if (failure.empty()) failure = notPublished(f.final, e.what());
        }
    }
    // The set syncs each folder once, after all renames, so the new names are durable before the
    // rows go.
    for (const std::string& folder : folders) text::syncFolder(folder);
    // Only published files lose their row. An unrenamed file keeps 'P' for recoverRemittanceFiles.
    for (const text::StagedName* f : published) {
        try {
            deleteRow(db_, f->temporary);
        } catch (...) {
            // A row left behind names a file already published: the next export drops it.
        }
    }
    step("concluido");
    // Thrown only after the remaining files and rows were handled.
    if (!failure.empty()) throw Error(failure);
}

std::vector<std::string> RemittanceFiles::paths() const {
    std::vector<std::string> out;
    // These are final names even before publish, when the files still sit under their temporaries.
    for (const text::StagedName& f : files_) out.push_back(f.final);
    return out;
}

void recoverRemittanceFiles(data::Database& db, double codigoEmpresa) {
    data::Query q(db,
                  "SELECT ARQUIVO_TEMPORARIO, ARQUIVO_FINAL, SITUACAO"
                  " FROM NIMBO_VEN.PUBLICACAO_ARQUIVO WHERE CODIGO_EMPRESA = :E"
                  " ORDER BY ARQUIVO_TEMPORARIO");
    q.bind("E", codigoEmpresa);
    q.open();
    std::vector<text::StagedName> toPublish, toRemove;
    for (; !q.eof(); q.next()) {
        text::StagedName f{q.field("ARQUIVO_TEMPORARIO").asString(),
                           q.field("ARQUIVO_FINAL").asString()};
        (q.field("SITUACAO").asString() == "P" ? toPublish : toRemove).push_back(std::move(f));
    }
    std::set<std::string> folders;
    for (const text::StagedName& f : toPublish) {
        std::error_code ec;
        // A 'P' row whose temporary is gone, e.g. renamed just before a crash, only has its row
        // deleted.
        if (fs::exists(f.temporary, ec)) {
            try {
                text::publishStaged(f);
            } catch (const std::exception& e) {
                // The first rename failure stops recovery; rows not yet reached stay for the next
                // export.
                throw Error(notPublished(f.final, e.what()));
            }
            folders.insert(folderOf(f.final));
        }
        deleteRow(db, f.temporary);
    }
    for (const std::string& folder : folders) text::syncFolder(folder);
    for (const text::StagedName& f : toRemove) {
        // The row goes even if the file could not be removed, since removeFile ignores errors.
        removeFile(f.temporary);
        deleteRow(db, f.temporary);
    }
}

}  // namespace nimbo::remittance
