// A child process for tests: started with its output (stdout and stderr) in a file and stdin from
// /dev/null, waited for with a time limit, and killed by the destructor if it still runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace servingtest {

class ChildProcess {
public:
    ChildProcess(std::vector<std::string> args, const std::filesystem::path& output) : output_(output) {
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int error = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) throw std::runtime_error("cannot start " + args[0]);
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit code once the process has ended by itself (-1 when a signal ended it); none while it runs.
    std::optional<int> exitCode() {
        if (!status_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
            status_ = status;
        }
        return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    }
    // Waits up to `limit` for the process to end; none when it still runs.
    std::optional<int> waitFor(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!exitCode() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return exitCode();
    }
    // Ends the process (SIGTERM) if it still runs and waits for it.
    void stop() {
        if (exitCode()) return;
        ::kill(pid_, SIGTERM);
        if (waitFor(std::chrono::seconds(5))) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
    }
    pid_t pid() const { return pid_; }
    std::string output() const {
        std::ifstream in(output_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    pid_t pid_ = -1;
    std::filesystem::path output_;
    std::optional<int> status_;
};

} // namespace servingtest
