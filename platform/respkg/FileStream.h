// A seekable file stream over a file descriptor, with a virtual Read that derived streams override
// (a descrambling stream, for one). The stream keeps its own position (reads and writes go to it), so
// position() and seek() cost no system call. One stream serves one reader at a time; no shared state.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Error.h"

namespace respkg {

enum class FileMode { CreateNew, Create, Open, OpenOrCreate, Truncate, Append };
enum class FileAccess { Read, Write, ReadWrite };
// Sharing with other openers; POSIX files are always shared, so the value is recorded only.
enum class FileShare { None, Read, Write, ReadWrite };
enum class SeekOrigin { Begin, Current, End };

// Opening, reading or seeking a file failed; carries the path.
class FileStreamError : public engine::Error {
public:
    FileStreamError(const std::string& what, std::filesystem::path path)
        : Error(what), path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class FileStream {
public:
    FileStream(const std::filesystem::path& path, FileMode mode, FileAccess access, FileShare share);
    FileStream(const std::filesystem::path& path, FileMode mode);
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Reads up to `count` bytes at the current position into `array` from index `offset`; answers the
    // number read, 0 at the end of the file. Throws engine::ArgumentOutOfRange for a range outside `array`.
    virtual std::int32_t Read(std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count);

    // Writes `count` bytes of `array` from index `offset` at the current position.
    void write(const std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count);
    std::int64_t seek(std::int64_t offset, SeekOrigin origin);
    std::int64_t position() const;
    std::int64_t length() const;
    bool canRead() const { return access_ != FileAccess::Write; }
    bool canSeek() const { return fd_ >= 0; }
    bool isOpen() const { return fd_ >= 0; }
    FileShare share() const { return share_; }
    void close();
    const std::filesystem::path& path() const { return path_; }

protected:
    // Throws as Read does for a range outside `array`, a closed stream or one without read access.
    void checkRead(const std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) const;
    // The open file's descriptor; -1 once closed.
    int descriptor() const { return fd_; }

private:
    std::filesystem::path path_;
    FileAccess access_;
    FileShare share_;
    bool append_;
    int fd_ = -1;
    std::int64_t position_ = 0;
};

} // namespace respkg
