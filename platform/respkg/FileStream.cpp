/*
 * Wraps a POSIX descriptor and keeps the read and write position in the object instead of the
 * kernel. Reads and ordinary writes pass that position to pread and pwrite and advance it by the
 * bytes moved, while appending streams use plain write and then take their position from the
 * file's length. After close the descriptor is -1, which the other operations test before they
 * touch the file.
 */
#include "platform/respkg/FileStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace respkg {
namespace {

int openFlags(FileMode mode, FileAccess access) {
    int flags = O_CLOEXEC;
    switch (access) {
    case FileAccess::Read:
        flags |= O_RDONLY;
        break;
    case FileAccess::Write:
        flags |= O_WRONLY;
        break;
    case FileAccess::ReadWrite:
        flags |= O_RDWR;
        break;
    }
    // Open and Truncate leave out O_CREAT, so a missing file fails with ENOENT; CreateNew adds
    // O_EXCL, so an existing one fails.
    switch (mode) {
    case FileMode::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    case FileMode::Create:
        flags |= O_CREAT | O_TRUNC;
        break;
    case FileMode::Open:
        break;
    case FileMode::OpenOrCreate:
        flags |= O_CREAT;
        break;
    case FileMode::Truncate:
        flags |= O_TRUNC;
        break;
    case FileMode::Append:
        flags |= O_CREAT | O_APPEND;
        break;
    }
    return flags;
}

// Negative values are refused before the casts, which would turn them into huge sizes. The sum is
// formed in size_t, so two large 32-bit values do not overflow. For 10 bytes, offset 8 with count
// 3 gives 11 and throws, while offset 10 with count 0 passes.
void checkRange(std::size_t size, std::int32_t offset, std::int32_t count) {
    if (offset < 0) throw engine::ArgumentOutOfRange("offset", offset);
    if (count < 0) throw engine::ArgumentOutOfRange("count", count);
    if (static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > size)
        throw engine::ArgumentOutOfRange("count", count);
}

} // namespace

FileStream::FileStream(const std::filesystem::path& path, FileMode mode, FileAccess access, FileShare share)
    : path_(path), access_(access), share_(share), append_(mode == FileMode::Append) {
    // The refused modes truncate, append or insist on a new file, which makes no sense without
    // writing. OpenOrCreate is let through and yields an empty file when none exists.
    if (access == FileAccess::Read && mode != FileMode::Open && mode != FileMode::OpenOrCreate)
        throw FileStreamError("file mode needs write access: " + path.string(), path);
    fd_ = ::open(path.c_str(), openFlags(mode, access), 0644);
    if (fd_ < 0) {
        // Kept because building the message could change errno.
        const int error = errno;
        if (error == ENOENT) throw FileStreamError("Could not find file '" + path.string() + "'.", path);
        throw FileStreamError("cannot open '" + path.string() + "': " + std::strerror(error), path);
    }
    // lseek answers -1 on something that cannot seek, such as a pipe; the position is then 0.
    if (append_) position_ = std::max<off_t>(::lseek(fd_, 0, SEEK_END), 0);
}

FileStream::FileStream(const std::filesystem::path& path, FileMode mode)
    : FileStream(path, mode, mode == FileMode::Open ? FileAccess::Read : FileAccess::ReadWrite,
                 FileShare::Read) {}

FileStream::~FileStream() {
    close();
}

void FileStream::checkRead(const std::vector<std::uint8_t>& array, std::int32_t offset,
                           std::int32_t count) const {
    checkRange(array.size(), offset, count);
    if (fd_ < 0) throw FileStreamError("read from a closed stream", path_);
    if (!canRead()) throw FileStreamError("stream is not readable", path_);
}

// Repeats pread until the count is met or the file ends, so a short result means the end was
// reached. At position 8 of a 10-byte file, a count of 4 reads 2 bytes, then 0, and answers 2. If
// a later pread fails, the position has already moved past the bytes read before it.
std::int32_t FileStream::Read(std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) {
    checkRead(array, offset, count);
    std::int32_t total = 0;
    while (total < count) {
        const ssize_t n = ::pread(fd_, array.data() + offset + total, static_cast<std::size_t>(count - total),
                                  static_cast<off_t>(position_));
        // A signal interrupted the call before any byte was moved, so the same piece is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw FileStreamError("cannot read '" + path_.string() + "': " + std::strerror(errno), path_);
        if (n == 0) break;
        total += static_cast<std::int32_t>(n);
        position_ += n;
    }
    return total;
}

void FileStream::write(const std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) {
    checkRange(array.size(), offset, count);
    if (fd_ < 0 || access_ == FileAccess::Read) throw FileStreamError("stream is not writable", path_);
    std::int32_t done = 0;
    while (done < count) {
        const std::uint8_t* from = array.data() + offset + done;
        const auto size = static_cast<std::size_t>(count - done);
        // An appending stream writes at the end whatever its position; it stands there afterwards.
        const ssize_t n =
            append_ ? ::write(fd_, from, size) : ::pwrite(fd_, from, size, static_cast<off_t>(position_));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            throw FileStreamError("cannot write '" + path_.string() + "': " + std::strerror(errno), path_);
        done += static_cast<std::int32_t>(n);
        position_ += n;
    }
    // Measured afresh, since the file may have grown through other openers too and the position
    // summed up in the loop need not be its end.
    if (append_) position_ = length();
}

std::int64_t FileStream::seek(std::int64_t offset, SeekOrigin origin) {
    if (fd_ < 0) throw FileStreamError("seek on a closed stream", path_);
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? position_
                                                              : length();
    // Both limits are tested without forming the sum, which could overflow. From base 100, an
    // offset of -100 gives 0 and -101 throws. Positions beyond the end are accepted: Read answers
    // 0 there.
    if (offset < 0 ? offset < -base : offset > std::numeric_limits<std::int64_t>::max() - base)
        throw FileStreamError("cannot seek in '" + path_.string() + "'", path_);
    position_ = base + offset;
    return position_;
}

std::int64_t FileStream::position() const {
    if (fd_ < 0) throw FileStreamError("position of a closed stream", path_);
    return position_;
}

// Asks the system on each call, so growth made through other descriptors is seen.
std::int64_t FileStream::length() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        throw FileStreamError("cannot stat '" + path_.string() + "'", path_);
    return info.st_size;
}

// Resetting the descriptor makes a second call harmless, as when the destructor follows an
// explicit close.
void FileStream::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

} // namespace respkg
