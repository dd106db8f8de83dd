/*
 * Implements the Dialogs calls with QMessageBox and QFileDialog, each run through execModal so a
 * ModalRunner can answer it. Message boxes are parented to the given widget, or else to the active
 * window. The file choosers turn FileType lists into name filters, and when saving they give a
 * bare name the suffix of the chosen type.
 */
#include "ui/common/qt_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include "ui/common/modal.h"

namespace nimbo::ui {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Returns the button the person pressed.
QMessageBox::StandardButton messageBox(QWidget* parent, QMessageBox::Icon icon,
                                       const QString& title, const std::string& text, bool yesNo) {
    // The box starts with no buttons so only the ones added below exist; Enter answers the default
    // and Escape the escape button.
    QMessageBox box(icon, title, qs(text), QMessageBox::NoButton, parent);
    if (yesNo) {
        box.addButton(QMessageBox::Yes)->setText(QString::fromUtf8("&Sim"));
        box.addButton(QMessageBox::No)->setText(QString::fromUtf8("&Não"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.addButton(QMessageBox::Ok)->setText("OK");
        box.setDefaultButton(QMessageBox::Ok);
    }
    execModal(box);
    // Closing the box by its title bar counts as the escape button (No, or OK).
    return box.standardButton(box.clickedButton());
}

QStringList nameFilters(const std::vector<FileType>& types) {
    QStringList out;
    for (const FileType& t : types) out << nameFilter(t);
    return out;
}

}  // namespace

QString nameFilter(const FileType& type) {
    QString d = qs(type.description);
    // A description that already holds a parenthesised pattern is used as it is: "Excel XLSX
    // (*.xlsx)" stays unchanged, while "Text" with "*.txt" becomes "Text (*.txt)".
    if (d.contains('(') && d.contains(')')) return d;
    return d + " (" + qs(type.pattern) + ")";
}

QString defaultSuffix(const FileType& type) {
    // Only a single plain "*.ext" pattern gives a suffix, lower-cased: "*.XLSX" gives "xlsx",
    // while "*.*" or "*.a;*.b" give none.
    static const QRegularExpression single(R"(^\*\.([A-Za-z0-9_]+)$)");
    auto m = single.match(qs(type.pattern).trimmed());
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

QString withDefaultSuffix(const QString& fileName, const QString& suffix) {
    if (fileName.isEmpty() || suffix.isEmpty()) return fileName;
    // A name that already has an extension is left alone, and "report." loses its trailing dot
    // before the suffix, giving "report.xlsx".
    if (!QFileInfo(fileName).suffix().isEmpty()) return fileName;
    QString name = fileName;
    if (name.endsWith('.')) name.chop(1);
    return name + "." + suffix;
}

QWidget* QtDialogs::parentWidget() const {
    if (parent_) return parent_;
    // With no parent given, the active window becomes the parent; it may be null, which gives a
    // top-level dialog.
    return QApplication::activeWindow();
}

void QtDialogs::information(const std::string& text) {
    messageBox(parentWidget(), QMessageBox::Information, QString::fromUtf8("Informação"), text,
               false);
}

void QtDialogs::warning(const std::string& text) {
    messageBox(parentWidget(), QMessageBox::Warning, QString::fromUtf8("Aviso"), text, false);
}

void QtDialogs::error(const std::string& text) {
    messageBox(parentWidget(), QMessageBox::Critical, QString::fromUtf8("Erro"), text, false);
}

bool QtDialogs::confirm(const std::string& text) {
    return messageBox(parentWidget(), QMessageBox::Question, QString::fromUtf8("Confirmação"), text,
                      true) == QMessageBox::Yes;
}

std::string QtDialogs::openFileName(const std::string& title, const std::vector<FileType>& types) {
    QFileDialog dialog(parentWidget(), qs(title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!types.empty()) dialog.setNameFilters(nameFilters(types));
    // A cancelled or empty choice returns an empty string.
    if (execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first().toStdString();
}

std::string QtDialogs::saveFileName(const std::string& title, const std::vector<FileType>& types) {
    QFileDialog dialog(parentWidget(), qs(title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Overwriting is not confirmed here; callers such as EscolheArquivoExcel ask for themselves.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = nameFilters(types);
    auto suffixOf = [&](const QString& filter) {
        // The filters line up index for index with the types, so a filter's position finds its
        // FileType; an unknown filter gives no suffix.
        qsizetype i = filters.indexOf(filter);
        return i < 0 ? QString() : defaultSuffix(types[static_cast<size_t>(i)]);
    };
    if (!types.empty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
        dialog.setDefaultSuffix(defaultSuffix(types.front()));
        // Switching the type in the dialog switches the default suffix to match.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&](const QString& f) { dialog.setDefaultSuffix(suffixOf(f)); });
    }
    if (execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // Native choosers do not all honour the default suffix: make sure a bare name gets the
    // extension of the type the person chose.
    QString file =
        withDefaultSuffix(dialog.selectedFiles().first(), suffixOf(dialog.selectedNameFilter()));
    return file.toStdString();
}

}  // namespace nimbo::ui
