/*
 * Draws the tick column as a check box centred in its cell and toggles it from the mouse or the
 * keyboard. paint() first draws the cell's background and selection with the text and the usual
 * left-hand box removed, then draws the box alone at checkRect(). editorEvent() flips the model's
 * check state through setData(), and only for cells flagged both checkable and enabled.
 */
#include "ui/common/tick_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace nimbo::ui {

QRect TickDelegate::checkRect(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    QStyleOptionButton box;
    // The indicator's size comes from the style with a default button option and is then moved to
    // the cell's centre. This way paint() and editorEvent() agree on where the box is.
    QRect r = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
    r.moveCenter(option.rect.center());
    return r;
}

void TickDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    // Background and selection as for any cell, without the text or the left-hand box.
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    QStyleOptionViewItem check = option;
    check.rect = checkRect(option);
    // Focus is dropped from the box's state so the focus frame belongs to the cell, not to the
    // indicator.
    check.state = option.state & ~QStyle::State_HasFocus;
    const auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    // Only Qt::Checked draws a ticked box; a partially checked state is drawn empty.
    check.state |= state == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);
}

bool TickDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() != Qt::LeftButton ||
                !checkRect(option).adjusted(-2, -2, 2, 2).contains(me->position().toPoint()))
                return false;
            // Press and double-click are taken so that only the release toggles.
            if (event->type() != QEvent::MouseButtonRelease) return true;
            break;
        }
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(event);
            if (ke->key() != Qt::Key_Space && ke->key() != Qt::Key_Select) return false;
            break;
        }
        default:
            return false;
    }
    const auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    // The new value is the opposite of the one read now: checked becomes unchecked, and unchecked
    // or partially checked becomes checked.
    return model->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked,
                          Qt::CheckStateRole);
}

}  // namespace nimbo::ui
