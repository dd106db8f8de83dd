/*
 * Turns a RowSetModel into tab-separated text and puts it on the clipboard. gridText chooses the
 * visible non-tick columns once and uses that same list for the caption line and for each row, so
 * the fields stay aligned.
 */
#include "ui/common/grid_clipboard.h"

#include <QApplication>
#include <QClipboard>

namespace nimbo::ui {
namespace {

// Tabs and line breaks inside a value would shift the columns of the pasted table.
QString field(QString text) {
    text.replace('\t', ' ').replace('\r', ' ').replace('\n', ' ');
    return text;
}

}  // namespace

QString gridText(const RowSetModel& model) {
    QString out;
    std::vector<int> shown;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.column(c).visible && !model.isTickColumn(c)) shown.push_back(c);
    QStringList line;
    for (int c : shown) line << field(QString::fromStdString(model.column(c).caption));
    out += line.join('\t') + '\n';
    // With no rows the text is the caption line alone, and each line ends in a newline.
    for (int r = 0; r < model.rowCount(); ++r) {
        line.clear();
        for (int c : shown) line << field(model.displayText(r, c));
        out += line.join('\t') + '\n';
    }
    return out;
}

void copyGridToClipboard(const GridView& grid) {
    QApplication::clipboard()->setText(gridText(*grid.model()));
}

}  // namespace nimbo::ui
