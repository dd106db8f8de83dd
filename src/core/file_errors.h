#pragma once
// The one message for a file that could not be written, whoever writes it (planner files,
// spreadsheets, PDF reports).
#include <string>

namespace nimbo {

// "Não foi possível gravar o arquivo <name>: <reason>."; without a reason
// "Não foi possível gravar o arquivo <name>.".
std::string writeFailureMessage(const std::string& shownName, const std::string& reason = {});
// The same with the reason of an errno value, in Portuguese for the common ones.
std::string writeFailureMessage(const std::string& shownName, int errorNumber);

}  // namespace nimbo
