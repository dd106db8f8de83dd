#include "failure_walk.h"

#include <iostream>

#include "core/errors.h"

namespace nimbo::test {

std::vector<Injection> injectionsFor(long statements) {
    static const FailureKind kinds[] = {FailureKind::Constraint, FailureKind::LostConnection,
                                        FailureKind::DiskFull};
    std::vector<Injection> out;
    for (long n = 1; n <= statements; ++n) {
        if (n == 1 || n % 4 == 0 || n == statements) {
            for (FailureKind k : kinds) out.push_back({n, k});
        } else {
            out.push_back({n, kinds[n % 3]});
        }
    }
    return out;
}

FailingDatabase::FailingDatabase(const TestDatabase& tdb, const data::ParameterList& parameters) {
    auto backend = std::make_unique<FailingBackend>(tdb.openSession());
    backend_ = backend.get();
    db_.setParameters(parameters);
    db_.adoptOwn(std::move(backend));
}

bool FailingDatabase::alive() {
    try {
        backend_->inner().run("SELECT 1", {});
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

std::vector<ScriptedDialogs::Message> shownMessages(const ScriptedDialogs& dialogs) {
    using Kind = ScriptedDialogs::Kind;
    std::vector<ScriptedDialogs::Message> out;
    for (const auto& m : dialogs.messages())
        if (m.kind == Kind::Information || m.kind == Kind::Warning || m.kind == Kind::Error)
            out.push_back(m);
    return out;
}

void expectExplains(const std::string& message, const FailingBackend& backend, bool framed) {
    const std::string& raised = backend.raised();
    ASSERT_FALSE(raised.empty()) << "nenhuma falha foi injetada";
    const std::string firstLine = raised.substr(0, raised.find('\n'));
    const size_t at = message.find(firstLine);
    EXPECT_NE(at, std::string::npos)
        << "a mensagem não traz o erro do banco \"" << firstLine << "\": " << message;
    if (!framed) return;
    // Words of the system's own around the database's text, in Portuguese.
    const std::string own = at == std::string::npos ? message : message.substr(0, at);
    const bool portuguese =
        own.find("Não") != std::string::npos || own.find("não") != std::string::npos ||
        own.find("erro") != std::string::npos || own.find("Erro") != std::string::npos ||
        own.find("falh") != std::string::npos;
    EXPECT_TRUE(portuguese) << "mensagem sem texto próprio em português: " << message;
}

bool reachesTheHandler(ScriptedDialogs& dialogs, const std::function<void()>& run) {
    try {
        run();
        return false;
    } catch (const Abort&) {
        return false;
    } catch (const std::exception& e) {
        dialogs.error(e.what());
        return true;
    }
}

void reportCoverage(const std::string& path, long statements, long failures) {
    std::cout << "[ falhas   ] " << path << ": " << statements << " comandos, " << failures
              << " falhas injetadas\n";
    ::testing::Test::RecordProperty("comandos", static_cast<int>(statements));
    ::testing::Test::RecordProperty("falhas", static_cast<int>(failures));
}

}  // namespace nimbo::test
