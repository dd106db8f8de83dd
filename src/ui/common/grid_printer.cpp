/*
 * Prints a RowSetModel as a table on A4 landscape pages. columnWidths gives each visible column a
 * natural width, from its set width or its measured text, and scales them all to the paint width.
 * render draws each page at those widths: a title strip, a page-number strip, the captions and
 * then the rows. print hands render to runPrintJob, so preview, printer and PDF share one drawing.
 */
#include "ui/common/grid_printer.h"

#include <QPainter>
#include <algorithm>
#include <numeric>

#include "core/errors.h"

namespace nimbo::ui {
namespace {

// The band between the page margin and the header or footer line.
constexpr double kMarginMm = 12.7;
constexpr double kHeaderFooterMm = 6.35;

QFont gridFont(bool bold = false) {
    QFont f;
    f.setPointSize(8);
    f.setBold(bold);
    return f;
}

}  // namespace

// The top and bottom margins cover only the 6.35 mm band. render keeps another kMarginMm -
// kHeaderFooterMm above and below the grid and draws the title and page number there.
QPageLayout GridPrinter::pageLayout() {
    // The page is laid out from the header and footer positions; the grid itself keeps
    // 12.7 mm from every edge.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                       QMarginsF(kMarginMm, kHeaderFooterMm, kMarginMm, kHeaderFooterMm),
                       QPageLayout::Millimeter);
}

std::vector<double> GridPrinter::columnWidths(const QPrinter& printer) const {
    const double pageWidth = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    // Printer font metrics put the measured widths in the printer's device pixels, the same unit
    // as pageWidth.
    QFontMetricsF fm(gridFont(), const_cast<QPrinter*>(&printer));
    QFontMetricsF bold(gridFont(true), const_cast<QPrinter*>(&printer));
    const int n = model_.columnCount();
    std::vector<double> natural(static_cast<size_t>(n), 0.0);
    const int sample = std::min(model_.rowCount(), 200);
    for (int c = 0; c < n; ++c) {
        const ColumnSpec& spec = model_.column(c);
        if (!spec.visible) continue;
        double w;
        if (spec.width > 0) {
            // Screen pixels to printer pixels at the usual 96 dpi.
            w = spec.width * printer.resolution() / 96.0;
        } else {
            // Otherwise the width is the wider of the bold caption and the first 200 rows' text,
            // plus two average characters.
            w = bold.horizontalAdvance(QString::fromStdString(spec.caption));
            for (int r = 0; r < sample; ++r)
                w = std::max(w, fm.horizontalAdvance(model_.displayText(r, c)));
            w += fm.averageCharWidth() * 2;
        }
        // A tick column is at least one and a half lines wide so its box fits, and every column
        // gets at least three average characters.
        if (model_.isTickColumn(c)) w = std::max(w, fm.height() * 1.5);
        natural[static_cast<size_t>(c)] = std::max(w, fm.averageCharWidth() * 3);
    }
    const double total = std::accumulate(natural.begin(), natural.end(), 0.0);
    // One factor scales all widths so they add up to the page width: 300 and 100 on a 2000-pixel
    // page become 1500 and 500. Hidden columns stay 0, which render takes as a column to skip.
    if (total > 0)
        for (double& w : natural) w *= pageWidth / total;
    return natural;
}

