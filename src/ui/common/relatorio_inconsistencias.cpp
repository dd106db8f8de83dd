/*
 * Draws the inconsistencies report straight onto a QPrinter with a QPainter, one band per row of
 * the row set. Page does the per-page work: begin() opens a page, draws its header and footer and
 * returns where the detail starts. render() walks the rows, keeps the running y in printer pixels,
 * and calls begin() again whenever the next line would pass detailBottom(). Column titles and
 * detail cells take their x positions from the same kColumns table, given in millimetres and
 * converted with mm().
 */
#include "ui/common/relatorio_inconsistencias.h"

#include <QPainter>
#include <QTextLayout>
#include <vector>

#include "core/errors.h"
#include "ui/common/display_format.h"
#include "ui/common/print_output.h"

namespace nimbo::ui {
namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Every report font is built here so the family, the sans-serif fallback hint and the size stay
// alike on every page.
QFont arial(int points, bool bold = false, bool italic = false) {
    QFont f("Arial");
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Column positions in millimetres from the left margin (titles and detail share them).
struct Column {
    const char* title;
    const char* field;
    double left, width;
    const char* format;
};
// A4 is 210 mm wide; less the 6.35 mm left and right margins of pageLayout() this gives 197.3 mm,
// so the last column, starting at 171, is 26.3 mm wide and ends at the right margin.
constexpr double kPageWidthMm = 210.0 - 6.35 - 6.35;
const Column kColumns[] = {
    {"Empresa", "CODIGO_EMPRESA", 0, 14, ""}, {"Espécie", "ESPECIE", 15, 24, ""},
    {"Documento", "DOCUMENTO", 40, 26, ""},   {"Descrição", "DESCRICAO_ERRO", 67, 84, ""},
    {"Data", "DATA", 152, 18, "dd/mm/yyyy"},  {"Chave", "CHAVE", 171, kPageWidthMm - 171, ""},
};
// Index of the "Descrição" entry in kColumns. render() wraps this column instead of eliding it, so
// the index must move with the table if the columns are reordered.
constexpr int kDescricao = 3;

class Page {
  public:
    // The paint rectangle is the page less its margins, in device pixels at the printer's
    // resolution. Every coordinate drawn later is relative to its top-left corner, so width_ and
    // height_ bound the header, the detail and the footer.
    Page(QPrinter& printer, QPainter& painter, const RelatorioInconsistencias& r)
        : printer_(printer), p_(painter), r_(r) {
        const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
        width_ = paint.width();
        height_ = paint.height();
    }

    double mm(double v) const { return mmToPixels(printer_, v); }

    // Starts the first page or a new one, with its header and footer; gives the top of
    // the detail area.
    double begin() {
        // The first page already exists once the painter has begun, so only later calls ask for a
        // new one; number_ is raised before footer() so the first page prints "Pag.: 1".
        if (number_ > 0) printer_.newPage();
        ++number_;
        header();
        footer();
        // The detail starts 1.5 mm under the rule that closes the column titles at 26.5 mm.
        return mm(28);
    }
    // The footer's first line starts 12 mm above the bottom, so stopping the detail at 14 mm
    // leaves a 2 mm gap.
    double detailBottom() const { return height_ - mm(14); }

  private:
    void rule(double y) { p_.drawLine(QPointF(0, y), QPointF(width_, y)); }

    // Measuring with the printer as the paint device makes the elision fit the printed width, not
    // the screen's. Text wider than its box ends in an ellipsis instead of running into the next
    // box.
    void text(const QRectF& box, const QString& s, const QFont& f, int flags) {
        p_.setFont(f);
        QFontMetricsF fm(f, &printer_);
        p_.drawText(box, flags, fm.elidedText(s, Qt::ElideRight, box.width()));
    }

    void header() {
        // This pen stays set for every rule of the page, in the header and the footer alike.
        p_.setPen(QPen(Qt::black, mm(0.2)));
        text(QRectF(0, 0, width_, mm(7)),
             QString::fromUtf8("Relação Inconsistências Contabilização"), arial(14, true),
             Qt::AlignRight | Qt::AlignVCenter);
        rule(mm(8));
        const QFont label = arial(9, false, true);
        text(QRectF(0, mm(10), mm(18), mm(4.5)), "Empresa:", label,
             Qt::AlignLeft | Qt::AlignVCenter);
        text(QRectF(mm(18), mm(10), width_ - mm(18), mm(4.5)), qs(r_.empresa), arial(9),
             Qt::AlignLeft | Qt::AlignVCenter);
        text(QRectF(0, mm(15), mm(18), mm(4.5)), QString::fromUtf8("Período:"), label,
             Qt::AlignLeft | Qt::AlignVCenter);
        text(QRectF(mm(18), mm(15), width_ - mm(18), mm(4.5)), qs(r_.periodo), arial(9),
             Qt::AlignLeft | Qt::AlignVCenter);
        // The column titles sit in the 5 mm band between this rule and the one at 26.5 mm.
        rule(mm(21));
        for (const Column& c : kColumns)
            text(QRectF(mm(c.left), mm(21.5), mm(c.width), mm(4.5)), QString::fromUtf8(c.title),
                 arial(8), Qt::AlignLeft | Qt::AlignVCenter);
        rule(mm(26.5));
    }

    void footer() {
        const double top = height_ - mm(12);
        const QFont f = arial(9);
        text(QRectF(0, top, width_, mm(4.5)), "Rozid - Ivoverod Uzozuzazizir - UD", f,
             Qt::AlignLeft | Qt::AlignVCenter);
        rule(top + mm(5.5));
        // The print date takes the left half and the page number the right half of the same line,
        // under the footer rule.
        text(QRectF(0, top + mm(6.5), width_ / 2, mm(4.5)),
             QString::fromUtf8("Emissão: ") + qs(r_.emissao.toShortDate()), f,
             Qt::AlignLeft | Qt::AlignVCenter);
        text(QRectF(width_ / 2, top + mm(6.5), width_ / 2, mm(4.5)),
             "Pag.: " + QString::number(number_), f, Qt::AlignRight | Qt::AlignVCenter);
    }

    QPrinter& printer_;
    QPainter& p_;
    const RelatorioInconsistencias& r_;
    double width_ = 0, height_ = 0;
    int number_ = 0;
};

}  // namespace

// The 6.35 mm side margins are the ones kPageWidthMm is built on, so the column table depends on
// them.
QPageLayout RelatorioInconsistencias::pageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(6.35, 6.35, 6.35, 19.05), QPageLayout::Millimeter);
}

