#pragma once
// Prints a grid as it stands: the rows its filter shows and its shown columns under their
// captions, on A4 landscape (margins 12.7 mm, header and footer 6.35 mm from the edges), the
// columns stretched or shrunk together to the page width.
#include <QPageLayout>
#include <QPrinter>
#include <QString>

#include "ui/common/print_output.h"
#include "ui/common/row_set_model.h"

namespace nimbo::ui {

class GridPrinter {
  public:
    explicit GridPrinter(const RowSetModel& model, QString title = {})
        : model_(model), title_(std::move(title)) {}

    static QPageLayout pageLayout();
    // Draws every page; throws nimbo::Error when the printer cannot start.
    void render(QPrinter& printer) const;
    // Preview (maximised) from which the person prints, the print dialog, or a PDF file.
    void print(PrintTarget target, const QString& pdfPath = {}, QWidget* parent = nullptr) const;

    // Width of each shown column on the page, in device pixels of `printer` (hidden columns
    // get 0). They add up to the page width.
    std::vector<double> columnWidths(const QPrinter& printer) const;

  private:
    const RowSetModel& model_;
    QString title_;
};

}  // namespace nimbo::ui
