#include "ui/common/grid_view.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "ui/common/display_format.h"
#include "ui/common/tick_delegate.h"

namespace nimbo::ui {

GridView::GridView(RowSetModel* model, QWidget* parent)
    : QWidget(parent), model_(model), table_(new QTableView(this)), footer_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_, 1);
    layout->addWidget(footer_);
    footer_->setObjectName("footer");
    footer_->setContentsMargins(4, 2, 4, 2);
    footer_->hide();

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
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table_->horizontalHeader()->setHighlightSections(false);

    auto* tick = new TickDelegate(this);
    auto applyColumns = [this, tick] {
        for (int c = 0; c < model_->columnCount(); ++c) {
            table_->setItemDelegateForColumn(c, model_->isTickColumn(c) ? tick : nullptr);
            const ColumnSpec& spec = model_->column(c);
            table_->setColumnHidden(c, !spec.visible);
            if (spec.width > 0) table_->setColumnWidth(c, spec.width);
        }
    };
    applyColumns();
    connect(model_, &QAbstractItemModel::modelReset, this, [this, applyColumns] {
        applyColumns();
        updateFooter();
    });

    // The logic reads the current row of the row set (the row the user is on).
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() < model_->rowCount())
                    model_->rowSet().setCurrent(model_->sourceRow(current.row()));
            });
}

void GridView::showRowCountFooter(const std::string& format) {
    footerFormat_ = format;
    footer_->show();
    updateFooter();
}

void GridView::updateFooter() {
    if (footerFormat_.empty()) return;
    footer_->setText(QString::fromStdString(formatNumber(model_->rowCount(), footerFormat_)));
}

}  // namespace nimbo::ui
