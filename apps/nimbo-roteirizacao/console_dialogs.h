#pragma once
// Dialogs of the batch command: messages go to standard error as a window would show them
// (kind, then the text); confirmations are answered Yes only when --yes was given; there is
// no file chooser, so a file must come from the command line (queued in advance).
#include <iostream>
#include <string>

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
        err_ << names[static_cast<int>(kind)] << ": " << lines(text) << '\n';
    }

  private:
    // A window breaks a message at its "\r"; on a terminal a bare "\r" would take the
    // cursor back and the rest would hide the first half.
    static std::string lines(const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r') {
                out += text[i];
            } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
                out += '\n';
            }
        }
        return out;
    }

    std::ostream& err_;
};

}  // namespace nimbo::cli
