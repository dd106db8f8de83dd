#include "core/text/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/errors.h"
#include "core/file_errors.h"
#include "core/text/cp1252.h"
#include "core/text/date_format.h"
#include "core/text/text_cleaning.h"

namespace nimbo::text {
namespace {

constexpr size_t kFlushSize = 64 * 1024;

[[noreturn]] void failWriting(const std::string& path, int err) {
    throw Error(writeFailureMessage(path, err));
}

}  // namespace

TextFile::~TextFile() {
    if (fd_ >= 0) ::close(fd_);
}

TextFile::TextFile(TextFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), buffer_(std::move(other.buffer_)) {
    other.fd_ = -1;
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        buffer_ = std::move(other.buffer_);
        other.fd_ = -1;
    }
    return *this;
}

TextFile TextFile::createNew(const std::string& path) {
    TextFile f;
    f.fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (f.fd_ < 0)
        throw Error("Não foi possível criar o arquivo " + path + ": " + std::strerror(errno));
    f.path_ = path;
    return f;
}

void TextFile::write(std::string_view utf8) {
    if (fd_ < 0) throw Error("O arquivo " + path_ + " não está aberto.");
    buffer_ += toCp1252(withoutControlCharacters(utf8));
    if (buffer_.size() >= kFlushSize) flush();
}

void TextFile::endRecord() {
    if (fd_ < 0) throw Error("O arquivo " + path_ + " não está aberto.");
    buffer_ += "\r\n";
    if (buffer_.size() >= kFlushSize) flush();
}

void TextFile::writeRecord(std::string_view utf8) {
    write(utf8);
    endRecord();
}

void TextFile::flush() {
    size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            buffer_.clear();
            failWriting(path_, err);
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
}

void TextFile::close() {
    if (fd_ < 0) return;
    int err = 0;
    try {
        flush();
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
    if (::close(fd_) != 0) err = errno;
    fd_ = -1;
    if (err != 0) failWriting(path_, err);
}

void createFolder(const std::string& folder) {
    std::error_code ec;
    if (folder.empty()) throw Error("Não foi possível criar a pasta \"\": nome vazio");
    std::filesystem::create_directories(folder, ec);
    if (ec) throw Error("Não foi possível criar a pasta " + folder + ": " + ec.message());
}

TextFile createUniqueTextFile(const std::string& folder, const std::string& stem) {
    const std::filesystem::path dir(folder);
    for (int n = 0; n < 100000; ++n) {
        const std::string name = stem + (n == 0 ? "" : "_" + std::to_string(n)) + ".txt";
        const std::string path = (dir / name).string();
        std::error_code ec;
        if (std::filesystem::exists(path, ec) || std::filesystem::is_symlink(path, ec)) continue;
        try {
            return TextFile::createNew(path);
        } catch (const Error&) {
            // Another writer took the name between the check and the creation: next one.
            if (std::filesystem::exists(path, ec)) continue;
            throw;
        }
    }
    throw Error("Não foi possível escolher um nome livre para " + stem + " em " + folder);
}

std::string datedStem(const std::string& base, DateTime date) {
    std::string d = shortDateText(date);
    for (char& c : d)
        if (c == '/') c = '-';
    return base + "-" + d;
}

}  // namespace nimbo::text
