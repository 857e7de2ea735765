// Child processes for tests and benchmarks, started with posix_spawn: a plain one with its streams where
// the caller puts them, one logging to a file, one on pipes read by threads, one on a pseudo-terminal.
// Each is used from one thread; a child still running when its object goes is ended by its own id.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {

// Where a child's standard streams go (posix_spawn file actions); unnamed streams are inherited.
class Redirections {
public:
    Redirections() { posix_spawn_file_actions_init(&actions_); }
    ~Redirections() { posix_spawn_file_actions_destroy(&actions_); }
    Redirections(const Redirections&) = delete;
    Redirections& operator=(const Redirections&) = delete;

    Redirections& fromNull(int fd) { return open(fd, "/dev/null", O_RDONLY); }
    Redirections& toNull(int fd) { return open(fd, "/dev/null", O_WRONLY); }
    // `fd` writes `file`, emptied first.
    Redirections& toFile(int fd, const std::filesystem::path& file) {
        return open(fd, file, O_WRONLY | O_CREAT | O_TRUNC);
    }
    // `fd` is a copy of `from` (a descriptor of the child, or one of this process inherited by it).
    Redirections& copy(int from, int fd) {
        posix_spawn_file_actions_adddup2(&actions_, from, fd);
        return *this;
    }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    Redirections& open(int fd, const std::filesystem::path& file, int flags) {
        posix_spawn_file_actions_addopen(&actions_, fd, file.c_str(), flags, 0644);
        return *this;
    }

    posix_spawn_file_actions_t actions_;
};

// This process's environment without the variables whose "NAME=value" starts with `prefix`.
inline std::vector<std::string> environmentWithout(std::string_view prefix) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with(prefix)) out.emplace_back(*e);
    return out;
}

