#pragma once
// Ancestor of the library's working windows: a white toolbar strip across the top and a
// central area for the window's own content.
#include <QDialog>
#include <QFrame>
#include <QToolButton>
#include <QWidget>

namespace nimbo::ui {

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
  public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Panel_Separator_1;
    QFrame* Bevel_Panel;

    // Where derived windows put their content (under the toolbar, filling the window).
    QWidget* centralArea() const { return central_; }

    // A flat, bold navy toolbar button (70 × 26) added to the right of the existing ones.
    QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint);
    // A thin divider before the next button.
    QFrame* addToolDivider();

    static constexpr int kToolBarHeight = 37;
    static constexpr int kButtonWidth = 70;
    static constexpr int kButtonHeight = 26;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    QToolButton* makeToolButton(const QString& name, const QString& caption, const QString& hint,
                                int width);

  private:
    QWidget* central_;
};

}  // namespace nimbo::ui
