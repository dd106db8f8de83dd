/*
 * Presents a RowSet as a flat Qt table without copying it. Each model row maps to an entry of the
 * row set's visibleRows(), and each model column maps to a ColumnSpec whose row set column is
 * looked up by name into fieldIndex_. The row set's single change callback drives all updates: a
 * new view version or a changed column lookup resets the model at once, while plain value changes
 * are folded into one queued dataChanged. shownRows_ and shownVersion_ record what the views were
 * last told, and rowCount() keeps reporting shownRows_ until the next reset. The tick column shows
 * and edits the row set's ticks through the check state role.
 */
#include "ui/common/row_set_model.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>

#include "core/text/ascii_text.h"
#include "ui/common/display_format.h"

namespace nimbo::ui {
namespace {
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}
}  // namespace

RowSetModel::RowSetModel(data::RowSet& rows, std::vector<ColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), columns_(std::move(columns)) {
    // Column filters search what the cells show ("1.234,50", "10/03/2024").
    for (const ColumnSpec& c : columns_) {
        // The tick column shows a check box, not text, so it gets no filter text.
        if (c.field == rows_.tickColumn()) continue;
        rows_.setCellText(c.field,
                          [format = c.format](const Value& v) { return formatDisplay(v, format); });
    }
    // Before the first load a field may not exist yet. It then resolves to -1 and its cells stay
    // empty until a later change finds it.
    resolveColumns();
    shownRows_ = static_cast<int>(rows_.visibleRows().size());
    shownVersion_ = rows_.viewVersion();
    // The row set may outlive the model (windows destroy their members before their child
    // objects): a dead model ignores the notification.
    QPointer<RowSetModel> self(this);
    rows_.setOnChanged([self] {
        if (self) self->rowSetChanged();
    });
}

int RowSetModel::resolve(const ColumnSpec& c) const {
    return rows_.columnIndex(c.field);
}

bool RowSetModel::resolveColumns() {
    std::vector<int> found;
    found.reserve(columns_.size());
    for (const ColumnSpec& c : columns_) found.push_back(resolve(c));
    int tick = -1;
    // The tick column is found by comparing row set indexes, so any spec naming that column
    // matches. With no tick column set, tickField stays -1 and no model column is checkable; if
    // two specs name it, the later one wins.
    const int tickField = rows_.tickColumn().empty() ? -1 : rows_.columnIndex(rows_.tickColumn());
    for (size_t i = 0; i < found.size() && tickField >= 0; ++i)
        if (found[i] == tickField) tick = static_cast<int>(i);
    // True tells rowSetChanged() that columns appeared, vanished or moved and a reset is needed,
    // for example when a first load turns [-1, -1] into [0, 4].
    bool changed = found != fieldIndex_ || tick != tickColumn_;
    fieldIndex_ = std::move(found);
    tickColumn_ = tick;
    return changed;
}

// This is a linear search, and the first spec naming the field wins.
int RowSetModel::columnOf(const std::string& field) const {
    for (size_t i = 0; i < columns_.size(); ++i) {
        const std::string& f = columns_[i].field;
        if (text::equalsIgnoringCase(f, field)) return static_cast<int>(i);
    }
    return -1;
}

bool RowSetModel::isTickColumn(int column) const {
    return column >= 0 && column == tickColumn_;
}

size_t RowSetModel::sourceRow(int modelRow) const {
    // at() throws std::out_of_range for a position outside the current visible list, so callers
    // must pass a row within it.
    return rows_.visibleRows().at(static_cast<size_t>(modelRow));
}

int RowSetModel::modelRow(size_t sourceRow) const {
    return rows_.visiblePosition(sourceRow);
}

void RowSetModel::setTextColour(TextColour colour) {
    colour_ = std::move(colour);
    // With no rows or no columns there is no valid index to name, so nothing is emitted.
    if (shownRows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1),
                         {Qt::ForegroundRole});
}

