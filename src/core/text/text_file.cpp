/*
 * Writes planner text files through a raw descriptor opened with O_EXCL, so an existing file is
 * never overwritten. Each write converts UTF-8 to Windows-1252 into a buffer, and the buffer is
 * written out when it reaches 64 KiB and on close(). The descriptor is owned by the object. Moves
 * hand it over and leave the source with -1, and close() reports errors that the destructor would
 * drop.
 */
#include "core/text/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

// Flush threshold: a buffer reaching 64 KiB is written out, so a record may span two writes.
constexpr size_t kFlushSize = 64 * 1024;

[[noreturn]] void failWriting(const std::string& path, int err) {
    throw Error(writeFailureMessage(path, err));
}

}  // namespace

TextFile::~TextFile() {
    // Closes without flushing: buffered data is written only by close().
    if (fd_ >= 0) ::close(fd_);
}

TextFile::TextFile(TextFile&& other) noexcept
    : fd_(other.fd_),
      path_(std::move(other.path_)),
      shownName_(std::move(other.shownName_)),
      buffer_(std::move(other.buffer_)) {
    // The source gives up the descriptor so only one object ever closes it.
    other.fd_ = -1;
}

TextFile& TextFile::operator=(TextFile&& other) noexcept {
    if (this != &other) {
        // The current descriptor is closed first and any bytes still in its buffer are dropped.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        shownName_ = std::move(other.shownName_);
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
    f.shownName_ = path;
    return f;
}

std::optional<TextFile> TextFile::createIfAbsent(const std::string& path,
                                                 const std::string& shownName) {
    TextFile f;
    // O_EXCL turns an existing file into EEXIST, reported as nullopt; any other failure throws.
    f.fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (f.fd_ < 0) {
        if (errno == EEXIST) return std::nullopt;
        throw Error("Não foi possível criar o arquivo " + shownName + ": " + std::strerror(errno));
    }
    f.path_ = path;
    f.shownName_ = shownName;
    return f;
}

void TextFile::write(std::string_view utf8) {
    if (fd_ < 0) throw Error("O arquivo " + shownName_ + " não está aberto.");
    // Printable ASCII is the same bytes in the code page and has nothing to clean: most
    // records are nothing else and go into the buffer as they are.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
        buffer_.append(utf8);
    else
        buffer_ += toCp1252(withoutControlCharacters(utf8));
    if (buffer_.size() >= kFlushSize) flush();
}

void TextFile::endRecord() {
    if (fd_ < 0) throw Error("O arquivo " + shownName_ + " não está aberto.");
    // CR LF ends each record, and is not passed through the control-character replacement.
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
        // write may take only part of the buffer, so the loop goes on from `done`; EINTR retries
        // the same write.
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            // The buffer is cleared before throwing, so a later close() does not try the same
            // bytes again.
            buffer_.clear();
            failWriting(shownName_, err);
        }
        done += static_cast<size_t>(n);
    }
    buffer_.clear();
}

void TextFile::close() {
    if (fd_ < 0) return;
    int err = 0;
    try {
        // A failed flush still closes the descriptor before the error propagates, so it is never
        // leaked.
        flush();
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
    // Errors from close itself are reported too, after the descriptor is marked closed.
    if (::close(fd_) != 0) err = errno;
    fd_ = -1;
    if (err != 0) failWriting(shownName_, err);
}

void createFolder(const std::string& folder) {
    std::error_code ec;
    if (folder.empty()) throw Error("Não foi possível criar a pasta \"\": nome vazio");
    // create_directories reports no error when the folder already exists.
    std::filesystem::create_directories(folder, ec);
    if (ec) throw Error("Não foi possível criar a pasta " + folder + ": " + ec.message());
}

std::string datedStem(const std::string& base, DateTime date) {
    std::string d = shortDateText(date);
    for (char& c : d)
        if (c == '/') c = '-';
    return base + "-" + d;
}

}  // namespace nimbo::text
