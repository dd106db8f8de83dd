/*
 * Replaces a file in one step. publishFile has createTempFile reserve a fresh name beside the
 * target and lets the caller's function fill it (writeWholeFile can do that for a byte string). It
 * then syncs the file and renames it over the target. Any failure removes the temporary file and
 * rethrows, so the target keeps its old content.
 */
#include "office/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "core/errors.h"
#include "core/file_errors.h"
#include "core/text/staged_file.h"

namespace nimbo::office {
namespace {

// Short on purpose: the chosen name may already be close to the file system's limit.
std::string tempNameIn(const std::filesystem::path& folder) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return (folder / (".nimbo-" + std::string(suffix, 12) + ".tmp")).string();
}

// Opens a new file that nobody else can have created; the mode follows the umask like any
// file the user saves.
std::string createTempFile(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    for (int attempt = 0;; ++attempt) {
        std::string temp = tempNameIn(folder);
        // O_EXCL makes open fail with EEXIST if the name is already taken, so the temporary name
        // is never shared with another file.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return temp;
        }
        // A name clash retries with a new random name, up to seventeen tries in all; any other
        // error stops at once.
        if (errno != EEXIST || attempt == 16) throw Error(writeFailureMessage(path, errno));
    }
}

}  // namespace

void writeWholeFile(const std::string& filePath, std::string_view bytes,
                    const std::string& shownName) {
    const int fd = ::open(filePath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) throw Error(writeFailureMessage(shownName, errno));
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            // errno is saved before close, which may overwrite it.
            const int writeError = errno;
            ::close(fd);
            throw Error(writeFailureMessage(shownName, writeError));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(fd) != 0) throw Error(writeFailureMessage(shownName, errno));
}

void publishFile(const std::string& path,
                 const std::function<void(const std::string& tempPath)>& writeTemp) {
    const std::string temp = createTempFile(path);
    try {
        writeTemp(temp);
        text::syncFile(temp, path);
        // rename replaces the target in one step only within one file system, hence the temporary
        // file in the same folder.
        if (::rename(temp.c_str(), path.c_str()) != 0)
            throw Error(writeFailureMessage(path, errno));
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
}

}  // namespace nimbo::office
