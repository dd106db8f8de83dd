#pragma once
// Subcommands of nimbo-fake-services. "serve" (the default) hosts the twins; other
// subcommands are one-shot tools beside them. Each lives in its own source file and has one
// entry in the table of main.cpp.
#include <stdexcept>
#include <string>
#include <vector>

namespace nimbo::fake {

// Wrong use of the command line; the text says what is wrong.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Each returns the program's exit code.
using SubcommandRun = int (*)(const std::vector<std::string>& args);

int runServe(const std::vector<std::string>& args);
// The planner twin (planner/plan_command.cpp).
int runPlan(const std::vector<std::string>& args);

}  // namespace nimbo::fake
