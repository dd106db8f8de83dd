#pragma once
// Dialogs of the windows: message boxes with the ERP's icons and Portuguese buttons, and
// the file choosers.
#include <QPointer>
#include <QWidget>

#include "core/dialogs.h"

namespace nimbo::ui {

class QtDialogs : public Dialogs {
  public:
    // Boxes and choosers open over `parent` (may be null: over the active window).
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}

    void information(const std::string& text) override;
    void warning(const std::string& text) override;
    void error(const std::string& text) override;
    bool confirm(const std::string& text) override;
    std::string openFileName(const std::string& title, const std::vector<FileType>& types) override;
    // Does not ask about replacing an existing file: the logic asks in its own words.
    std::string saveFileName(const std::string& title, const std::vector<FileType>& types) override;

  private:
    QWidget* parentWidget() const;

    QPointer<QWidget> parent_;
};

// The name filter a file type shows ("Excel XLSX (*.xlsx)"); the type's pattern is added when
// the description does not carry one.
QString nameFilter(const FileType& type);
// "xlsx" for a pattern "*.XLSX"; empty when the pattern names no single extension.
QString defaultSuffix(const FileType& type);
// A bare file name (no extension) gets the suffix; any other name is left as it stands.
QString withDefaultSuffix(const QString& fileName, const QString& suffix);

}  // namespace nimbo::ui
