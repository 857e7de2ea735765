// A child process on a pseudo-terminal of a given width, for tests of what a person sees on a terminal:
// its standard input, output and error are the terminal; everything it writes is collected until it
// exits; keys can be typed on it. Killed (by its own id) if the test ends first.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace playertest {

class TerminalProcess {
public:
    TerminalProcess(const std::vector<std::string>& argv, unsigned short columns) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        setColumns(columns);
        const int terminal = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal < 0) throw std::runtime_error("cannot open the terminal side");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            posix_spawn_file_actions_adddup2(&actions, terminal, fd);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> environment = {"TERM=xterm"};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("TERM=", 0) != 0) environment.emplace_back(*e);
        std::vector<char*> env;
        for (auto& e : environment)
            env.push_back(e.data());
        env.push_back(nullptr);
        const int spawned = ::posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(terminal);
        if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
        ::fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~TerminalProcess() {
        if (!exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
    }
    TerminalProcess(const TerminalProcess&) = delete;
    TerminalProcess& operator=(const TerminalProcess&) = delete;

    // Collects the output until the child exits; answers its exit status, -1 after `timeout`.
    int runToExit(std::chrono::seconds timeout = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end)
            if (!collect()) return status_; // exited and nothing left to read
        return -1;
    }
    // Collects the output until it holds `text` after position `from`; answers where it ends, or nothing
    // when the child exits or `timeout` passes first.
    std::optional<std::size_t> waitForOutput(const std::string& text, std::size_t from = 0,
                                             std::chrono::seconds timeout = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            if (auto at = output_.find(text, std::min(from, output_.size())); at != std::string::npos)
                return at + text.size();
            if (!collect()) break;
        }
        return std::nullopt;
    }
    // Changes the terminal's width, as a person who resizes the window.
    void setColumns(unsigned short columns) {
        winsize size{};
        size.ws_row = 40;
        size.ws_col = columns;
        ::ioctl(master_, TIOCSWINSZ, &size);
    }
    // Types `keys` on the terminal.
    void type(const std::string& keys) {
        if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            throw std::runtime_error("cannot type on the terminal");
    }
    const std::string& output() const { return output_; }

private:
    // Reads what is there (waiting a little when nothing is); answers false when nothing came and the
    // child had already exited.
    bool collect() {
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        int raw = 0;
        if (exited_) return false;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
            exited_ = true;
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            return true; // what it wrote last may still be on its way
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    }

    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    int status_ = -1;
    std::string output_;
};

} // namespace playertest
