#pragma once
// Runs the dinopark executable as a player or a designer would, capturing its
// exit status and output.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempDir.h"

namespace testutil {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs `exe` with `args` (no shell involved), standard output and error to files.
inline ProcessResult RunProgram(const std::string& exe, const std::vector<std::string>& args) {
    TempDir io;
    auto outPath = io / "out.txt";
    auto errPath = io / "err.txt";
    pid_t pid = fork();
    if (pid == 0) {
        FILE* o = std::freopen(outPath.c_str(), "w", stdout);
        FILE* e = std::freopen(errPath.c_str(), "w", stderr);
        (void)o;
        (void)e;
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    ProcessResult r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(outPath);
    r.err = ReadAll(errPath);
    return r;
}

inline ProcessResult RunDinopark(const std::vector<std::string>& args) {
    return RunProgram(DP_DINOPARK_EXE, args);
}

}  // namespace testutil
