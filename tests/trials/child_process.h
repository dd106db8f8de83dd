#pragma once
// A program started as a process of its own (no shell in between, so a kill reaches the
// program itself), its standard output and error in files, and how it ended.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace nimbo::test {

struct ProcessEnd {
    int code = -1;   // exit code; -1 when a signal ended it
    int signal = 0;  // the signal that ended it, 0 when it exited
    std::string out, err;
    bool killed() const { return signal != 0; }
};

class ChildProcess {
  public:
    // Starts `program` with `args`; its streams go to `<streams>.out` and `<streams>.err`.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::filesystem::path& streams);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    void kill9();
    // Waits for the end and reads both streams.
    ProcessEnd wait();

  private:
    pid_t pid_ = -1;
    std::filesystem::path out_, err_;
    bool waited_ = false;
};

// Starts and waits.
ProcessEnd runToEnd(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& streams);

}  // namespace nimbo::test
