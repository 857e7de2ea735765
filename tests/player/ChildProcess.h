// A child process for tests: runs an executable with piped standard input, output and error, collects
// the output on reader threads, waits for text to appear or for the exit, and kills the child (by its own
// id) when the test ends before it does.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace playertest {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv) {
        int in[2], out[2], err[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        const int spawned = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        stdin_ = in[1];
        if (spawned != 0) {
            ::close(out[0]);
            ::close(err[0]);
            throw std::runtime_error("cannot start " + argv[0]);
        }
        outReader_ = std::thread([this, fd = out[0]] { collect(fd, out_); });
        errReader_ = std::thread([this, fd = err[0]] { collect(fd, err_); });
    }
    ~ChildProcess() {
        if (!status_) {
            ::kill(pid_, SIGKILL);
            reap();
        }
        closeInput();
        outReader_.join();
        errReader_.join();
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void send(const std::string& text) {
        if (stdin_ >= 0 && ::write(stdin_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("cannot write to the child's input");
    }
    // Sends `number` to the child (by its own id).
    void signal(int number) { ::kill(pid_, number); }
    void closeInput() {
        if (stdin_ >= 0) ::close(stdin_);
        stdin_ = -1;
    }

    // Waits until the output holds `text` after position `from`; answers where it ends, or nothing.
    std::optional<std::size_t> waitForOutput(const std::string& text, std::size_t from = 0,
                                             std::chrono::seconds timeout = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        std::optional<std::size_t> found;
        changed_.wait_for(lock, timeout, [&] {
            if (auto at = out_.find(text, std::min(from, out_.size())); at != std::string::npos)
                found = at + text.size();
            return found.has_value() || outClosed_;
        });
        if (!found)
            if (auto at = out_.find(text, std::min(from, out_.size())); at != std::string::npos)
                found = at + text.size();
        return found;
    }
    // The exit status, waiting at most `timeout`; -1 when the child is still running (or died by a signal).
    int waitForExit(std::chrono::seconds timeout = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!status_ && std::chrono::steady_clock::now() < end) {
            int raw = 0;
            if (::waitpid(pid_, &raw, WNOHANG) == pid_)
                status_ = raw;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (status_) {
            // Its output is complete once both pipes are closed.
            std::unique_lock lock(mutex_);
            changed_.wait_until(lock, end + std::chrono::seconds(1),
                                [&] { return outClosed_ && errClosed_; });
        }
        return status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    }
    std::string output() {
        std::lock_guard lock(mutex_);
        return out_;
    }
    std::string errors() {
        std::lock_guard lock(mutex_);
        return err_;
    }
    // Both streams, for failure messages.
    std::string transcript() { return "--- stdout\n" + output() + "--- stderr\n" + errors(); }

private:
    void collect(int fd, std::string& into) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            std::lock_guard lock(mutex_);
            into.append(buffer, static_cast<std::size_t>(n));
            changed_.notify_all();
        }
        ::close(fd);
        std::lock_guard lock(mutex_);
        (&into == &out_ ? outClosed_ : errClosed_) = true;
        changed_.notify_all();
    }
    void reap() {
        int raw = 0;
        if (::waitpid(pid_, &raw, 0) == pid_) status_ = raw;
    }

    pid_t pid_ = -1;
    int stdin_ = -1;
    std::optional<int> status_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_, err_;
    bool outClosed_ = false;
    bool errClosed_ = false;
    std::thread outReader_, errReader_;
};

} // namespace playertest
