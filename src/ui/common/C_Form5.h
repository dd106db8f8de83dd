#pragma once
// The working windows' base: the exit button first in the toolbar, Escape as its shortcut
// (through the context menu's "Sair"), and Enter moving on to the next field.
#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "ui/common/C_Global_Form5.h"

namespace nimbo::ui {

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
  public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    // Closes the window; a modal window ends with the cancel (rejected) result. Derived
    // windows that override it call it last.
    virtual void B_SairClick();
    // Clicks B_Sair, so whatever the exit button does happens.
    void Sair1Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The Enter rule: true when the key was consumed.
    virtual bool FormKeyPress(QWidget* focused, QKeyEvent* event);
};

}  // namespace nimbo::ui
