#pragma once
// The command line of the replacement host.
#include <stdexcept>
#include <string>
#include <vector>

namespace nimbo::hostapp {

struct HostOptions {
    std::string sqliteFolder;  // --db
    std::string pgConninfo;    // --pg
    int company = 1;           // --company
    int language = 1;          // --language
    bool modeless = false;     // --modeless
    std::string screenshots;   // --screenshots: pictures of the window's pages, then close
    bool help = false;         // --help
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError with a Portuguese message for anything it does not accept.
HostOptions parseHostOptions(const std::vector<std::string>& args);

extern const char* const kHostUsage;

}  // namespace nimbo::hostapp
