#pragma once
// Runs the dinopark executable as a player or a designer would, capturing its
// exit status and output.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

// The program `name` on the PATH, or "".
inline std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / name;
        if (std::filesystem::exists(candidate)) {
            return candidate.string();
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return {};
}

// A program running beside the test (no shell involved), standard output and
// error to files; `env` entries ("NAME=value") are set for it alone.
class Process {
  public:
    Process(const std::string& exe, const std::vector<std::string>& args,
            const std::vector<std::string>& env = {}) {
        // Everything the child needs is made before the fork: between fork and exec the
        // child may only make async-signal-safe calls, because another thread of the test
        // may have held the allocator's lock at the moment of the fork.
        const std::string out = outPath().string(), err = errPath().string();
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(exe.c_str()));
        for (auto& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('='));
            bool replaced = false;
            for (const auto& kv : env) {
                replaced = replaced || kv.substr(0, kv.find('=')) == name;
            }
            if (!replaced) {
                environment.push_back(entry);
            }
        }
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (auto& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o >= 0) {
                dup2(o, STDOUT_FILENO);
            }
            if (e >= 0) {
                dup2(e, STDERR_FILENO);
            }
            execve(exe.c_str(), argv.data(), envp.data());
            _exit(127);
        }
    }
    ~Process() {
        if (!waited_) {
            kill(pid_, SIGKILL);
            Wait(60.0);
        }
    }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // False once the program has ended.
    bool Running() {
        if (waited_) {
            return false;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            Collect(status);
            return false;
        }
        return true;
    }
    // Waits up to `seconds` for the end (then kills it: exit code -1).
    ProcessResult Wait(double seconds) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Running() && std::chrono::steady_clock::now() < until) {
            usleep(20000);
        }
        if (!waited_) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            Collect(status);
            result_.exitCode = -1;
        }
        return result_;
    }
    // What the program wrote to its standard error so far.
    std::string ErrSoFar() const { return ReadAll(errPath()); }

  private:
    std::filesystem::path outPath() const { return io_ / "out.txt"; }
    std::filesystem::path errPath() const { return io_ / "err.txt"; }
    void Collect(int status) {
        waited_ = true;
        result_.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result_.out = ReadAll(outPath());
        result_.err = ReadAll(errPath());
    }

    TempDir io_;
    pid_t pid_ = -1;
    bool waited_ = false;
    ProcessResult result_;
};

// Runs `exe` with `args` (no shell involved), standard output and error to files.
inline ProcessResult RunProgram(const std::string& exe, const std::vector<std::string>& args) {
    Process p(exe, args);
    return p.Wait(1e9);
}

inline ProcessResult RunDinopark(const std::vector<std::string>& args) {
    return RunProgram(DP_DINOPARK_EXE, args);
}

}  // namespace testutil
