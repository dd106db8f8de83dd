/*
 * Starts a program directly with posix_spawn, with standard input from /dev/null and standard
 * output and error truncated into `<streams>.out` and `<streams>.err`, then reaps it and reads
 * both files back into a ProcessEnd. kill9 only sends SIGKILL, so wait must still follow it to
 * reap the child and collect the streams. A child never waited for is killed and reaped by the
 * destructor. runToEnd is construction followed directly by wait.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>

#include "support/test_files.h"

extern char** environ;

namespace nimbo::test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& streams)
    : out_(streams.string() + ".out"), err_(streams.string() + ".err") {
    // posix_spawn takes non-const char pointers, hence the casts. The pointers stay valid only
    // while `program` and `args` live, which covers the spawn.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // No PATH search is done, so `program` must be a usable path. posix_spawn reports failure
    // through its return value, not errno.
    const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("não foi possível iniciar " + program);
}

ChildProcess::~ChildProcess() {
    if (waited_ || pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

void ChildProcess::kill9() {
    if (!waited_) ::kill(pid_, SIGKILL);
}

ProcessEnd ChildProcess::wait() {
    ProcessEnd end;
    int status = 0;
    pid_t r;
    // A signal arriving during the wait interrupts waitpid with EINTR; retrying keeps such a
    // signal from being read as the child's end.
    do r = ::waitpid(pid_, &status, 0);
    while (r < 0 && errno == EINTR);
    waited_ = true;
    // When the child was signalled, `code` keeps its default of -1.
    if (WIFEXITED(status)) end.code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    end.out = bytesOf(out_);
    end.err = bytesOf(err_);
    return end;
}

ProcessEnd runToEnd(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& streams) {
    ChildProcess p(program, args, streams);
    return p.wait();
}

}  // namespace nimbo::test
