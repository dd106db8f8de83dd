// The program itself: it says where it listens, takes scenarios from the command line, and
// ends cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "net/http_client.h"

namespace {

// pid stays -1 until the fork. `out` is the read end of the child's stdout pipe.
struct Program {
    pid_t pid = -1;
    FILE* out = nullptr;
};

// Starts the program with its stdout on a pipe.
Program launch(std::vector<std::string> args) {
    // `args` is taken by value so that `a.data()` gives mutable char* that live until execv.
    // `_exit(127)` runs only if execv fails. The parent closes the write end, so reads on `out`
    // end in EOF once the child exits.
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    Program p;
    p.pid = ::fork();
    if (p.pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        std::vector<char*> argv{const_cast<char*>(NIMBO_FAKE_SERVICES_PATH)};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(NIMBO_FAKE_SERVICES_PATH, argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    p.out = ::fdopen(fds[0], "r");
    return p;
}

// Gives -1 when the child did not exit normally, for example when it was killed by a signal. A 0
// after SIGTERM therefore means the program handled the signal and exited on its own.
int waitExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FakeServicesProgram, ServesOnTheChosenPortUntilTerminated) {
    // Port 0 lets the system choose a port, which the program announces on its first stdout line.
    Program p = launch({"--port", "0", "--scenario", "nfe=fail"});
    char line[256] = {0};
    ASSERT_TRUE(std::fgets(line, sizeof line, p.out));
    const std::string first = line;
    const std::string prefix = "nimbo-fake-services: ouvindo em http://127.0.0.1:";
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    // `stoi` reads the leading digits of the rest of the line and stops at the newline.
    const std::string base =
        "http://127.0.0.1:" + std::to_string(std::stoi(first.substr(prefix.size())));

    {
        nimbo::net::HttpClient http;
        nimbo::net::HttpRequest r{
            .url = base + "/ManagerAPIWeb/nfe/conscad?grupo=g&cnpj=1&CNPJConsCad=1&UF=SP"};
        r.auth = nimbo::net::HttpAuth::Basic;
        r.user = "u";
        r.password = "p";
        // "u"/"p" is enough here, since the fail scenario answers 500 first.
        EXPECT_EQ(http.send(r).status, 500);  // the scenario of the command line
    }  // the connection closes, so the server need not wait for it

    ::kill(p.pid, SIGTERM);
    EXPECT_EQ(waitExit(p.pid), 0);
    std::fclose(p.out);
}

TEST(FakeServicesProgram, RefusesAWrongCommandLine) {
    // An out-of-range port, an unknown mode, an unknown twin and an unknown option.
    for (std::vector<std::string> args : {std::vector<std::string>{"--port", "99999"},
                                          {"--scenario", "nfe=explode"},
                                          {"--scenario", "ninguem=fail", "--port", "0"},
                                          {"--bogus"}}) {
        Program p = launch(args);
        // Each one must end with status 64. The message shows the first and last arguments.
        EXPECT_EQ(waitExit(p.pid), 64) << args[0] << ' ' << args.back();
        std::fclose(p.out);
    }
}

}  // namespace
