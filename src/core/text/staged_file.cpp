/*
 * Writes files under a hidden temporary name in the target folder and publishes them by rename.
 * reserveUniqueName walks stem, stem_1, stem_2 and so on. It skips any name whose final or
 * temporary path is already present and lets the caller's reserve callback claim the temporary
 * through an exclusive create. That exclusive create settles races between writers. syncFile,
 * publishStaged and syncFolder then make the content durable, rename it into place and make the
 * new name durable.
 */
#include "core/text/staged_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "core/errors.h"
#include "core/file_errors.h"

namespace nimbo::text {
namespace {

namespace fs = std::filesystem;

// fs::exists follows links, so a dangling link reads as absent; is_symlink catches it. Query
// errors count as absent, leaving the exclusive create to decide.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec) || fs::is_symlink(path, ec);
}

}  // namespace

std::string temporaryPathOf(const std::string& finalPath) {
    const fs::path p(finalPath);
    // "/out/a.txt" gives "/out/.a.txt.tmp". Staying in the same folder keeps the later rename on
    // one file system.
    return (p.parent_path() / ("." + p.filename().string() + ".tmp")).string();
}

StagedName reserveUniqueName(const std::string& folder, const std::string& stem,
                             const std::string& extension,
                             const std::function<bool(const StagedName&)>& reserve) {
    const fs::path dir(folder);
    // At most 100000 names are tried, stem itself then "_1" to "_99999", before giving up.
    for (int n = 0; n < 100000; ++n) {
        const std::string name = stem + (n == 0 ? "" : "_" + std::to_string(n)) + extension;
        const std::string path = (dir / name).string();
        StagedName staged{temporaryPathOf(path), path};
        // Only a hint; a writer can still take the name before reserve runs, which is why reserve
        // may answer false.
        if (exists(staged.final) || exists(staged.temporary)) continue;
        if (reserve(staged)) return staged;
    }
    throw Error("Não foi possível escolher um nome livre para " + stem + " em " + folder);
}

bool createTemporary(const StagedName& name) {
    // O_EXCL makes creation fail when the name exists, so only one writer can create a given
    // temporary. The empty file is left behind as the reservation.
    const int fd = ::open(name.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw Error(writeFailureMessage(name.final, errno));
    }
    ::close(fd);
    return true;
}

StagedTextFile reserveUniqueTextFile(const std::string& folder, const std::string& stem) {
    TextFile file;
    // The callback moves the opened file out to the outer variable, since reserveUniqueName
    // returns only the name.
    StagedName name = reserveUniqueName(folder, stem, ".txt", [&](const StagedName& n) {
        std::optional<TextFile> f = TextFile::createIfAbsent(n.temporary, n.final);
        if (!f) return false;
        file = std::move(*f);
        return true;
    });
    return {std::move(name), std::move(file)};
}

void syncFile(const std::string& path, const std::string& shownName) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw Error(writeFailureMessage(shownName, errno));
    const bool synced = ::fsync(fd) == 0;
    // errno is saved before close, which may overwrite it.
    const int err = errno;
    ::close(fd);
    if (!synced) throw Error(writeFailureMessage(shownName, err));
}

void syncFolder(const std::string& folder) {
    // An empty folder means the current directory.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void publishStaged(const StagedName& name) {
    // On POSIX, rename replaces an existing final file in one step.
    if (std::rename(name.temporary.c_str(), name.final.c_str()) != 0)
        throw Error(writeFailureMessage(name.final, errno));
}

}  // namespace nimbo::text
