#pragma once
// Reads files written by the office writers back through read_workbook.py (xlrd, openpyxl), and
// scratch folders to write them in.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nimbo::office::testing {

struct ReadCell {
    std::string kind;  // text, number, date, blank, other
    std::string format;
    std::string value;  // text as is; numbers as Python's repr
    double number() const;
};

struct ReadWorkbook {
    int sheets = 0;
    std::string sheetName;
    std::map<int, int> widths;  // column -> width in 1/256 of a character
    std::map<std::pair<int, int>, ReadCell> cells;
    std::vector<std::string> log;  // the reader's complaints
};

// mode: "xls" or "xlsx".
ReadWorkbook readWorkbook(const std::string& mode, const std::filesystem::path& file);

struct StreamDigest {
    long long size = -1;
    unsigned long crc = 0;
    std::vector<std::string> log;
};

// The Workbook stream of a compound file as xlrd's compound-file reader sees it.
StreamDigest readCompoundStream(const std::filesystem::path& file);

// A fresh folder under the test temp folder, removed with everything in it at the end.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::vector<std::string> entries() const;  // names in the folder, sorted

  private:
    std::filesystem::path path_;
};

}  // namespace nimbo::office::testing
