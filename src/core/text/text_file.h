#pragma once
// Text files for the planners: Windows-1252, one record per line ended by CR LF, created
// new and never written over an existing file.
#include <optional>
#include <string>
#include <string_view>

#include "core/datetime.h"

namespace nimbo::text {

class TextFile {
  public:
    TextFile() = default;
    ~TextFile();
    TextFile(TextFile&& other) noexcept;
    TextFile& operator=(TextFile&& other) noexcept;
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Creates the file; throws Error when it exists already or cannot be created.
    static TextFile createNew(const std::string& path);
    // The same, with nullopt when the file exists already; messages name the file
    // `shownName` (the name a temporary file will be published under).
    static std::optional<TextFile> createIfAbsent(const std::string& path,
                                                  const std::string& shownName);

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    // UTF-8 text, written in Windows-1252. A control character inside it is written as a
    // blank, so a value never splits a record.
    void write(std::string_view utf8);
    void endRecord();
    void writeRecord(std::string_view utf8);

    // Writes what is pending and closes; throws Error when the data could not be written.
    void close();

  private:
    void flush();

    int fd_ = -1;
    std::string path_;
    std::string shownName_;
    std::string buffer_;
};

// Creates `folder` with every missing parent; throws Error naming it on failure.
void createFolder(const std::string& folder);

// The name of a dated remittance file without its extension: base, "-", and the date in
// the short date format with every "/" replaced by "-" ("REMESSA_PEDIDO-14-12-2026").
std::string datedStem(const std::string& base, DateTime date);

}  // namespace nimbo::text
