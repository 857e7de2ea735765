/*
 * Takes an exclusive flock on a file inside the folder and keeps its descriptor open as the proof
 * of ownership. The lock lasts as long as that descriptor, so closing it in the destructor or in
 * move assignment is what releases it. A value of -1 marks an object that owns nothing.
 */
#include "platform/respkg/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/engine/Error.h"

namespace respkg {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw engine::Error("cannot create " + folder.string() + ": " + error.message());
    const std::filesystem::path path = folder / "Lock";
    file_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (file_ < 0) throw engine::Error("cannot open " + path.string() + ": " + std::strerror(errno));
    if (::flock(file_, LOCK_EX | LOCK_NB) == 0) return;
    // Saved before close, which may overwrite errno. The descriptor is closed by hand because a
    // throwing constructor does not run the destructor.
    const int reason = errno;
    ::close(file_);
    file_ = -1;
    if (reason == EWOULDBLOCK)
        throw engine::Error("the package cache " + folder.string() + " is in use by another process");
    throw engine::Error("cannot lock " + path.string() + ": " + std::strerror(reason));
}

DataFolderLock::~DataFolderLock() {
    if (file_ >= 0) ::close(file_);
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : file_(std::exchange(other.file_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far is released before the other one is taken over.
        if (file_ >= 0) ::close(file_);
        file_ = std::exchange(other.file_, -1);
    }
    return *this;
}

} // namespace respkg