void RelatorioInconsistencias::render(QPrinter& printer) const {
    QPainter painter;
    // The exception is raised before Page exists, so no header, footer or page is started.
    if (!painter.begin(&printer)) throw Error("Não foi possível iniciar a impressão do relatório.");
    Page page(printer, painter, *this);
    double y = page.begin();
    const QFont detail = arial(8);
    QFontMetricsF fm(detail, &printer);
    const double line = fm.lineSpacing();
    const Column& desc = kColumns[kDescricao];
    // A null row set still prints one page, with its header and footer and no detail.
    const size_t count = rows ? rows->rowCount() : 0;
    for (size_t row = 0; row < count; ++row) {
        // The error text grows to as many lines as it needs; a text longer than what is
        // left of the page goes on over the next pages.
        QTextLayout layout(qs(rows->value(row, desc.field).asString()), detail, &printer);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrap);
        layout.beginLayout();
        std::vector<QTextLine> lines;
        // Every line takes the full width of the description column, and lines are created until
        // the text runs out, so an empty text gives no lines at all.
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(page.mm(desc.width));
            l.setPosition(QPointF(0, 0));  // each line is placed on its page when drawn
            lines.push_back(l);
        }
        layout.endLayout();

        // Only the first line is checked here, so the row's other cells land on the same page as
        // its first description line; they are not repeated where the text goes on.
        if (y + line > page.detailBottom()) y = page.begin();
        painter.setFont(detail);
        for (size_t i = 0; i < std::size(kColumns); ++i) {
            if (static_cast<int>(i) == kDescricao) continue;
            const Column& c = kColumns[i];
            QRectF box(page.mm(c.left), y, page.mm(c.width), line);
            QString s = qs(formatDisplay(rows->value(row, c.field), c.format));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop,
                             fm.elidedText(s, Qt::ElideRight, box.width()));
        }
        // Each description line is checked on its own, so a long text breaks between lines across
        // as many pages as it needs, and y ends under its last line.
        for (size_t i = 0; i < lines.size(); ++i) {
            if (y + line > page.detailBottom()) y = page.begin();
            lines[i].draw(&painter, QPointF(page.mm(desc.left), y));
            y += line;
        }
        // A row with an empty description still takes one line, so the next row does not overdraw
        // its other cells; 1 mm more separates the bands.
        if (lines.empty()) y += line;
        y += page.mm(1);
    }
    painter.end();
}

}  // namespace nimbo::ui