void GridPrinter::render(QPrinter& printer) const {
    QPainter p;
    if (!p.begin(&printer)) throw Error("Não foi possível iniciar a impressão da grade.");
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    const double mm = printer.resolution() / 25.4;
    // The title strip runs from the top of the paint area down to top; the page-number strip runs
    // from bottom to the end of the page.
    const double top = (kMarginMm - kHeaderFooterMm) * mm;
    const double bottom = paint.height() - (kMarginMm - kHeaderFooterMm) * mm;
    const std::vector<double> widths = columnWidths(printer);
    const QFont font = gridFont();
    const QFont captionFont = gridFont(true);
    QFontMetricsF fm(font, &printer);
    const double rowHeight = fm.height() * 1.4;
    const double pad = fm.averageCharWidth() / 2;
    const QPen gridPen(QColor(160, 160, 160), mm * 0.15);
    const QPen textPen(Qt::black);

    int page = 0;
    double y = 0;
    // startPage and the row loop share page and y. startPage opens a new printer page except on
    // the first call, draws the title, page number and captions, and leaves y under the captions.
    auto startPage = [&] {
        if (page > 0) printer.newPage();
        ++page;
        p.setFont(font);
        p.setPen(textPen);
        if (!title_.isEmpty())
            p.drawText(QRectF(0, 0, paint.width(), top), Qt::AlignLeft | Qt::AlignVCenter, title_);
        p.drawText(QRectF(0, bottom, paint.width(), paint.height() - bottom),
                   Qt::AlignRight | Qt::AlignVCenter, "Pag.: " + QString::number(page));
        // Captions on every page.
        y = top;
        double x = 0;
        p.setFont(captionFont);
        for (int c = 0; c < model_.columnCount(); ++c) {
            const double w = widths[static_cast<size_t>(c)];
            if (w <= 0) continue;
            QRectF cell(x, y, w, rowHeight);
            p.fillRect(cell, QColor(230, 230, 230));
            p.setPen(gridPen);
            p.drawRect(cell);
            p.setPen(textPen);
            QString caption = QString::fromStdString(model_.column(c).caption);
            p.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignCenter,
                       QFontMetricsF(captionFont, &printer)
                           .elidedText(caption, Qt::ElideRight, w - 2 * pad));
            x += w;
        }
        y += rowHeight;
        p.setFont(font);
    };

    startPage();
    for (int r = 0; r < model_.rowCount(); ++r) {
        // A row that would reach the page-number strip goes to a new page, under repeated
        // captions.
        if (y + rowHeight > bottom) startPage();
        double x = 0;
        for (int c = 0; c < model_.columnCount(); ++c) {
            const double w = widths[static_cast<size_t>(c)];
            if (w <= 0) continue;
            QRectF cell(x, y, w, rowHeight);
            p.setPen(gridPen);
            p.drawRect(cell);
            const QModelIndex index = model_.index(r, c);
            // Tick cells draw a box centred in the cell instead of text, crossed when the model's
            // check state is Checked.
            if (model_.isTickColumn(c)) {
                const double side = fm.height() * 0.8;
                QRectF box(0, 0, side, side);
                box.moveCenter(cell.center());
                p.setPen(QPen(Qt::black, mm * 0.2));
                p.drawRect(box);
                if (model_.data(index, Qt::CheckStateRole).toInt() == Qt::Checked) {
                    QRectF in = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
                    p.drawLine(in.topLeft(), in.bottomRight());
                    p.drawLine(in.topRight(), in.bottomLeft());
                }
            } else {
                QVariant colour = model_.data(index, Qt::ForegroundRole);
                // A foreground colour from the model wins over black. The column's horizontal
                // alignment is kept, and vertical centring is forced.
                p.setPen(colour.isValid() ? QPen(colour.value<QColor>()) : textPen);
                const auto align = Qt::Alignment(model_.column(c).alignment);
                p.drawText(cell.adjusted(pad, 0, -pad, 0),
                           static_cast<int>((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                           fm.elidedText(model_.displayText(r, c), Qt::ElideRight, w - 2 * pad));
            }
            x += w;
        }
        y += rowHeight;
    }
    p.end();
}

void GridPrinter::print(PrintTarget target, const QString& pdfPath, QWidget* parent) const {
    PrintJob job;
    job.layout = pageLayout();
    job.documentName = title_;
    job.render = [this](QPrinter& printer) { render(printer); };
    job.maximisedPreview = true;
    runPrintJob(job, target, pdfPath, parent);
}

}  // namespace nimbo::ui
