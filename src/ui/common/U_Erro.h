#pragma once
// The error translation window. Every error that escapes a window's handler ends here: the
// database turns the raw message into one for the user, the window shows it and keeps the
// raw text as technical information the user can copy. A failure of the online accounting
// ("CTB_ONLINE" in the message) opens the list of accounting inconsistencies instead.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <functional>
#include <string>

#include "data/database.h"

namespace nimbo::ui {

class TF_Erro : public QDialog {
    Q_OBJECT
  public:
    // The library's connection, asked for when an error is translated (the window exists
    // before the connection does).
    using DatabaseAccess = std::function<data::Database&()>;
    explicit TF_Erro(DatabaseAccess database, QWidget* parent = nullptr);

    // Raw message of the last reported error (kept until the next one).
    std::string sMensagemTecnica;

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QPushButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;

    // Reports an error. The silent abort is ignored (the action already told the user).
    // Errors of the translation itself, or of the accounting branch, propagate.
    void Translate(const std::exception& error);
    void Translate(const std::string& rawMessage);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();
    // The text Copiarinformaestcnicas1Click puts on the clipboard.
    QString InformacoesTecnicas() const;

  protected:
    // Shows the window modally (through the library's modal runner).
    virtual int showModal();
    void showEvent(QShowEvent* event) override;

  private:
    void translateOrdinary(const std::string& raw);
    void translateAccounting();

    DatabaseAccess database_;
};

// The instance of the running library; null before load and after LibExit.
extern TF_Erro* F_Erro;

// Whether F_Erro is the handler of the errors that escape window handlers. The host's
// DBSync installs it; until then such errors go to the framework's plain message box.
void setTranslateInstalled(bool installed);
bool translateInstalled();

// Runs a window's event handler the way the framework runs them: the silent abort ends it
// quietly, any other error goes to F_Erro once installed (else to the plain box). Qt must
// never see an exception leave a slot.
void runHandler(const std::function<void()>& handler) noexcept;

}  // namespace nimbo::ui
