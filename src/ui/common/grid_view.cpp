/*
 * Wires a QTableView with a FilterHeader to a RowSetModel and keeps the view and the model's
 * RowSet in step. Filter edits and caption clicks write into the row set, and moving the view's
 * current row sets the row set's current row. On each model reset, applyColumns reapplies
 * delegates, hidden columns, widths and filter cells, and showRowSetState copies filters, sort and
 * current row back to the view.
 */
#include "ui/common/grid_view.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/common/display_format.h"
#include "ui/common/tick_delegate.h"

namespace nimbo::ui {

GridView::GridView(RowSetModel* model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      table_(new QTableView(this)),
      header_(new FilterHeader(table_)),
      footer_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_, 1);
    layout->addWidget(footer_);
    footer_->setObjectName("footer");
    footer_->setContentsMargins(4, 2, 4, 2);
    footer_->hide();

    table_->setHorizontalHeader(header_);
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    table_->setAlternatingRowColors(false);
    table_->verticalHeader()->hide();
    // Fixed row heights keep the view from measuring rows it does not show.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);

    connect(header_, &FilterHeader::filterEdited, this, [this](int column, const QString& text) {
        // The header gives a model column, and the row set's filter is keyed by that column's
        // field name.
        model_->rowSet().setColumnFilter(model_->column(column).field, text.toStdString());
    });
    connect(header_, &QHeaderView::sectionClicked, this, &GridView::sortByColumn);
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, header_,
            &FilterHeader::placeFilterEdits);

    // tick_ must exist before applyColumns, which hands it to tick columns.
    tick_ = new TickDelegate(this);
    applyColumns();
    showRowSetState();
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        showRowSetState();
        updateFooter();
    });

    // The logic reads the current row of the row set (the row the user is on).
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The bound skips an index left over from before a reset. sourceRow turns the
                // view's row into the row set's own row index.
                if (current.isValid() && current.row() < model_->rowCount())
                    model_->rowSet().setCurrent(model_->sourceRow(current.row()));
            });
}

void GridView::applyColumns() {
    std::vector<bool> filterable;
    for (int c = 0; c < model_->columnCount(); ++c) {
        // nullptr gives the default delegate back to a column that is no longer the tick column.
        table_->setItemDelegateForColumn(c, model_->isTickColumn(c) ? tick_ : nullptr);
        const ColumnSpec& spec = model_->column(c);
        table_->setColumnHidden(c, !spec.visible);
        if (spec.width > 0) table_->setColumnWidth(c, spec.width);
        filterable.push_back(spec.visible && spec.filterable && !model_->isTickColumn(c));
    }
    // The tick column is known once the row set is loaded; it takes no filter cell.
    if (filterable != filterable_) {
        filterable_ = filterable;
        header_->setFilterColumns(filterable_);
    }
}

void GridView::setColumnVisible(int column, bool visible) {
    model_->setColumnVisible(column, visible);
    applyColumns();
}

void GridView::sortByColumn(int column) {
    if (column < 0 || column >= model_->columnCount()) return;
    data::RowSet& rows = model_->rowSet();
    const std::string& field = model_->column(column).field;
    // A first click, or a click while the column is descending, sorts ascending; a click on the
    // ascending column sorts descending.
    const bool ascendingNow = model_->columnOf(rows.sortColumn()) == column &&
                              rows.sortOrder() == data::SortOrder::Ascending;
    rows.setSort(field, ascendingNow ? data::SortOrder::Descending : data::SortOrder::Ascending);
    // Qt flips the indicator on its own; it must show the row set's order.
    showRowSetState();
}

void GridView::showRowSetState() {
    const data::RowSet& rows = model_->rowSet();
    for (int c = 0; c < model_->columnCount(); ++c) {
        FilterEdit* edit = header_->filterEdit(c);
        if (!edit) continue;
        const QString text = QString::fromStdString(rows.columnFilter(model_->column(c).field));
        // The text is set only when it differs, so a cell being typed in keeps its cursor.
        if (edit->text() != text) edit->setText(text);
    }
    // No sort column gives index -1, which shows no indicator.
    const int sorted = rows.sortColumn().empty() ? -1 : model_->columnOf(rows.sortColumn());
    header_->setSortIndicator(sorted, rows.sortOrder() == data::SortOrder::Descending
                                          ? Qt::DescendingOrder
                                          : Qt::AscendingOrder);
    header_->placeFilterEdits();
    // The current row stays the row set's own, wherever the order put it.
    if (!rows.visibleRows().empty()) {
        const int row = model_->modelRow(rows.current());
        const QModelIndex now = table_->currentIndex();
        // Only a shown row (row >= 0) that is not already current gets selected, in the column of
        // the current cell, or in column 0 when there is none.
        if (row >= 0 && (!now.isValid() || now.row() != row)) {
            const int column = now.isValid() ? now.column() : 0;
            table_->selectionModel()->setCurrentIndex(
                model_->index(row, column),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
}

void GridView::showRowCountFooter(const std::string& format) {
    footerFormat_ = format;
    footer_->show();
    updateFooter();
}

void GridView::updateFooter() {
    // Until showRowCountFooter gives a format, the footer stays hidden and untouched.
    if (footerFormat_.empty()) return;
    footer_->setText(QString::fromStdString(formatNumber(model_->rowCount(), footerFormat_)));
}

}  // namespace nimbo::ui
