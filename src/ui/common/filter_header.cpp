/*
 * A horizontal header that can show a row of line edits under its captions, one for each
 * filterable column, and reports typing as filterEdited(column, text). The row's height comes from
 * the first edit's size hint. updateGeometries reserves that height as a bottom viewport margin,
 * and placeFilterEdits puts each edit under its section; both run again when sections resize or
 * move. FilterEdit makes Escape clear non-empty text and emit textEdited with empty text, so
 * clearing acts like typing.
 */
#include "ui/common/filter_header.h"

#include <QKeyEvent>

namespace nimbo::ui {

bool FilterEdit::event(QEvent* event) {
    // Claim Escape before the window's shortcut sees it, while there is text to clear.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // When the field is empty, Escape is not claimed and reaches the window's own shortcut.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier &&
            !text().isEmpty()) {
            // Accepting the ShortcutOverride makes Qt deliver Escape to keyPressEvent below
            // instead of firing the window's shortcut.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void FilterEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        !text().isEmpty()) {
        clear();
        // clear() does not emit textEdited, so it is emitted by hand; that makes the header send
        // filterEdited with empty text.
        emit textEdited(QString());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setSortIndicatorShown(true);
    // Section -1 means no column shows a sort indicator at first.
    setSortIndicator(-1, Qt::AscendingOrder);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeFilterEdits);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeFilterEdits);
}

void FilterHeader::setFilterColumns(const std::vector<bool>& filterable) {
    // Rebuilding deletes the old edits, so pointers earlier returned by filterEdit no longer refer
    // to live widgets.
    for (FilterEdit* e : edits_) delete e;
    // edits_ has one slot for each column and holds null for columns without a filter; filterEdit
    // returns null for those too.
    edits_.assign(filterable.size(), nullptr);
    for (size_t i = 0; i < filterable.size(); ++i) {
        if (!filterable[i]) continue;
        auto* e = new FilterEdit(this);
        e->setObjectName(QStringLiteral("filtro%1").arg(i));
        e->setFrame(false);
        e->setToolTip(QStringLiteral("Filtrar por esta coluna"));
        const int column = static_cast<int>(i);
        connect(e, &QLineEdit::textEdited, this,
                [this, column](const QString& text) { emit filterEdited(column, text); });
        edits_[i] = e;
    }
    updateGeometries();
}

FilterEdit* FilterHeader::filterEdit(int logicalIndex) const {
    if (logicalIndex < 0 || static_cast<size_t>(logicalIndex) >= edits_.size()) return nullptr;
    return edits_[static_cast<size_t>(logicalIndex)];
}

void FilterHeader::setFilterRowVisible(bool visible) {
    filterRowVisible_ = visible;
    updateGeometries();
    updateGeometry();
}

int FilterHeader::filterRowHeight() const {
    if (!filterRowVisible_) return 0;
    for (const FilterEdit* e : edits_)
        if (e) return e->sizeHint().height();
    // A hidden row, or a header with no filterable column, gets no band.
    return 0;  // no column filters: no band
}

QSize FilterHeader::sizeHint() const {
    QSize s = QHeaderView::sizeHint();
    s.setHeight(s.height() + filterRowHeight());
    return s;
}

void FilterHeader::updateGeometries() {
    // The captions keep the top of the header; the filter row takes the band below them.
    setViewportMargins(0, 0, 0, filterRowHeight());
    QHeaderView::updateGeometries();
    placeFilterEdits();
}

void FilterHeader::placeFilterEdits() {
    const QRect captions = viewport()->geometry();
    const int height = filterRowHeight();
    for (size_t i = 0; i < edits_.size(); ++i) {
        FilterEdit* e = edits_[i];
        if (!e) continue;
        const int column = static_cast<int>(i);
        // Edits for indexes beyond count() are hidden, as are edits of hidden sections and all
        // edits while the row is hidden.
        if (!filterRowVisible_ || isSectionHidden(column) || column >= count()) {
            e->hide();
            continue;
        }
        // x is the section's position in the viewport, which follows scrolling and moved sections,
        // and y is just below the captions. The width is cut by 1 pixel, leaving a gap before the
        // next section.
        e->setGeometry(captions.left() + sectionViewportPosition(column), captions.bottom() + 1,
                       sectionSize(column) - 1, height);
        e->show();
    }
}

}  // namespace nimbo::ui
