// Starting a benchmark's child processes with posix_spawn: stdout to a log file, stderr and stdin as asked.
// The caller waits for the process it starts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

extern char** environ;

namespace benchsupport {

// Where a child's stderr goes.
enum class ErrorOutput { inherited, log, discarded };

struct SpawnOptions {
    ErrorOutput errors = ErrorOutput::inherited;
    bool inputFromNull = false; // stdin from /dev/null instead of this process's
};

// Starts `args` (args[0] the program's path) with stdout to `log`; none when it cannot start.
inline std::optional<pid_t> spawnProcess(std::vector<std::string> args, const std::filesystem::path& log,
                                         SpawnOptions options = {}) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (options.errors == ErrorOutput::log) posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (options.errors == ErrorOutput::discarded)
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (options.inputFromNull) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;
    return pid;
}

} // namespace benchsupport
