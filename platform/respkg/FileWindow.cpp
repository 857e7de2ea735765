/*
 * Serves bytes of a file from one read-only mapping that is replaced when a position outside it is
 * asked for. A returned span points into that mapping, so it ends with the next replacement or
 * release. An empty span stands for the end of the file as well as for failure.
 */
#include "platform/respkg/FileWindow.h"

#include <algorithm>

#include <sys/mman.h>
#include <sys/stat.h>

namespace respkg {

FileWindow::~FileWindow() {
    release();
}

std::span<const std::uint8_t> FileWindow::view(int fd, std::int64_t at, std::size_t want) {
    if (!covers(at)) {
        release();
        struct stat info {};
        if (at < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || at >= info.st_size) return {};
        // mmap needs a page-aligned offset, hence the rounding down. If windows were 100 bytes,
        // position 250 of a 270-byte file would map 70 bytes from 200, skip 50 and offer at most
        // 20.
        const std::int64_t start = at - at % static_cast<std::int64_t>(windowBytes);
        const auto size = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(windowBytes), info.st_size - start));
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(start));
        if (mapped == MAP_FAILED) return {};
        base_ = static_cast<const std::uint8_t*>(mapped);
        start_ = start;
        size_ = size;
    }
    const auto skip = static_cast<std::size_t>(at - start_);
    return {base_ + skip, std::min(want, size_ - skip)};
}

void FileWindow::release() {
    if (base_) ::munmap(const_cast<std::uint8_t*>(base_), size_);
    base_ = nullptr;
    size_ = 0;
}

} // namespace respkg
