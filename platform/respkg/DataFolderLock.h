// An advisory lock (flock) on a package's cache folder, held for the lock object's life, so that one
// process at a time writes a cache. Not shared between threads; moving hands the lock over.
#pragma once

#include <filesystem>

namespace respkg {

class DataFolderLock {
public:
    // Locks `folder` (creating it and its "Lock" file); throws engine::Error saying that another process
    // uses it, or why the lock could not be taken.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    int file_ = -1;
};

} // namespace respkg
