#include "ui/common/qt_progress.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace nimbo::ui {

ProgressPanel::ProgressPanel(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), bar_(new QProgressBar(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    label_->setAlignment(Qt::AlignCenter);
    QFont f = label_->font();
    f.setBold(true);
    label_->setFont(f);
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label_->setPalette(p);
    bar_->setTextVisible(false);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    hide();
}

QtProgress::QtProgress(QWidget* panel, QLabel* label, QProgressBar* bar)
    : panel_(panel), label_(label), bar_(bar) {}

QtProgress::QtProgress(ProgressPanel* panel)
    : QtProgress(panel, panel ? panel->label() : nullptr, panel ? panel->bar() : nullptr) {}

void QtProgress::show() {
    if (panel_) panel_->show();
}

void QtProgress::hide() {
    if (panel_) panel_->hide();
}

void QtProgress::setLabel(const std::string& text) {
    if (label_) label_->setText(QString::fromStdString(text));
}

void QtProgress::setMaximum(int maximum) {
    if (bar_) bar_->setMaximum(maximum);
}

void QtProgress::setPosition(int position) {
    if (bar_) bar_->setValue(position);
}

void QtProgress::repaint() {
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kRepaintIntervalMs) return;
    // Paint and timers only: a click or key press waits until the running action returns,
    // so no second action starts inside the first (they share the scratch lists and the
    // connection).
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sinceRepaint_.start();
}

}  // namespace nimbo::ui
