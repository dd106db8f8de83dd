#pragma once
// Progress shown in a window's progress panel: a label above a bar. Long loops call
// repaint() once per record; the window repaints at most every few tens of milliseconds.
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include "core/progress.h"

namespace nimbo::ui {

// The panel itself: bold navy centred label above the bar, hidden until work runs.
class ProgressPanel : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressPanel(QWidget* parent = nullptr);
    QLabel* label() const { return label_; }
    QProgressBar* bar() const { return bar_; }

  private:
    QLabel* label_;
    QProgressBar* bar_;
};

class QtProgress : public Progress {
  public:
    // Any of the widgets may be null (a window without a bar, a bar without a label).
    QtProgress(QWidget* panel, QLabel* label, QProgressBar* bar);
    explicit QtProgress(ProgressPanel* panel);

    void show() override;
    void hide() override;
    void setLabel(const std::string& text) override;
    void setMaximum(int maximum) override;
    void setPosition(int position) override;
    void repaint() override;

    // Least time between two repaints.
    static constexpr int kRepaintIntervalMs = 30;

  private:
    QPointer<QWidget> panel_;
    QPointer<QLabel> label_;
    QPointer<QProgressBar> bar_;
    QElapsedTimer sinceRepaint_;
};

}  // namespace nimbo::ui
