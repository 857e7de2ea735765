// Test-only preload library: kills the process with SIGKILL at the first rename whose target path contains
// $QH_KILL_AT_RENAME, before the rename or, with QH_KILL_WHEN=after, right after it. Without the variable it
// only renames.
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    const auto next = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const char* match = std::getenv("QH_KILL_AT_RENAME");
    const char* when = std::getenv("QH_KILL_WHEN");
    const bool hit = match && *match && to && std::strstr(to, match);
    const bool after = when && std::strcmp(when, "after") == 0;
    if (hit && !after) std::raise(SIGKILL);
    const int result = next(from, to);
    if (hit && after) std::raise(SIGKILL);
    return result;
}
