// The bundle loader: loads a bundle from a readable, seekable stream through a read buffer of a given
// size, or from a file at a byte offset, checking the content CRC. Sync loads run on the caller's thread;
// async loads read on a worker thread and complete when polled from the main thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>

#include "platform/engine/AsyncOperation.h"
#include "platform/respkg/Bundle.h"
#include "platform/respkg/FileStream.h"

namespace respkg {

// An asynchronous bundle load. The package system polls it once per frame; poll() finishes it
// (main thread) once the worker is done. The bundle is none unless the load succeeded.
class BundleLoadRequest : public engine::AsyncOperation {
public:
    explicit BundleLoadRequest(std::future<std::shared_ptr<Bundle>> work);
    // Finishes the request when the worker is done; answers whether it is done.
    bool poll();
    // Waits for the worker and finishes the request (for callers outside the frame loop).
    void wait();
    const std::shared_ptr<Bundle>& bundle() const { return bundle_; }

private:
    std::future<std::shared_ptr<Bundle>> work_;
    std::shared_ptr<Bundle> bundle_;
};

class BundleLoader {
public:
    // Reads the stream from its start through Read(buffer, 0, readBufferSize), using only the bytes of
    // each read. Throws BundleError on a bad bundle or CRC, FileStreamError on read errors.
    static std::shared_ptr<Bundle> loadFromStream(FileStream& stream, std::uint32_t crc,
                                                  std::uint32_t readBufferSize);
    // The stream is shared with the worker until the load ends.
    static std::shared_ptr<BundleLoadRequest>
    loadFromStreamAsync(std::shared_ptr<FileStream> stream, std::uint32_t crc, std::uint32_t readBufferSize);
    // Loads the bundle that starts `offset` bytes into the file.
    static std::shared_ptr<Bundle> loadFromFile(const std::filesystem::path& path, std::uint32_t crc,
                                                std::uint64_t offset = 0);
    static std::shared_ptr<BundleLoadRequest> loadFromFileAsync(const std::filesystem::path& path,
                                                                std::uint32_t crc, std::uint64_t offset = 0);
};

} // namespace respkg
