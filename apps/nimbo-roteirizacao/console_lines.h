#pragma once
// The monitoring operations' lines on the console: each as it comes, with its colour as a
// word ("[verde] Veículo enviado com sucesso...").
#include <ostream>
#include <string>

#include "monitoring/progress_lines.h"

namespace nimbo::cli {

class ConsoleLines : public monitoring::ProgressLines {
  public:
    explicit ConsoleLines(std::ostream& out) : out_(out) {}
    void exibirLog(const std::string& texto, monitoring::LineColour cor) override {
        out_ << '[' << monitoring::colourWord(cor) << "] " << texto << std::endl;
    }

  private:
    std::ostream& out_;
};

}  // namespace nimbo::cli
