// Session locks of the embedded database: an exclusive flock on "<name>.lock" in the
// database's folder. A flock belongs to the open file, so two connections of one program
// exclude each other just as two programs do, and the system lets it go when the program
// holding it ends, however it ends. A database in memory has no folder and no other
// program: its locks are names kept in this process.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>

#include "core/errors.h"
#include "data/sqlite/sqlite_backend.h"

namespace nimbo::data {
namespace {

class FileLock : public SessionLock {
  public:
    explicit FileLock(int fd) : fd_(fd) {}
    ~FileLock() override { ::close(fd_); }  // closing the file lets the lock go

  private:
    int fd_;
};

std::mutex& memoryLocksMutex() {
    static std::mutex m;
    return m;
}
std::set<std::string>& memoryLocks() {
    static std::set<std::string> names;
    return names;
}

class MemoryLock : public SessionLock {
  public:
    explicit MemoryLock(std::string key) : key_(std::move(key)) {}
    ~MemoryLock() override {
        std::lock_guard<std::mutex> guard(memoryLocksMutex());
        memoryLocks().erase(key_);
    }

  private:
    std::string key_;
};

// The name as a file name: letters, digits, "-" and "_" kept, anything else "_".
std::string fileNameOf(const std::string& name) {
    std::string out;
    for (unsigned char c : name)
        out += (std::isalnum(c) || c == '-' || c == '_') ? static_cast<char>(c) : '_';
    return out + ".lock";
}

}  // namespace

std::unique_ptr<SessionLock> SqliteBackend::tryLock(const std::string& name) {
    const char* main = sqlite3_db_filename(db_, "main");
    if (!main || !*main) {
        const std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(db_)) + "/" + name;
        std::lock_guard<std::mutex> guard(memoryLocksMutex());
        if (!memoryLocks().insert(key).second) return nullptr;
        return std::make_unique<MemoryLock>(key);
    }
    const std::string path =
        (std::filesystem::path(main).parent_path() / fileNameOf(name)).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        throw DatabaseError("Não foi possível abrir o arquivo de bloqueio " + path + ": " +
                            std::strerror(errno));
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return nullptr;
        throw DatabaseError("Não foi possível bloquear o arquivo " + path + ": " +
                            std::strerror(err));
    }
    return std::make_unique<FileLock>(fd);
}

}  // namespace nimbo::data
