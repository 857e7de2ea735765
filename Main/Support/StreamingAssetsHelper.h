// Whether a package file is built into the application, answered from the built-in resource
// "BuildinFileManifest", read at most once per process. Main thread only (no lock).
#pragma once

#include <string>
#include <unordered_set>

class StreamingAssetsHelper final {
public:
    StreamingAssetsHelper() = default;
    // Reads the built-in list once; a missing, unreadable or refused list leaves it empty for the rest of
    // the process. A refused list is logged (a warning saying why); a missing one is not.
    static void Init();
    // Exact, case-sensitive lookup by file name; `packageName` is not used.
    static bool FileExists(const std::string& packageName, const std::string& fileName);

private:
    static inline bool _isInit = false;
    static inline std::unordered_set<std::string> _cacheData;
};
