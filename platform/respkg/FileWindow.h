// A read-only view of an open file through a mapping of one aligned window of it, moved along as the reader
// goes, so that a reader copies straight from the page cache. The mapping is released when the window moves
// and when it dies; it never outlives the window. One reader at a time; the descriptor must stay open while
// the window is used. A file cut shorter by someone else while it is mapped ends its reader (SIGBUS): map
// only files that are replaced whole, never rewritten in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace respkg {

class FileWindow {
public:
    // Bytes of file one mapping covers at most; a multiple of every page size.
    static constexpr std::size_t windowBytes = std::size_t{8} << 20;

    FileWindow() = default;
    ~FileWindow();
    FileWindow(const FileWindow&) = delete;
    FileWindow& operator=(const FileWindow&) = delete;

    // Up to `want` bytes of the file of `fd` from byte `at` (fewer where the window or the file ends); empty
    // at or past the end of the file and when the file cannot be mapped (a special file, no address space).
    std::span<const std::uint8_t> view(int fd, std::int64_t at, std::size_t want);
    void release();

private:
    bool covers(std::int64_t at) const { return base_ && at >= start_ && at - start_ < std::int64_t(size_); }

    const std::uint8_t* base_ = nullptr;
    std::int64_t start_ = 0;
    std::size_t size_ = 0;
};

} // namespace respkg
