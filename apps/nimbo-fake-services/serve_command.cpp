// "serve" (the default): every twin on 127.0.0.1 until SIGINT or SIGTERM.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "fake_services.h"
#include "subcommands.h"

namespace nimbo::fake {
namespace {

// The port used when --port is not given.
constexpr int kDefaultPort = 18080;

}  // namespace

int runServe(const std::vector<std::string>& args) {
    int port = kDefaultPort;
    std::vector<std::pair<std::string, Scenario>> scenarios;
    // Every option takes the following argument as its value; an option given last, with nothing
    // after it, falls through to the unknown-argument error.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--port" && hasValue) {
            const std::string v = args[++i];
            // The length check runs before std::stoi, so only digit strings of at most five
            // characters are converted and stoi cannot overflow; "99999" passes the first tests
            // and is then rejected by the 65535 limit.
            if (v.empty() || v.size() > 5 ||
                v.find_first_not_of("0123456789") != std::string::npos || std::stoi(v) > 65535)
                throw UsageError("porta inválida: " + v);
            port = std::stoi(v);
        } else if (a == "--scenario" && hasValue) {
            const std::string v = args[++i];
            const size_t eq = v.find('=');
            // With no '=' the scenario stays nullopt; otherwise only the text after the first '='
            // is parsed, and the text before it names the twin.
            const auto s = eq == std::string::npos ? std::nullopt : parseScenario(v.substr(eq + 1));
            if (!s) throw UsageError("cenário inválido: " + v + " (use SERVIÇO=MODO)");
            scenarios.emplace_back(v.substr(0, eq), *s);
        } else {
            throw UsageError("argumento desconhecido: " + a);
        }
    }

    FakeServices services;
    // Scenarios are set before the server starts, in command-line order, so a later --scenario for
    // the same twin replaces an earlier one; an unknown name makes control() throw out_of_range.
    for (const auto& [twin, scenario] : scenarios) {
        try {
            services.control(twin).setScenario(scenario);
        } catch (const std::out_of_range&) {
            throw UsageError("nenhum serviço simulado se chama " + twin);
        }
    }
    // The server's threads inherit the blocked signals, so only sigwait below sees them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Without this block, SIGINT's default action would end the process before services.stop()
    // runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const int bound = services.start(port);
    std::cout << "nimbo-fake-services: ouvindo em http://127.0.0.1:" << bound << '\n';
    for (const auto& t : services.twins()) {
        std::cout << "  " << t->name() << ": " << t->summary();
        const Scenario s = services.control(t->name()).scenario();
        // The tag is printed only for twins not playing the normal scenario.
        if (s.mode != Misbehaviour::None) std::cout << " [cenário " << scenarioName(s.mode) << "]";
        std::cout << '\n';
    }
    std::cout << std::flush;

    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; either one leads to an orderly stop and exit code 0.
    sigwait(&signals, &received);
    services.stop();
    return 0;
}

}  // namespace nimbo::fake
