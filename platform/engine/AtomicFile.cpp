/*
 * Writes the bytes to a temporary file beside the target and renames it over the target once they
 * are all written and the file is closed. Each failing step goes through one lambda, which removes
 * the temporary file and throws.
 */
#include "platform/engine/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/engine/Error.h"

namespace engine {

namespace fs = std::filesystem;

void writeFileAtomically(const fs::path& path, std::string_view bytes) {
    std::error_code folderError;
    fs::create_directories(path.parent_path(), folderError);
    const fs::path temp = path.string() + ".tmp" + std::to_string(::getpid());
    const auto failed = [&](int reason) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw Error("cannot write " + path.string() + ": " + std::strerror(reason));
    };
    if (folderError) failed(folderError.value());
    const int file = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (file < 0) failed(errno);
    std::size_t written = 0;
    // write() may take fewer bytes than asked: if 4096 of 10000 go out, the next call starts at
    // offset 4096.
    while (written < bytes.size()) {
        const ssize_t n = ::write(file, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero return sets no errno, so it is reported as a full disk.
            const int reason = n < 0 ? errno : ENOSPC;
            ::close(file);
            failed(reason);
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(file) != 0) failed(errno);
    std::error_code error;
    fs::rename(temp, path, error);
    if (error) failed(error.value());
}

} // namespace engine
