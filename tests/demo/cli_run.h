#pragma once
// Runs the batch command as a script would, for the tests of its subcommands.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nimbo::test {

struct Outcome {
    int code;
    std::string out, err;
};

// Runs `program` in `work` with its arguments (quoted for the shell) and collects both
// streams.
inline Outcome runProgram(const std::filesystem::path& work, const std::string& program,
                          const std::string& args) {
    const std::filesystem::path err = work / "stderr.txt";
    const std::string cmd = "cd '" + work.string() + "' && '" + program + "' " + args + " 2>'" +
                            err.string() + "'";
    Outcome r{-1, {}, {}};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    std::ostringstream s;
    s << in.rdbuf();
    r.err = s.str();
    return r;
}

#ifdef NIMBO_CLI_PATH
// The batch command.
inline Outcome run(const std::filesystem::path& work, const std::string& args) {
    return runProgram(work, NIMBO_CLI_PATH, args);
}
#endif

}  // namespace nimbo::test
