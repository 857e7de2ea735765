/*
 * Reads bundle bytes from a stream or a file and hands them to Bundle::parse, on the calling
 * thread or on another. The async forms run the blocking ones through std::async and wrap the
 * future in a request. The request records success or failure only when poll() finds the work
 * finished or wait() blocks for it.
 */
#include "platform/respkg/BundleLoader.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace respkg {

BundleLoadRequest::BundleLoadRequest(std::future<std::shared_ptr<Bundle>> work) : work_(std::move(work)) {
    setProcessing();
}

bool BundleLoadRequest::poll() {
    if (isDone()) return true;
    if (work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    wait();
    return true;
}

void BundleLoadRequest::wait() {
    // The future gives its result only once, so a repeated call must stop here.
    if (isDone()) return;
    try {
        bundle_ = work_.get();
        setProgress(1.0f);
        succeed();
    } catch (const std::exception& error) {
        // A failed load ends up as the request's error text; the exception does not reach the
        // caller.
        fail(error.what());
    }
}

std::shared_ptr<Bundle> BundleLoader::loadFromStream(FileStream& stream, std::uint32_t crc,
                                                     std::uint32_t readBufferSize) {
    if (!stream.canRead() || !stream.canSeek())
        throw BundleError("bundle stream must be readable and seekable");
    // Read takes a signed 32-bit count, so the size must fit in one; with a size of zero the loop
    // could take in nothing.
    if (readBufferSize == 0 || readBufferSize > 0x7FFFFFFF) throw BundleError("bad bundle read buffer size");
    stream.seek(0, SeekOrigin::Begin);
    std::vector<std::uint8_t> content;
    const std::int64_t length = stream.length();
    if (length > 0) content.reserve(static_cast<std::size_t>(length));
    std::vector<std::uint8_t> buffer(readBufferSize);
    for (;;) {
        const std::int32_t n = stream.Read(buffer, 0, static_cast<std::int32_t>(readBufferSize));
        if (n <= 0) break;
        content.insert(content.end(), buffer.begin(), buffer.begin() + n);
    }
    return Bundle::parse(content, crc);
}

std::shared_ptr<BundleLoadRequest> BundleLoader::loadFromStreamAsync(std::shared_ptr<FileStream> stream,
                                                                     std::uint32_t crc,
                                                                     std::uint32_t readBufferSize) {
    // The job shares ownership of the stream, which therefore lives on if the caller lets go.
    // Destroying an unfinished request waits for the job, as futures from std::async do.
    auto work = std::async(std::launch::async, [stream = std::move(stream), crc, readBufferSize] {
        return loadFromStream(*stream, crc, readBufferSize);
    });
    return std::make_shared<BundleLoadRequest>(std::move(work));
}

std::shared_ptr<Bundle> BundleLoader::loadFromFile(const std::filesystem::path& path, std::uint32_t crc,
                                                   std::uint64_t offset) {
    FileStream stream(path, FileMode::Open, FileAccess::Read, FileShare::Read);
    const std::int64_t length = stream.length();
    // An offset equal to the length passes and leaves no content, which parse() then rejects as a
    // bad header.
    if (offset > static_cast<std::uint64_t>(length))
        throw BundleError("bundle offset beyond the end of " + path.string());
    stream.seek(static_cast<std::int64_t>(offset), SeekOrigin::Begin);
    std::vector<std::uint8_t> content(static_cast<std::size_t>(length - static_cast<std::int64_t>(offset)));
    std::size_t done = 0;
    while (done < content.size()) {
        // At most 1 MiB per read: 2.5 MiB is asked for as 1, 1 and 0.5 MiB when each read is
        // filled.
        const auto want = static_cast<std::int32_t>(std::min<std::size_t>(content.size() - done, 1 << 20));
        const std::int32_t n = stream.Read(content, static_cast<std::int32_t>(done), want);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Cuts the zero-filled tail if the file ended early, so parse() sees just the bytes read.
    content.resize(done);
    return Bundle::parse(content, crc);
}

std::shared_ptr<BundleLoadRequest> BundleLoader::loadFromFileAsync(const std::filesystem::path& path,
                                                                   std::uint32_t crc, std::uint64_t offset) {
    // The path is captured by value, since the caller's may be gone before the thread uses it.
    auto work =
        std::async(std::launch::async, [path, crc, offset] { return loadFromFile(path, crc, offset); });
    return std::make_shared<BundleLoadRequest>(std::move(work));
}

} // namespace respkg
