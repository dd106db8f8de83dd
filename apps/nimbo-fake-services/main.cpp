// nimbo-fake-services: the outside services of the routing integration, simulated on this
// machine for the demo and the tests (docs/fake-services.md).
#include <iostream>

#include "subcommands.h"
#include "twins.h"

using namespace nimbo::fake;

namespace {

struct Subcommand {
    const char* name;
    const char* usage;
    const char* summary;
    SubcommandRun run;
};

// One entry per subcommand.
const Subcommand kSubcommands[] = {
    {"serve", "[--port N] [--scenario SERVIÇO=MODO]...",
     "serve os serviços simulados em 127.0.0.1 (padrão: porta 18080) até SIGINT/SIGTERM", runServe},
};

void printUsage(std::ostream& os) {
    os << "uso: nimbo-fake-services [subcomando] [argumentos]\n\nsubcomandos:\n";
    for (const Subcommand& s : kSubcommands)
        os << "  " << s.name << ' ' << s.usage << "\n      " << s.summary << '\n';
    os << "\nsem subcomando: serve.\n\nserviços simulados:\n";
    for (const auto& twin : makeAllTwins())
        os << "  " << twin->name() << ": " << twin->summary() << '\n';
    os << "\nmodos (--scenario e POST /_control/SERVIÇO/scenario?mode=...):\n"
          "  normal, refuse-login (401), fail (500), slow[:MS] (responde após MS ms,\n"
          "  padrão 15000), garbage (texto que não é XML nem JSON)\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        printUsage(std::cout);
        return 0;
    }
    const Subcommand* chosen = &kSubcommands[0];
    for (const Subcommand& s : kSubcommands) {
        if (!args.empty() && args[0] == s.name) {
            chosen = &s;
            args.erase(args.begin());
        }
    }
    try {
        return chosen->run(args);
    } catch (const UsageError& e) {
        std::cerr << "nimbo-fake-services: " << e.what() << "\n(use --help)\n";
        return 64;
    } catch (const std::exception& e) {
        std::cerr << "nimbo-fake-services: " << e.what() << '\n';
        return 2;
    }
}
