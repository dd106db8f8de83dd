// nimbo-fake-services: the outside services of the routing integration, simulated on this
// machine for the demo and the tests (docs/fake-services.md).
#include <iostream>

#include "subcommands.h"
#include "twins.h"

using namespace nimbo::fake;

namespace {

// name is compared with the first argument, usage and summary appear in the help text, and run
// receives the arguments that remain.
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
    {"plan",
     "--layout pathfind|pathfind-14.6|roadnet --orders ARQUIVO --customers ARQUIVO\n"
     "        (--vehicles ARQUIVO | --db PASTA | --pg CONNINFO) --out ARQUIVO\n"
     "        [--max-stops N] [--depot LAT,LON] [--date AAAA-MM-DD]",
     "gêmeo do roteirizador: lê os arquivos de remessa de uma exportação e grava o arquivo de\n"
     "      retorno que o roteirizador devolveria. É uma simulação, não um otimizador: os\n"
     "      pedidos são varridos pelo ângulo em torno do depósito (--depot, ou o centro dos\n"
     "      clientes) e enchem viagens até a capacidade do veículo ou --max-stops paradas\n"
     "      (padrão 12), os veículos ativos em rodízio pela placa (capacidade 0: sem limite de\n"
     "      peso); cada viagem visita a parada mais próxima primeiro e carrega na ordem\n"
     "      inversa; km = distância em linha reta x 1,3; pedágio = R$ 8,50 a cada 100 km\n"
     "      completos; cliente sem coordenadas é entregue no depósito. A mesma entrada dá o\n"
     "      mesmo arquivo. Sai com 1 quando algum pedido não cabe em nenhum veículo.",
     runPlan},
};

void printUsage(std::ostream& os) {
    os << "uso: nimbo-fake-services [subcomando] [argumentos]\n\nsubcomandos:\n";
    for (const Subcommand& s : kSubcommands)
        os << "  " << s.name << ' ' << s.usage << "\n      " << s.summary << '\n';
    os << "\nsem subcomando: serve.\n\nserviços simulados:\n";
    // The twins are built here only to print their names and summaries.
    for (const auto& twin : makeAllTwins())
        os << "  " << twin->name() << ": " << twin->summary() << '\n';
    os << "\nmodos (--scenario e POST /_control/SERVIÇO/scenario?mode=...):\n"
          "  normal, refuse-login (401), fail (500), slow[:MS] (responde após MS ms,\n"
          "  padrão 15000), garbage (texto que não é XML nem JSON)\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the first argument.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        printUsage(std::cout);
        return 0;
    }
    // When the first argument names no subcommand, serve, the first entry, stays chosen and gets
    // every argument, so `nimbo-fake-services --port 9000` serves on port 9000.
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
