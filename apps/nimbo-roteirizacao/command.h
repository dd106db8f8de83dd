#pragma once
// Subcommands of the batch command. Each lives in its own cmd_*.cpp and is named in the
// list of commands.cpp; main() parses the common options, opens the database when the
// subcommand needs it, and maps the outcome to the exit code.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console_dialogs.h"
#include "data/U_Datamodule_Library.h"
#include "routing/routing_features.h"

namespace nimbo::cli {

// Exit codes.
constexpr int kDone = 0, kStopped = 1, kFailed = 2, kUsage = 64;

// Wrong use of the command line; the text says what is wrong.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The subcommand's own arguments, consumed as they are read.
class Arguments {
  public:
    explicit Arguments(std::vector<std::string> args) : args_(std::move(args)) {}
    // "--name VALUE"; empty when absent. Throws UsageError when the value is missing.
    std::optional<std::string> option(const std::string& name);
    std::string required(const std::string& name);
    bool flag(const std::string& name);
    // Remaining positional arguments; throws UsageError on an unknown option.
    std::vector<std::string> positional();
    // Throws UsageError when anything is left over.
    void finish();

  private:
    std::vector<std::string> args_;
};

// The command line split: the common options (before or after the subcommand), the
// subcommand's name (the first word that is not an option) and its own arguments.
struct CommandLine {
    std::optional<std::string> db, pg, config;
    bool yes = false;
    bool help = false;
    std::string name;
    std::vector<std::string> own;
};
// Throws UsageError when a common option is given twice or lacks its value.
CommandLine parseCommandLine(const std::vector<std::string>& all);

struct Context {
    Arguments args;
    ConsoleDialogs& dialogs;
    std::ostream& out;
    bool yes = false;
    // Set when the subcommand needs the database: the library's data module, connected.
    data::TDataModule_Library* module = nullptr;
    // Where the database is, as the common options said (for subcommands that create one).
    std::string dbFolder;
    std::string pgConninfo;
    // What the routing integration is assembled with (features.cpp).
    const routing::RoutingFeatures& features;

    data::Database& db() { return module->Database1; }
};

struct Command {
    const char* name;
    const char* usage;    // arguments after the name
    const char* summary;  // one line
    bool needsDatabase;
    int (*run)(Context&);
};

// Every subcommand, in the order the help lists them (commands.cpp).
const std::vector<Command>& commands();
Command demoDbCommand();
Command exportCommand();
Command importCommand();
Command initialLoadCommand();
Command installSchemaCommand();
Command listsCommand();
Command ravexCommand();
Command returnsCommand();
Command sefazCommand();
Command summaryCommand();

// The routing features the batch command runs with (features.cpp).
routing::RoutingFeatures batchFeatures();

// Parses "dd/mm/yyyy"; throws UsageError naming the option otherwise.
DateTime parseDateOption(const std::string& option, const std::string& text);
// Parses a whole number; throws UsageError naming the option otherwise.
long long parseIntegerOption(const std::string& option, const std::string& text);
// The items of "A,B,C"; throws UsageError naming the option when one is empty.
std::vector<std::string> splitListOption(const std::string& option, const std::string& text);
// "N,N,..." as whole numbers, in the order given.
std::vector<long long> parseIntegerListOption(const std::string& option, const std::string& text);
// "FAMILIA:GRUPO,..." as code pairs, in the order given.
std::vector<std::pair<long long, long long>> parseGroupsOption(const std::string& text);
// Makes `company` the session's company, as every command that works for a company runs:
// throws Error "A empresa N não existe." when no company has that code (called after the
// command's arguments are read, so a usage error is reported first).
void actForCompany(Context& ctx, long long company);

}  // namespace nimbo::cli
