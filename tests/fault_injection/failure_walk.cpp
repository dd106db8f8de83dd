/*
 * Helpers for walking a write path through a failure at each statement. A test runs the path once
 * on a FailingDatabase to count and log its statements. It then reruns the path once per Injection
 * from injectionsFor, labelling each with injectionTrace. Each run is wrapped in
 * reachesTheHandler, so an exception that escapes becomes an error message, and the messages from
 * shownMessages are checked with expectExplains. FailingDatabase::alive checks the session on the
 * inner connection, and reportCoverage prints and records how much the walk covered.
 */
#include "failure_walk.h"

#include <iostream>

#include "core/errors.h"

namespace nimbo::test {

// For 6 statements: 1 gets all three kinds, 2 gets kinds[2], 3 gets kinds[0], 4 gets all three, 5
// gets kinds[2], and 6 (the last) gets all three. That is 12 injections. A count of 0 or less
// gives none.
std::vector<Injection> injectionsFor(long statements) {
    static const FailureKind kinds[] = {FailureKind::Constraint, FailureKind::LostConnection,
                                        FailureKind::DiskFull};
    std::vector<Injection> out;
    for (long n = 1; n <= statements; ++n) {
        // The conditions are joined with ||, so a statement that is both fourth and last still
        // gets each kind once.
        if (n == 1 || n % 4 == 0 || n == statements) {
            for (FailureKind k : kinds) out.push_back({n, k});
        } else {
            out.push_back({n, kinds[n % 3]});
        }
    }
    return out;
}

std::string injectionTrace(const std::string& path, const Injection& injection,
                           const std::vector<std::string>& log) {
    std::string out = path + ": falha " + failureKindName(injection.kind) + " no comando " +
                      std::to_string(injection.at) + " de " + std::to_string(log.size());
    // An `at` outside 1..log.size() leaves out the statement text. The log is 0-based, hence `at -
    // 1`.
    if (injection.at >= 1 && static_cast<size_t>(injection.at) <= log.size())
        out += " (" + log[static_cast<size_t>(injection.at) - 1] + ")";
    return out;
}

FailingDatabase::FailingDatabase(const TestDatabase& tdb, const data::ParameterList& parameters) {
    auto backend = std::make_unique<FailingBackend>(tdb.openSession());
    // The raw pointer must be taken before the unique_ptr is moved into db_, which then owns the
    // backend.
    backend_ = backend.get();
    db_.setParameters(parameters);
    db_.adoptOwn(std::move(backend));
}

bool FailingDatabase::alive() {
    try {
        // Goes to the inner connection, past the failure injection, so only a session that is
        // really gone counts. Only DatabaseError is caught.
        backend_->inner().run("SELECT 1", {});
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

std::vector<ScriptedDialogs::Message> shownMessages(const ScriptedDialogs& dialogs) {
    using Kind = ScriptedDialogs::Kind;
    std::vector<ScriptedDialogs::Message> out;
    // Only Information, Warning and Error are kept.
    for (const auto& m : dialogs.messages())
        if (m.kind == Kind::Information || m.kind == Kind::Warning || m.kind == Kind::Error)
            out.push_back(m);
    return out;
}

std::string describeMessages(const ScriptedDialogs& dialogs) {
    using Kind = ScriptedDialogs::Kind;
    std::string out;
    for (const auto& m : shownMessages(dialogs)) {
        const char* kind = m.kind == Kind::Error     ? "erro"
                           : m.kind == Kind::Warning ? "aviso"
                                                     : "informação";
        out += std::string("\n[") + kind + "] " + m.text;
    }
    return out;
}

void expectExplains(const std::string& message, const FailingBackend& backend, bool framed) {
    const std::string& raised = backend.raised();
    ASSERT_FALSE(raised.empty()) << "nenhuma falha foi injetada";
    // Only the first line of the database's error has to appear in the message.
    const std::string firstLine = raised.substr(0, raised.find('\n'));
    const size_t at = message.find(firstLine);
    EXPECT_NE(at, std::string::npos)
        << "a mensagem não traz o erro do banco \"" << firstLine << "\": " << message;
    // An unframed message needs only the database's text.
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
    // Also records both counts as properties, cast to int.
    std::cout << "[ falhas   ] " << path << ": " << statements << " comandos, " << failures
              << " falhas injetadas\n";
    ::testing::Test::RecordProperty("comandos", static_cast<int>(statements));
    ::testing::Test::RecordProperty("falhas", static_cast<int>(failures));
}

}  // namespace nimbo::test
