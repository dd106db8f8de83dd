#pragma once
// Dialogs of the batch command: messages go to standard error as a window would show them
// (kind, then the text); confirmations are answered Yes only when --yes was given; there is
// no file chooser, so a file must come from the command line (queued in advance).
#include <iostream>

#include "core/scripted_dialogs.h"

namespace nimbo::cli {

class ConsoleDialogs : public ScriptedDialogs {
  public:
    explicit ConsoleDialogs(std::ostream& err = std::cerr) : err_(err) {}

  protected:
    void record(Kind kind, const std::string& text) override {
        ScriptedDialogs::record(kind, text);
        static const char* names[] = {"Informação",  "Aviso",         "Erro",
                                      "Confirmação", "Abrir arquivo", "Salvar arquivo"};
        err_ << names[static_cast<int>(kind)] << ": " << text << '\n';
    }

  private:
    std::ostream& err_;
};

}  // namespace nimbo::cli