QString RowSetModel::displayText(int modelRow, int column) const {
    // Bounds are checked against the row set's current visible rows, not shownRows_, because the
    // rows may have changed before a reset reaches the views.
    if (modelRow < 0 || modelRow >= static_cast<int>(rows_.visibleRows().size())) return {};
    if (column < 0 || column >= static_cast<int>(columns_.size())) return {};
    int idx = fieldIndex_[static_cast<size_t>(column)];
    if (idx < 0) return {};
    const ColumnSpec& c = columns_[static_cast<size_t>(column)];
    return qs(formatDisplay(rows_.value(sourceRow(modelRow), idx), c.format));
}

// Clearing updatePending_ inside the reset makes an already queued flushChanges() return at once.
void RowSetModel::refresh() {
    beginResetModel();
    resolveColumns();
    shownRows_ = static_cast<int>(rows_.visibleRows().size());
    shownVersion_ = rows_.viewVersion();
    updatePending_ = false;
    endResetModel();
}

void RowSetModel::rowSetChanged() {
    // A new load, filter or order changes the rows a view has: tell it at once. Value
    // changes (ticks, a loop writing a column) come in bursts: one repaint when control
    // returns to the event loop is enough.
    const bool columnsMoved = resolveColumns();
    // In both cases the views' rows or columns no longer match the row set, so updating single
    // cells would point at the wrong data.
    if (columnsMoved || rows_.viewVersion() != shownVersion_) {
        refresh();
        return;
    }
    // A loop that ticks ten thousand rows queues one flushChanges(), not ten thousand repaints.
    if (updatePending_) return;
    updatePending_ = true;
    // Because the call is queued, it runs only after control returns to the event loop, once the
    // burst has ended.
    QMetaObject::invokeMethod(this, &RowSetModel::flushChanges, Qt::QueuedConnection);
}

void RowSetModel::flushChanges() {
    if (!updatePending_) return;
    updatePending_ = false;
    // The version is checked again because the flush runs later than the notification that queued
    // it.
    if (rows_.viewVersion() != shownVersion_) {
        refresh();
        return;
    }
    // The whole shown range is repainted, since the notification does not say which cells changed.
    if (shownRows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(shownRows_ - 1, columnCount() - 1));
}

int RowSetModel::rowCount(const QModelIndex& parent) const {
    // This is the count the views were last told. It is kept until the next reset so it never
    // disagrees with the rows they hold.
    return parent.isValid() ? 0 : shownRows_;
}

int RowSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant RowSetModel::data(const QModelIndex& index, int role) const {
    // Indexes past the live visible rows return nothing instead of reaching sourceRow(), which
    // would throw.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.visibleRows().size()) ||
        index.column() >= static_cast<int>(columns_.size()))
        return {};
    const ColumnSpec& c = columns_[static_cast<size_t>(index.column())];
    const bool tick = isTickColumn(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return tick ? QVariant() : QVariant(displayText(index.row(), index.column()));
        case Qt::CheckStateRole:
            // Other columns give no check state, so the views draw no check box there.
            if (!tick) return {};
            return rows_.ticked(sourceRow(index.row())) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return tick ? QVariant(Qt::AlignCenter) : QVariant(c.alignment);
        case Qt::ForegroundRole:
            // The callback is asked once for each painted cell and receives the source row, not
            // the model row.
            if (colour_) {
                if (auto col = colour_(rows_, sourceRow(index.row()), c)) return *col;
            }
            return {};
        default:
            return {};
    }
}

bool RowSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || !isTickColumn(index.column()) ||
        index.row() >= static_cast<int>(rows_.visibleRows().size()))
        return false;
    // Any value other than Qt::Checked, including partially checked, clears the tick.
    const bool on = value.toInt() == Qt::Checked;
    rows_.setTicked(sourceRow(index.row()), on);
    // The edited cell is repainted at once, without waiting for a queued flush.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags RowSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // No cell is editable as text; only the tick column's check state can change, through
    // setData().
    if (isTickColumn(index.column())) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant RowSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return qs(columns_[static_cast<size_t>(section)].caption);
    if (role == Qt::TextAlignmentRole) return QVariant(Qt::AlignCenter);
    return {};
}

}  // namespace nimbo::ui
