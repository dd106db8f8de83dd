// The batch command's arguments: the input's lines are the words of a command line. They
// are split into common options, the subcommand and its own arguments, and those are read
// the way the subcommands read theirs. Wrong use must end in a UsageError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"

using namespace nimbo::cli;

namespace {

std::vector<std::string> words(std::string_view input) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= input.size()) {
        const size_t end = std::min(input.find('\n', start), input.size());
        out.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void readOwnArguments(std::vector<std::string> own) {
    Arguments args(std::move(own));
    if (auto v = args.option("--company")) parseIntegerOption("--company", *v);
    if (auto v = args.option("--order")) parseIntegerOption("--order", *v);
    if (auto v = args.option("--orders")) parseIntegerListOption("--orders", *v);
    if (auto v = args.option("--vehicles")) parseIntegerListOption("--vehicles", *v);
    if (auto v = args.option("--groups")) parseGroupsOption(*v);
    if (auto v = args.option("--from")) parseDateOption("--from", *v);
    if (auto v = args.option("--to")) parseDateOption("--to", *v);
    args.option("--list");
    args.option("--format");
    args.option("--cnpj");
    args.option("--uf");
    for (const char* flag : {"--all", "--enviados", "--visilog"}) args.flag(flag);
    const std::vector<std::string> rest = args.positional();
    if (!rest.empty()) parseIntegerOption("ID", rest.front());
    args.finish();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        CommandLine line = parseCommandLine(words(input));
        readOwnArguments(std::move(line.own));
    } catch (const UsageError&) {
    }
    return 0;
}