// A started child: its exit is polled or waited for; the destructor kills (SIGKILL) and reaps it if it
// still runs.
class Process {
public:
    // Starts `args` (args[0] the program's path) in `environment` (this process's when none); throws when
    // it cannot start.
    Process(const std::vector<std::string>& args, const Redirections& redirections,
            const std::optional<std::vector<std::string>>& environment = std::nullopt) {
        std::vector<std::string> argCopy = args, envCopy = environment.value_or(std::vector<std::string>{});
        const auto argv = pointers(argCopy);
        const auto envp = pointers(envCopy);
        const int failed = ::posix_spawn(&pid_, argv[0], redirections.actions(), nullptr, argv.data(),
                                         environment ? envp.data() : environ);
        if (failed != 0) throw std::runtime_error("cannot start " + args.at(0));
    }
    ~Process() { kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // The wait status once the child has ended; none while it runs.
    std::optional<int> status() {
        int raw = 0;
        if (!status_ && ::waitpid(pid_, &raw, WNOHANG) == pid_) status_ = raw;
        return status_;
    }
    // The exit code once the child has ended (-1 when a signal ended it); none while it runs.
    std::optional<int> exitCode() {
        const auto raw = status();
        if (!raw) return std::nullopt;
        return WIFEXITED(*raw) ? WEXITSTATUS(*raw) : -1;
    }
    // Waits up to `limit` for the child to end; its exit code, none when it still runs.
    std::optional<int> waitFor(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!exitCode() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return exitCode();
    }
    // Waits for the child to end; its wait status, with its resource use in `usage` when given.
    int wait(rusage* usage = nullptr) {
        int raw = 0;
        if (!status_ && ::wait4(pid_, &raw, 0, usage) == pid_) status_ = raw;
        return status_.value_or(-1);
    }
    // Sends `number` to the child while it runs.
    void signal(int number) {
        if (!status()) ::kill(pid_, number);
    }
    // Ends the child (SIGTERM, SIGKILL after five seconds) and waits for it.
    void stop() {
        signal(SIGTERM);
        if (!waitFor(std::chrono::seconds(5))) kill();
    }
    // Kills the child (SIGKILL) and waits for it.
    void kill() {
        signal(SIGKILL);
        wait();
    }
    pid_t pid() const { return pid_; }

private:
    static std::vector<char*> pointers(std::vector<std::string>& texts) {
        std::vector<char*> out;
        for (auto& text : texts)
            out.push_back(text.data());
        out.push_back(nullptr);
        return out;
    }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// A child with stdin from /dev/null and stdout and stderr in `output`; the destructor stops it (SIGTERM).
class LoggedProcess {
public:
    LoggedProcess(const std::vector<std::string>& args, const std::filesystem::path& output)
        : output_(output), process_(args, Redirections().fromNull(0).toFile(1, output).copy(1, 2)) {}
    ~LoggedProcess() { process_.stop(); }

    std::optional<int> exitCode() { return process_.exitCode(); }
    std::optional<int> waitFor(std::chrono::milliseconds limit) { return process_.waitFor(limit); }
    void stop() { process_.stop(); }
    pid_t pid() const { return process_.pid(); }
    // What the child has written so far.
    std::string output() const {
        std::ifstream in(output_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path output_;
    Process process_;
};

// Pipes for a child's stdin, stdout and stderr; the child's ends are closed here once it has started.
struct StandardPipes {
    StandardPipes() {
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe failed");
        redirections.copy(in[0], STDIN_FILENO).copy(out[1], STDOUT_FILENO).copy(err[1], STDERR_FILENO);
    }
    ~StandardPipes() {
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd >= 0) ::close(fd);
    }
    StandardPipes(const StandardPipes&) = delete;
    StandardPipes& operator=(const StandardPipes&) = delete;
    // Hands over this end to the caller, who closes it.
    static int take(int& fd) { return std::exchange(fd, -1); }

    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    Redirections redirections;
};

// A child with piped stdin, stdout and stderr: the output is collected on reader threads, and a test waits
// for text to appear or for the exit.
class PipedProcess {
public:
    explicit PipedProcess(const std::vector<std::string>& argv)
        : PipedProcess(argv, std::make_unique<StandardPipes>()) {}
    ~PipedProcess() {
        process_.kill();
        closeInput();
        outReader_.join();
        errReader_.join();
    }
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    void send(const std::string& text) {
        if (stdin_ >= 0 && ::write(stdin_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("cannot write to the child's input");
    }
    // Sends `number` to the child (by its own id).
    void signal(int number) { process_.signal(number); }
    void closeInput() {
        if (stdin_ >= 0) ::close(stdin_);
        stdin_ = -1;
    }

    // Waits until the output holds `text` after position `from`; answers where it ends, or nothing.
    std::optional<std::size_t> waitForOutput(const std::string& text, std::size_t from = 0,
                                             std::chrono::seconds timeout = std::chrono::seconds(20)) {
        std::unique_lock lock(mutex_);
        std::optional<std::size_t> found;
        const auto find = [&] {
            if (auto at = out_.find(text, std::min(from, out_.size())); at != std::string::npos)
                found = at + text.size();
            return found.has_value();
        };
        changed_.wait_for(lock, timeout, [&] { return find() || outClosed_; });
        find();
        return found;
    }
    // The exit status, waiting at most `timeout`; -1 when the child is still running (or died by a signal).
    int waitForExit(std::chrono::seconds timeout = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        const auto code = process_.waitFor(timeout);
        if (code) {
            // Its output is complete once both pipes are closed.
            std::unique_lock lock(mutex_);
            changed_.wait_until(lock, end + std::chrono::seconds(1),
                                [&] { return outClosed_ && errClosed_; });
        }
        return code.value_or(-1);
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
    PipedProcess(const std::vector<std::string>& argv, std::unique_ptr<StandardPipes> pipes)
        : process_(argv, pipes->redirections), stdin_(StandardPipes::take(pipes->in[1])) {
        outReader_ =
            std::thread([this, fd = StandardPipes::take(pipes->out[0])] { collect(fd, out_, outClosed_); });
        errReader_ =
            std::thread([this, fd = StandardPipes::take(pipes->err[0])] { collect(fd, err_, errClosed_); });
    }
    void collect(int fd, std::string& into, bool& closed) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
            std::lock_guard lock(mutex_);
            into.append(buffer, static_cast<std::size_t>(n));
            changed_.notify_all();
        }
        ::close(fd);
        std::lock_guard lock(mutex_);
        closed = true;
        changed_.notify_all();
    }

    Process process_;
    int stdin_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string out_, err_;
    bool outClosed_ = false;
    bool errClosed_ = false;
    std::thread outReader_, errReader_;
};

// A pseudo-terminal of a given width, 40 rows.
class PseudoTerminal {
public:
    explicit PseudoTerminal(unsigned short columns) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        setColumns(columns);
        terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (terminal_ < 0) throw std::runtime_error("cannot open the terminal side");
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            redirections_.copy(terminal_, fd);
    }
    ~PseudoTerminal() {
        closeTerminalSide();
        if (master_ >= 0) ::close(master_);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The child's stdin, stdout and stderr on the terminal side.
    const Redirections& redirections() const { return redirections_; }
    // Once the child has it: this process keeps only the reading side.
    void closeTerminalSide() {
        if (terminal_ >= 0) ::close(terminal_);
        terminal_ = -1;
    }
    int master() const { return master_; }
    // Changes the terminal's width, as a person who resizes the window.
    void setColumns(unsigned short columns) {
        winsize size{};
        size.ws_row = 40;
        size.ws_col = columns;
        ::ioctl(master_, TIOCSWINSZ, &size);
    }

private:
    int master_ = -1;
    int terminal_ = -1;
    Redirections redirections_;
};

// A child on a pseudo-terminal of a given width, for tests of what a person sees on a terminal (TERM is
// "xterm"): everything it writes is collected until it exits; keys can be typed on it.
class TerminalProcess {
public:
    TerminalProcess(const std::vector<std::string>& argv, unsigned short columns)
        : terminal_(columns), process_(argv, terminal_.redirections(), terminalEnvironment()) {
        terminal_.closeTerminalSide();
        ::fcntl(terminal_.master(), F_SETFL, O_NONBLOCK);
    }

    // Collects the output until the child exits; answers its exit status, -1 after `timeout`.
    int runToExit(std::chrono::seconds timeout = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end)
            if (!collect()) return process_.exitCode().value_or(-1); // exited and nothing left to read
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
    void setColumns(unsigned short columns) { terminal_.setColumns(columns); }
    // Types `keys` on the terminal.
    void type(const std::string& keys) {
        if (::write(terminal_.master(), keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            throw std::runtime_error("cannot type on the terminal");
    }
    const std::string& output() const { return output_; }

private:
    static std::vector<std::string> terminalEnvironment() {
        auto environment = environmentWithout("TERM=");
        environment.insert(environment.begin(), "TERM=xterm");
        return environment;
    }

    // Reads what is there (waiting a little when nothing is); answers false when nothing came and the
    // child had already exited.
    bool collect() {
        char buffer[4096];
        const ssize_t n = ::read(terminal_.master(), buffer, sizeof buffer);
        if (n > 0) {
            output_.append(buffer, static_cast<std::size_t>(n));
            return true;
        }
        if (exitSeen_) return false;
        if (process_.exitCode()) {
            exitSeen_ = true;
            return true; // what it wrote last may still be on its way
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return true;
    }

    PseudoTerminal terminal_;
    Process process_;
    std::string output_;
    bool exitSeen_ = false;
};

} // namespace testsupport
