/*
 * Builds the common dialog frame: a white toolbar strip of fixed height above a central widget
 * that takes the rest of the window. The strip stacks a 5-pixel top band, a 30-pixel button row
 * ending in a stretch, and a sunken bottom line that is positioned by hand; resizeEvent keeps that
 * line as wide as the window. Derived windows call addToolButton and addToolDivider, which insert
 * before the row's trailing stretch, so controls line up left to right after the separator.
 */
#include "ui/common/C_Global_Form5.h"

#include <algorithm>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace nimbo::ui {
namespace {

QColor navy() {
    return QColor(0, 0, 128);
}

// Setting both Window and Button to white with autoFillBackground makes each frame paint its own
// white background.
void paintWhite(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::Button, Qt::white);
    w->setPalette(p);
}

}  // namespace

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("<Inserir um Título>"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    resize(398, 210);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName("Panel_ToolBar");
    Panel_ToolBar->setFrameShape(QFrame::NoFrame);
    // The 37 pixels hold the 5-pixel top band and the 30-pixel row, leaving 2 for the stretch; the
    // bevel takes rows 34 to 36.
    Panel_ToolBar->setFixedHeight(kToolBarHeight);
    paintWhite(Panel_ToolBar);
    auto* strip = new QVBoxLayout(Panel_ToolBar);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);

    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName("Panel_TopToolBar");
    Panel_TopToolBar->setFixedHeight(5);
    paintWhite(Panel_TopToolBar);
    strip->addWidget(Panel_TopToolBar);

    ToolBar1 = new QWidget(Panel_ToolBar);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setFixedHeight(30);
    paintWhite(ToolBar1);
    auto* buttons = new QHBoxLayout(ToolBar1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    Panel_Separator_1 = new QFrame(ToolBar1);
    Panel_Separator_1->setObjectName("Panel_Separator_1");
    // This 1-pixel separator is the row's first item, so every button added later follows it.
    Panel_Separator_1->setFixedSize(1, kButtonHeight);
    paintWhite(Panel_Separator_1);
    buttons->addWidget(Panel_Separator_1);
    // The insertion code relies on this stretch staying the last item of the row (count() - 1).
    buttons->addStretch(1);
    strip->addWidget(ToolBar1);
    strip->addStretch(1);

    // The bottom line overlaps the toolbar's last pixel, as the strip is 37 high: it is
    // placed by hand rather than by the layout.
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName("Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    // At this point width() is the 398 given by resize(), so the line starts 398 wide and 3 high
    // at y 34.
    Bevel_Panel->setGeometry(0, kToolBarHeight - 3, width(), 3);

    outer->addWidget(Panel_ToolBar);
    central_ = new QWidget(this);
    central_->setObjectName("centralArea");
    // A stretch factor of 1 gives the central area all of the height the fixed toolbar leaves.
    outer->addWidget(central_, 1);
}

void TF_Global_Form5::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The layout does not manage the bevel, so it is placed again on every resize; raise() keeps
    // it above ToolBar1, which covers row 34 too.
    Bevel_Panel->setGeometry(0, kToolBarHeight - 3, width(), 3);
    Bevel_Panel->raise();
}

QToolButton* TF_Global_Form5::makeToolButton(const QString& name, const QString& caption,
                                             const QString& hint, int width) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // The designed width, or wider when a long caption ("Processar Retorno") needs it.
    const int textWidth = QFontMetrics(f).horizontalAdvance(QString(caption).remove('&')) + 12;
    // For example, a caption measuring 100 pixels gives 112, which beats 70, so the button is 112
    // wide.
    b->setFixedSize(std::max(width, textWidth), kButtonHeight);
    QPalette p = b->palette();
    p.setColor(QPalette::ButtonText, navy());
    p.setColor(QPalette::WindowText, navy());
    b->setPalette(p);
    // Before the trailing stretch.
    auto* layout = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // The item is inserted at count() - 1, just before the trailing stretch, so it lands right of
    // every earlier button.
    layout->insertWidget(layout->count() - 1, b);
    return b;
}

QToolButton* TF_Global_Form5::addToolButton(const QString& name, const QString& caption,
                                            const QString& hint) {
    return makeToolButton(name, caption, hint, kButtonWidth);
}

QFrame* TF_Global_Form5::addToolDivider() {
    auto* d = new QFrame(ToolBar1);
    d->setFrameShape(QFrame::VLine);
    d->setFrameShadow(QFrame::Sunken);
    // The divider is 8 wide and as high as a button, so it lines up in the row.
    d->setFixedSize(8, kButtonHeight);
    auto* layout = static_cast<QHBoxLayout*>(ToolBar1->layout());
    layout->insertWidget(layout->count() - 1, d);
    return d;
}

}  // namespace nimbo::ui
