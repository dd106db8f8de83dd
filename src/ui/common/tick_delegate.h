#pragma once
// The tick column of the grids: a check box centred in its cell, toggled by a click on it or
// by the space bar.
#include <QStyledItemDelegate>

namespace nimbo::ui {

class TickDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the box is drawn in a cell.
    static QRect checkRect(const QStyleOptionViewItem& option);
};

}  // namespace nimbo::ui
