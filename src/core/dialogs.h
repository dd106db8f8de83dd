#pragma once
// How the logic talks to the person: message boxes and file choosers. Windows give a Qt
// implementation; the batch command a console one; tests a scripted one.
#include <string>
#include <vector>

namespace nimbo {

struct FileType {
    std::string description;  // "Excel XLSX (*.xlsx)"
    std::string pattern;      // "*.XLSX"
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual void information(const std::string& text) = 0;
    virtual void warning(const std::string& text) = 0;
    virtual void error(const std::string& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // Empty text when cancelled. `selectedType` is the index of the type chosen first; a
    // bare name gets the extension of the chosen type.
    virtual std::string openFileName(const std::string& title,
                                     const std::vector<FileType>& types) = 0;
    virtual std::string saveFileName(const std::string& title,
                                     const std::vector<FileType>& types) = 0;
};

}  // namespace nimbo
